#!/usr/bin/env bash
# Installs what the arm64 cross build and its tests under emulation need, when any is missing:
# Debian's cross compilers, the user-mode emulator and the arm64 builds of the libraries
# (multi-arch: they sit beside the amd64 ones under /usr/lib/aarch64-linux-gnu).
set -euo pipefail

host=(crossbuild-essential-arm64 qemu-user)
target=(
  libc6-dev libstdc++-12-dev libssl-dev libbullet-dev librecast-dev libpugixml-dev
  libgtest-dev libgmock-dev libsdl2-dev libtinygltf-dev
)
# SDL2_mixer's arm64 -dev package cannot sit beside the amd64 one (its sound-font library pulls in
# conflicting JACK packages), so the arm64 build is the headless one: no window, no sound device.
# Headers only (architecture all), needed by the cross build as by the native one.
common=(libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

wanted=("${host[@]}" "${common[@]}")
for p in "${target[@]}"; do wanted+=("$p:arm64"); done
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo[@]}" dpkg --add-architecture arm64
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
