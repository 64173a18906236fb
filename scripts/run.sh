#!/usr/bin/env bash
# Sets up, builds and starts Orvalis. On the first run an embedded database is created in
# ~/.local/share/orvalis and entered in the database list "Orvalis.xml" of the program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
DADOS=${ORVALIS_DADOS:-$HOME/.local/share/orvalis}
mkdir -p "$DADOS"
# The embedded engine keeps its lock files in a folder the user owns.
export FIREBIRD_LOCK=${FIREBIRD_LOCK:-$HOME/.cache/orvalis/firebird-lock}
mkdir -p "$FIREBIRD_LOCK"
PASTA=$(pwd)/build
if [ ! -f "$DADOS/ORVALIS.FDB" ]; then
  build/orvalis_criabd "$DADOS/ORVALIS.FDB"
fi
# The database list: an entry for the embedded database, written once.
if [ ! -f "$PASTA/Orvalis.xml" ] || ! grep -q 'NomeAlias="ORVALIS"' "$PASTA/Orvalis.xml"; then
  build/orvalis_alias --pasta "$PASTA" ORVALIS "$DADOS/ORVALIS.FDB"
fi
# The way in is the launcher: it looks for updates (none configured: it says so and carries on)
# and starts the management program with the launch argument.
exec build/Orvalis "$@"
