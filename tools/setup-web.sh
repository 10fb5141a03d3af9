#!/usr/bin/env bash
# Builds Bot Rush as a web page in build-web/ (index.html, botrush.js, botrush.wasm and
# botrush.data) with Debian's emscripten. SDL2, SDL2_image, SDL2_ttf with FreeType,
# SDL2_mixer and Box2D are compiled for the web from Debian's own source packages, fetched
# through apt with a configuration of our own (the system's sources and lists are left
# alone) and checked by apt against Debian's signed archive index. Nothing else is fetched.
# Usage: tools/setup-web.sh [build-dir]   (then tools/serve-web.py [build-dir] serves it)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out="${1:-build-web}"
mkdir -p "$out"
out=$(cd "$out" && pwd)
deps="$out/deps"
jobs=${BR_JOBS:-$(nproc)}  # BR_JOBS: fewer, on a machine that others share

# --- what Debian installs ------------------------------------------------------------------
# The web files: the sounds as Ogg Vorbis (oggenc), the fonts cut to the glyphs the game
# shows (fontTools), the icons drawn from the game's SVG (rsvg-convert), and every file
# compressed ahead of time (gzip, brotli).
packages=(emscripten cmake ninja-build pkg-config dpkg-dev xz-utils fonts-dejavu-core
  nlohmann-json3-dev libstb-dev debian-archive-keyring vorbis-tools python3 python3-fonttools python3-brotli
  librsvg2-bin)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# emcc's optimiser needs Debian's node modules (acorn and friends).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# emcc checks its own installation at every start; the hundreds of small compiles of the
# libraries' configure steps need it once.
export EMCC_SKIP_SANITY_CHECK=1

# --- Debian's source packages --------------------------------------------------------------
# Versions as this machine's Debian release has them; the stamp names them, so a change of
# version fetches and builds again.
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype box2d)
apt_dir="$deps/apt"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)"
  -o "Debug::NoLocking=1")
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$deps/src"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat > "$apt_dir/sources.list.new" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main
deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main
EOF
mv "$apt_dir/sources.list.new" "$apt_dir/sources.list"
if [ ! -f "$apt_dir/updated" ]; then
  apt-get "${apt_opts[@]}" update -q
  touch "$apt_dir/updated"
fi
declare -A srcdir
for s in "${sources[@]}"; do
  version=$(apt-cache "${apt_opts[@]}" showsrc "$s" | awk '/^Version:/ {print $2}' | sort -V | tail -1)
  if [ -z "$version" ]; then
    echo "setup-web: Debian has no source package '$s'" >&2
    exit 1
  fi
  dir="$deps/src/$s-$version"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$deps/src/$s.dl"
    mkdir -p "$deps/src/$s.dl"
    (cd "$deps/src/$s.dl" && apt-get "${apt_opts[@]}" source -q --download-only "$s=$version" >/dev/null)
    dsc=$(ls "$deps/src/$s.dl"/*.dsc)
    dpkg-source -q -x "$dsc" "$dir" >/dev/null 2>"$deps/src/$s.unpack.log" ||
      { cat "$deps/src/$s.unpack.log" >&2; exit 1; }
    rm -rf "$deps/src/$s.dl"
    rm -f "$deps/src/"*.orig*.tar.* "$deps/src/"*.orig*.asc
    touch "$dir/.unpacked"
  fi
  srcdir[$s]=$dir
done

# --- the libraries, for the web --------------------------------------------------------------
prefix="$deps/prefix"
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
  -Wno-dev)
# Builds one library once per source version and set of options (the stamp holds them).
build_lib() {
  local name=$1 src=$2
  shift 2
  local stamp="$prefix/.built-$name-$(basename "$src")"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$*" ] && return 0
  echo "setup-web: building $name for the web"
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$src" -B "$deps/build/$name" "${common[@]}" "$@" > "$deps/build-$name.log" 2>&1 ||
    { tail -30 "$deps/build-$name.log"; exit 1; }
  cmake --build "$deps/build/$name" -j"$jobs" >> "$deps/build-$name.log" 2>&1 &&
    cmake --install "$deps/build/$name" >> "$deps/build-$name.log" 2>&1 ||
    { tail -30 "$deps/build-$name.log"; exit 1; }
  printf '%s' "$*" > "$stamp"
}

# Libraries that need nothing of each other build side by side (their configure steps,
# which compile one small test at a time, take most of the time).
run_side_by_side() {
  local pids=() failed=0
  for step in "$@"; do
    eval "$step" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ "$failed" -eq 0 ] || exit 1
}
# Box2D for the web keeps each shape's broad-phase box 0.5 m larger than the shape, where
# 2.4.1 has 0.1 m: the bots move every frame, and a box that no longer holds its shape is
# taken out of the tree and put back. Its profiling timers need no change: under
# emscripten (neither Linux nor Windows) they already compile to nothing.
box2d_src="${srcdir[box2d]}-margin-0.5"
if [ ! -f "$box2d_src/.patched" ]; then
  rm -rf "$box2d_src"
  cp -a "${srcdir[box2d]}" "$box2d_src"
  sed -i 's/^\(#define b2_aabbExtension[[:space:]]*\)(0\.1f \* b2_lengthUnitsPerMeter)$/\1(0.5f * b2_lengthUnitsPerMeter)/' \
    "$box2d_src/include/box2d/b2_common.h"
  grep -q '^#define b2_aabbExtension[[:space:]]*(0\.5f \* b2_lengthUnitsPerMeter)$' "$box2d_src/include/box2d/b2_common.h" ||
    { echo "setup-web: Box2D's broad-phase margin is not where 2.4.1 keeps it" >&2; exit 1; }
  touch "$box2d_src/.patched"
fi
jobs=$(( (jobs + 2) / 3 ))
run_side_by_side \
  'build_lib SDL2 "${srcdir[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON' \
  'build_lib freetype "${srcdir[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
     -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON' \
  'build_lib box2d "$box2d_src" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF'
run_side_by_side \
  'build_lib SDL2_ttf "${srcdir[libsdl2-ttf]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
     -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"' \
  'build_lib SDL2_image "${srcdir[libsdl2-image]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
     -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON \
     -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
     -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
     -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_JPG_SAVE=OFF' \
  'build_lib SDL2_mixer "${srcdir[libsdl2-mixer]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
     -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
     -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON'
jobs=${BR_JOBS:-$(nproc)}

# The static installs write no pkg-config files for the SDL2 add-ons, and emcc answers a
# bare -lSDL2_mixer with its own port (a download): every library is named by its path.
write_pc() {
  local name=$1 libs=$2
  cat > "$prefix/lib/pkgconfig/$name.pc" <<EOF
Name: $name
Description: $name built for the web
Version: 2
Cflags: -I$prefix/include -I$prefix/include/SDL2
Libs: $libs
EOF
}
write_pc sdl2 "$prefix/lib/libSDL2.a"
write_pc SDL2_image "$prefix/lib/libSDL2_image.a"
write_pc SDL2_ttf "$prefix/lib/libSDL2_ttf.a $prefix/lib/libfreetype.a"
write_pc SDL2_mixer "$prefix/lib/libSDL2_mixer.a"
# Header-only libraries come from the Debian packages, without the rest of /usr/include.
ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
ln -sfn /usr/include/stb "$prefix/include/stb"
mkdir -p "$prefix/share/cmake"
ln -sfn /usr/share/cmake/nlohmann_json "$prefix/share/cmake/nlohmann_json"

# --- the game ----------------------------------------------------------------------------------
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=""
emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBR_BUILD_TESTS=OFF -DBR_BUILD_BENCH=OFF \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix;/usr/share/cmake" -DPKG_CONFIG_EXECUTABLE="$(command -v pkg-config)"
cmake --build "$out" -j"$jobs"
echo "setup-web: the page is in $out (index.html); tools/serve-web.py $out serves it"
