#!/usr/bin/env bash
# A private PostgreSQL server under DIR, apart from the machine's own cluster: its data in
# DIR/data, its log in DIR/log, no TCP port, only the Unix socket DIR/.s.PGSQL.5432.
#   pg-server.sh init DIR    a fresh cluster (DIR emptied first) and a running server with
#                            the database "notas", the superuser "np" (trusted) and the role
#                            "secret" that must give a password
#   pg-server.sh start DIR   starts the server of an existing cluster
#   pg-server.sh stop DIR    stops it at once (no shutdown checkpoint), if it runs
#   pg-server.sh shutdown DIR  stops it as an administrator does (fast: sessions told, then ended)
# initdb refuses to run as root: then the server runs as the package's "postgres" user.
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 init|start|stop|shutdown DIR" >&2; exit 2; }
action=$1
dir=$(realpath -m "$2")
bin=/usr/lib/postgresql/15/bin
[ -x "$bin/initdb" ] || { echo "$0: $bin/initdb missing (postgresql)" >&2; exit 2; }
[ ${#dir} -le 90 ] || { echo "$0: socket path too long: $dir" >&2; exit 2; }

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

start() {
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 30 \
    -o "-k $dir -h '' -c fsync=on -c max_connections=40" start >/dev/null
}

stop() {
  [ -f "$dir/data/postmaster.pid" ] || return 0
  as_owner "$bin/pg_ctl" -D "$dir/data" -m "${1:-immediate}" -w -t 30 stop >/dev/null || true
}

case $action in
  init)
    [ -d "$dir/data" ] && stop
    rm -rf "$dir"
    mkdir -p "$dir"
    [ "$(id -u)" = 0 ] && chown postgres: "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U np -A trust -E UTF8 --locale=C --no-sync >/dev/null
    cat >"$dir/data/pg_hba.conf" <<CONF
local all secret scram-sha-256
local all all trust
CONF
    start
    as_owner "$bin/psql" -h "$dir" -U np -d postgres -q -v ON_ERROR_STOP=1 \
      -c "CREATE DATABASE notas" -c "CREATE ROLE secret LOGIN PASSWORD 'not-given'" >/dev/null
    ;;
  start) start ;;
  stop) stop ;;
  shutdown) stop fast ;;
  *) echo "usage: $0 init|start|stop|shutdown DIR" >&2; exit 2 ;;
esac
