#!/usr/bin/env bash
# Builds and runs the benchmark programs (bench/*.cpp), embedded and against a private Firebird
# server on loopback. Pass a program name to run only that one: scripts/bench.sh bench_banco
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
PORT=${ORVALIS_BENCH_PORTA:-3058}
FBDIR=$(mktemp -d /tmp/orvalis-fbbench.XXXXXX)
trap 'bash "$(pwd)/scripts/fbserver.sh" stop "$FBDIR"; rm -rf "$FBDIR"' EXIT
until bash scripts/fbserver.sh start "$FBDIR" "$PORT"; do
  PORT=$((PORT + 1))
  [ "$PORT" -lt 3100 ] || { echo "Nenhuma porta livre para o servidor" >&2; exit 1; }
done
export ORVALIS_BENCH_SERVIDOR="127.0.0.1/$PORT"
export QT_QPA_PLATFORM=offscreen
progs=("$@")
if [ ${#progs[@]} -eq 0 ]; then
  # bench_pesquisa generates a 1,000,000-product catalogue first (a few minutes): only by name.
  for f in bench/*.cpp; do
    n=$(basename "${f%.cpp}")
    [ "$n" = bench_pesquisa ] || progs+=("$n")
  done
fi
for p in "${progs[@]}"; do
  echo "== $p"
  "build/$p"
done
