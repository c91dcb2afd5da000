#!/bin/bash
# Installs the Debian 12 packages that build, run and test Ledgora (as root).
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-translations-l10n
  libsqlcipher-dev sqlcipher
  libxlsxwriter-dev
  libjpeg62-turbo-dev
  libsodium-dev
  mdbtools-dev
  fonts-noto-cjk
  libgtest-dev unzip
  xvfb
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
