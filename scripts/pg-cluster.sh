#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster on loopback with TLS, for tests and the local demo.
#   pg-cluster.sh start DIR   creates and starts it in DIR, writes DIR/env.sh
#   pg-cluster.sh stop DIR    stops it (DIR may then be removed)
# DIR/env.sh exports ZZ_PG_ADMIN_URL (a superuser, for creating fresh test databases),
# ZZ_PG_HOST, ZZ_PG_PORT, and APP_DATABASE_URL / LEADS_DATABASE_URL for the role
# "zizivido" and its two databases. Passwords are random per cluster.
set -euo pipefail
cmd="${1:?start|stop}"
dir="${2:?cluster directory}"
bin="$(ls -d /usr/lib/postgresql/15/bin 2>/dev/null || dirname "$(command -v initdb)")"

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return; fi
  done
  echo "no free port found" >&2
  return 1
}

case "$cmd" in
start)
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  data="$dir/data"
  admin_pw="$(openssl rand -hex 16)"
  app_pw="$(openssl rand -hex 16)"
  port="$(free_port)"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  pwfile="$dir/.pw"
  (umask 077; printf '%s\n' "$admin_pw" >"$pwfile")
  [ "$(id -u)" -eq 0 ] && chown postgres: "$pwfile"
  as_owner "$bin/initdb" -D "$data" -U zz_admin --pwfile="$pwfile" -A scram-sha-256 -E UTF8 \
    --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  rm -f "$pwfile"
  as_owner openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=localhost" \
    -keyout "$data/server.key" -out "$data/server.crt" >/dev/null 2>&1
  as_owner chmod 600 "$data/server.key"
  cat >>"$data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
ssl = on
ssl_cert_file = 'server.crt'
ssl_key_file = 'server.key'
max_connections = 300
fsync = off
synchronous_commit = off
full_page_writes = off
CONF
  as_owner "$bin/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  admin_url="postgres://zz_admin:$admin_pw@127.0.0.1:$port/postgres?sslmode=require"
  PGPASSWORD="$admin_pw" psql "host=127.0.0.1 port=$port user=zz_admin dbname=postgres sslmode=require" \
    -v ON_ERROR_STOP=1 -q <<SQL >/dev/null
CREATE ROLE zizivido LOGIN PASSWORD '$app_pw';
CREATE DATABASE zz_app OWNER zizivido;
CREATE DATABASE zz_leads OWNER zizivido;
SQL
  (umask 077; cat >"$dir/env.sh" <<ENV
export ZZ_PG_HOST=127.0.0.1
export ZZ_PG_PORT=$port
export ZZ_PG_ADMIN_URL='$admin_url'
export APP_DATABASE_URL='postgres://zizivido:$app_pw@127.0.0.1:$port/zz_app?sslmode=require'
export LEADS_DATABASE_URL='postgres://zizivido:$app_pw@127.0.0.1:$port/zz_leads?sslmode=require'
ENV
  )
  echo "[pg] cluster on 127.0.0.1:$port (TLS) in $dir"
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
