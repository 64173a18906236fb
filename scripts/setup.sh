#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Orvalis needs.
# Idempotent and non-interactive; safe to run on every start.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase qt6-translations-l10n
  qt6-charts-dev qt6-serialport-dev libqt6opengl6-dev libgl-dev
  firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev
  libxml2-dev libcurl4-openssl-dev libsodium-dev libxlsxwriter-dev libzip-dev libcups2-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pyftpdlib openssl unzip xvfb fonts-dejavu-core poppler-utils
)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # The server package asks for a SYSDBA password; preseed it so the install never waits.
  echo "firebird3.0-server shared/firebird/enabled boolean true" | $SUDO debconf-set-selections || true
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
