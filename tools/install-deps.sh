#!/usr/bin/env bash
# Installs the Debian packages Corvanta needs to build, test and run; quiet, and
# apt-get update only when something is missing.
set -euo pipefail

PACKAGES=(
  g++ clang clang-format libclang-rt-14-dev cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  libx11-dev libxfixes-dev libxi-dev libxtst-dev libxres-dev libasound2-dev
  xvfb openbox xclip xdotool x11-utils x11-apps poppler-utils xterm
  desktop-file-utils appstream trayer dpkg-dev file binutils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo for: ${missing[*]}" >&2; exit 1; }
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
