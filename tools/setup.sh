#!/usr/bin/env bash
# Installs what Bot Rush needs on Debian 12 (only what is missing) and builds it.
# Usage: tools/setup.sh [build-dir] [extra cmake args...]
#        tools/setup.sh --packaging   (also the Debian packaging tools and validators; no build)
set -euo pipefail
cd "$(dirname "$0")/.."
packaging=false
if [ "${1:-}" = "--packaging" ]; then
  packaging=true
  shift
fi
packages=(build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  libbox2d-dev nlohmann-json3-dev libstb-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth clang-14 clang-format libclang-rt-14-dev python3-matplotlib)
$packaging && packages+=(dpkg-dev debhelper lintian desktop-file-utils appstream git)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi
$packaging && exit 0
build="${1:-build}"
shift || true
# Under CI warnings are errors; a player's build only shows them.
werror=()
[ "${CI:-}" = "true" ] && werror=(-DBR_WERROR=ON)
cmake -S . -B "$build" -G Ninja "${werror[@]}" "$@"
cmake --build "$build" -j"$(nproc)"
