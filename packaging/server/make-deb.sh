#!/usr/bin/env bash
# Makes the Debian package noruporan-server from a configured and built build folder: the
# server, its stages, the systemd unit (its own user, a state folder, restarted on failure)
# and the nginx example; its library dependencies found by dpkg-shlibdeps.
# Usage: packaging/server/make-deb.sh BUILD_DIR OUT_DIR  (prints the package's path)
set -euo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
source_dir=$(realpath "$(dirname "$0")/../..")
version=$(sed -n 's/^project(noruporan VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
architecture=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

root=$work/root
DESTDIR=$root cmake --install "$build" --component server --prefix /usr >/dev/null
strip --strip-unneeded "$root/usr/bin/noruporan-server"

# dpkg-shlibdeps reads a debian/control of the folder it runs in.
mkdir -p "$work/shlibs/debian"
printf 'Source: noruporan\n\nPackage: noruporan-server\nArchitecture: any\n' \
  > "$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$root/usr/bin/noruporan-server" |
          sed -n 's/^shlibs:Depends=//p')

mkdir -p "$root/DEBIAN"
installed_size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
cat > "$root/DEBIAN/control" <<CONTROL
Package: noruporan-server
Version: $version
Architecture: $architecture
Maintainer: Noruporan developers <noruporan@example.org>
Installed-Size: $installed_size
Depends: $depends
Section: games
Priority: optional
Homepage: https://noruporan.example.org
Description: leaderboard server for Noruporan that replays every run
 Keeps a shared board of Noruporan's stage times over HTTP. Every submitted
 replay is played again with the game's own run step before it is ranked,
 so only times the game's rules really give are kept. SQLite or PostgreSQL.
CONTROL
# Start and stop with the package, as Debian services do.
cat > "$root/DEBIAN/postinst" <<'SCRIPT'
#!/bin/sh
set -e
if [ "$1" = configure ] && [ -d /run/systemd/system ]; then
  systemctl daemon-reload
  systemctl enable --now noruporan-server.service || true
fi
SCRIPT
cat > "$root/DEBIAN/prerm" <<'SCRIPT'
#!/bin/sh
set -e
if [ -d /run/systemd/system ]; then
  systemctl stop noruporan-server.service || true
  if [ "$1" = remove ]; then
    systemctl disable noruporan-server.service || true
  fi
fi
SCRIPT
chmod 0755 "$root/DEBIAN/postinst" "$root/DEBIAN/prerm"

mkdir -p "$out"
package=$out/noruporan-server_${version}_${architecture}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null
echo "$package"
