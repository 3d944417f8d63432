#!/usr/bin/env bash
# Fetches Debian's own source packages for a cross build into DEPS/src, once each: apt
# checks the archive's signature and every file's hash before it unpacks them, so nothing
# unchecked is built, and a machine that has them once may be offline afterwards.
# Usage: scripts/fetch_debian_sources.sh DEPS PACKAGE...   (DEPS is a folder of the build)
set -euo pipefail
deps=$(realpath -m "$1")
shift
mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/apt/sources" "$deps/src"

# A private apt configuration with one deb-src entry: the system's apt files stay untouched.
cat > "$deps/apt/sources/bookworm-src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$deps/apt/sources"
             -o "Dir::State::Lists=$deps/apt/lists" -o "Dir::Cache=$deps/apt/cache"
             -o "APT::Get::Only-Source=true")
cd "$deps/src"
for package in "$@"; do
  if ! ls "$package"_*.dsc >/dev/null 2>&1; then
    if [ ! -f ../apt/updated ]; then
      apt-get "${apt_options[@]}" update
      touch ../apt/updated
    fi
    apt-get "${apt_options[@]}" source "$package/bookworm"
  fi
done
