#!/usr/bin/env bash
# Checks the server's deployment files as the system tools read them.
#   check_deploy_files.sh nginx SITE_CONF WORK              nginx -t on the site, with a
#                                                           throw-away certificate in place
#   check_deploy_files.sh systemd UNIT_IN PROGRAM DATA WORK systemd-analyze verify on the unit
set -euo pipefail
kind=$1
shift
case "$kind" in
  nginx)
    site=$1 work=$2
    rm -rf "$work" && mkdir -p "$work"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" \
      -days 2 -subj /CN=board.example.org 2>/dev/null
    sed -e "s#/etc/letsencrypt/live/board.example.org/fullchain.pem#$work/cert.pem#" \
        -e "s#/etc/letsencrypt/live/board.example.org/privkey.pem#$work/key.pem#" \
        "$site" > "$work/site.conf"
    # The certificate paths must have been the ones the document names.
    grep -q "$work/cert.pem" "$work/site.conf"
    printf 'pid %s/nginx.pid;\nerror_log stderr;\nevents {}\nhttp {\n  include %s/site.conf;\n}\n' \
      "$work" "$work" > "$work/nginx.conf"
    nginx -t -p "$work" -c "$work/nginx.conf" -e stderr
    ;;
  systemd)
    unit=$1 program=$2 data=$3 work=$4
    rm -rf "$work" && mkdir -p "$work"
    sed -e "s#@SERVER_PROGRAM@#$program#" -e "s#@DATA_DIR@#$data#" "$unit" \
      > "$work/noruporan-server.service"
    systemd-analyze verify "$work/noruporan-server.service"
    ;;
  *)
    echo "unknown check $kind" >&2
    exit 2
    ;;
esac
