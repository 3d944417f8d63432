#!/usr/bin/env bash
# Makes the noruporan-server package from this build and checks what it holds: the program,
# the stages, a unit that starts the installed program on the installed stages, the
# package scripts, and the libraries it needs as dependencies.
# Usage: check_server_package.sh SOURCE_DIR BUILD_DIR WORK
set -euo pipefail
source_dir=$1 build=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
package=$("$source_dir/packaging/server/make-deb.sh" "$build" "$work")
dpkg-deb -c "$package" > "$work/contents"
for file in ./usr/bin/noruporan-server ./usr/share/noruporan-server/stage/stage1.csv \
            ./usr/share/noruporan-server/stage/stage3.csv \
            ./usr/lib/systemd/system/noruporan-server.service \
            ./usr/share/doc/noruporan-server/examples/nginx-noruporan-server.conf; do
  grep -q " $file\$" "$work/contents" || { echo "the package has no $file" >&2; exit 1; }
done
if grep -q ' ./usr/games\| ./usr/share/noruporan/' "$work/contents"; then
  echo "the server package holds the game's files" >&2
  exit 1
fi
dpkg-deb -x "$package" "$work/root"
grep -qx 'ExecStart=/usr/bin/noruporan-server --listen 127.0.0.1:8090 --behind-proxy --data-dir /usr/share/noruporan-server $NORUPORAN_SERVER_OPTIONS' \
  "$work/root/usr/lib/systemd/system/noruporan-server.service" ||
  { echo "the unit does not start the installed program:" >&2
    grep ExecStart "$work/root/usr/lib/systemd/system/noruporan-server.service" >&2; exit 1; }
depends=$(dpkg-deb -f "$package" Depends)
for library in libmicrohttpd libsqlite3 libpq5 libssl3; do
  case "$depends" in
    *"$library"*) ;;
    *) echo "Depends lacks $library: $depends" >&2; exit 1 ;;
  esac
done
dpkg-deb -I "$package" postinst | grep -q 'systemctl enable --now noruporan-server.service'
# The packaged program runs on the packaged stages.
"$work/root/usr/bin/noruporan-server" --version | grep -q '^noruporan-server '
echo "ok: $package"
