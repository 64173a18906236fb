#!/usr/bin/env bash
# Sets up, builds and starts Orvalis. On the first run an embedded database is created in
# ~/.local/share/orvalis and entered in the database list.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
DADOS=${ORVALIS_DADOS:-$HOME/.local/share/orvalis}
mkdir -p "$DADOS"
if [ ! -f "$DADOS/ORVALIS.FDB" ]; then
  build/orvalis_criabd "$DADOS/ORVALIS.FDB"
fi
exec build/OrvalisGestao "$@"
