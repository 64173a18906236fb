#!/usr/bin/env bash
# Sets up, builds and runs every test: on the embedded engine and against a private Firebird
# server on loopback, started here and stopped by its process id.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$(pwd)
bash scripts/build.sh
FBDIR=$(mktemp -d /tmp/orvalis-fbtest.XXXXXX)
trap 'bash "$RAIZ/scripts/fbserver.sh" stop "$FBDIR"; rm -rf "$FBDIR"' EXIT
# The first free port from 3057 on: a server someone else left running is never tested by mistake.
PORT=${ORVALIS_TEST_PORTA:-3057}
until bash "$RAIZ/scripts/fbserver.sh" start "$FBDIR" "$PORT"; do
  PORT=$((PORT + 1))
  [ "$PORT" -lt 3100 ] || { echo "Nenhuma porta livre para o servidor de teste" >&2; exit 1; }
done
export ORVALIS_TEST_SERVIDOR="127.0.0.1/$PORT"
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j"${ORVALIS_JOBS:-$(nproc)}" "$@"
