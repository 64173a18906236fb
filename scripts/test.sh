#!/usr/bin/env bash
# Sets up, builds and runs every test: on the embedded engine and against a private Firebird
# server on loopback, started here and stopped by its process id.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
PORT=${ORVALIS_TEST_PORTA:-3057}
FBDIR=$(mktemp -d /tmp/orvalis-fbtest.XXXXXX)
trap 'bash scripts/fbserver.sh stop "$FBDIR"; rm -rf "$FBDIR"' EXIT
bash scripts/fbserver.sh start "$FBDIR" "$PORT"
export ORVALIS_TEST_SERVIDOR="127.0.0.1/$PORT"
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
