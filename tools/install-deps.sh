#!/usr/bin/env bash
# Brings a Debian 12 machine everything Halvorn needs to build, run and test.
# Installs only what is missing; on a machine that has it all, it does nothing.
set -euo pipefail

packages=(
    # toolchain
    g++ make cmake ninja-build pkg-config ccache git python3
    clang libclang-rt-14-dev lld
    # window, GLES 2 through Mesa, sound
    libsdl2-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
    libopenal-dev libopenal1
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
    # libraries the engine and the game use
    libcurl4-openssl-dev libfreetype-dev libpng-dev libgif-dev libjpeg62-turbo-dev
    libtinyxml2-dev libjsoncpp-dev libvorbis-dev libogg-dev zlib1g-dev libminizip-dev
    liblz4-dev libbrotli-dev libssl-dev libsqlite3-dev libplist-dev
    # fonts the configuration names
    fonts-wqy-microhei fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
