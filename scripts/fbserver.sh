#!/usr/bin/env bash
# A private Firebird 3 server on loopback for the tests: its own folder, configuration, security
# database (SYSDBA and the ordinary user with the installation's default passwords) and port.
#   fbserver.sh start DIR PORT   -> prints the server's process id into DIR/firebird.pid
#   fbserver.sh stop DIR
set -euo pipefail
cmd=${1:?start|stop}; dir=${2:?folder}
FBROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0
case "$cmd" in
start)
  port=${3:?port}
  if (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then
    echo "A porta $port já está em uso" >&2; exit 3
  fi
  rm -rf "$dir"; mkdir -p "$dir/lock"
  for f in intl plugins lib UDF firebird.msg; do ln -s "$FBROOT/$f" "$dir/$f"; done
  cp /etc/firebird/3.0/plugins.conf /etc/firebird/3.0/fbtrace.conf "$dir/" 2>/dev/null || true
  cp /var/lib/firebird/3.0/system/security3.fdb "$dir/security3.fdb"
  cat > "$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $dir/security3.fdb
AuthServer = Srp, Legacy_Auth
UserManager = Srp
WireCrypt = Enabled
CONF
  echo "security.db = $dir/security3.fdb" > "$dir/databases.conf"
  # Users are made through the embedded engine on the private copy of the security database.
  FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" isql-fb -q -user SYSDBA "$dir/security3.fdb" <<SQL >/dev/null
create or alter user SYSDBA password '${ORVALIS_SENHA_ADMIN:-masterkey}' using plugin Srp;
create or alter user KORDA password '${ORVALIS_SENHA_COMUM:-korda}' using plugin Srp;
create or alter user ORVRELAT password '${ORVALIS_SENHA_RELATORIOS:-orvrelat}' using plugin Srp;
create or alter user ORVLOJAS password '${ORVALIS_SENHA_LOJAS:-orvlojas}' using plugin Srp;
commit;
SQL
  FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" nohup /usr/sbin/firebird -p "$port" >"$dir/server.log" 2>&1 &
  echo $! > "$dir/firebird.pid"
  for _ in $(seq 1 50); do
    kill -0 "$(cat "$dir/firebird.pid")" 2>/dev/null || break
    if (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then exit 0; fi
    sleep 0.1
  done
  echo "Servidor Firebird de teste não respondeu na porta $port" >&2; cat "$dir/server.log" >&2; exit 1
  ;;
stop)
  if [ -f "$dir/firebird.pid" ]; then
    pid=$(cat "$dir/firebird.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/firebird.pid"
  fi
  ;;
esac
