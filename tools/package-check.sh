#!/usr/bin/env bash
# Builds the Debian package (its tests run in its build), installs it with apt, starts the
# installed game headless from another folder and in a window from its menu entry's command
# line, runs desktop-file-validate, appstreamcli and lintian, then purges the package and
# checks that nothing of it is left. Needs root, or sudo for apt; a botrush package already
# installed is purged first.
# Usage: tools/package-check.sh [work-dir]   (default build-deb: the package, the list of
# its files, lintian's report and the title's screenshot stay there)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --packaging
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

work="$(realpath -m "${1:-build-deb}")"
version="$(dpkg-parsechangelog -S Version)"
arch="$(dpkg --print-architecture)"
src="$work/botrush-$version"
rm -rf "$src" "$work"/botrush_* "$work"/botrush-dbgsym_*
mkdir -p "$src"
# The package builds from a copy of the tree, so its build folder and outputs stay in $work.
git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$src"

# The compiler cache of the machine, not the empty home that debhelper gives the build.
CCACHE_DIR="$(ccache -k cache_dir 2>/dev/null || echo "$HOME/.cache/ccache")"
export CCACHE_DIR CCACHE_BASEDIR="$src"
(cd "$src" && DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}" dpkg-buildpackage -us -uc -b)
deb="$work/botrush_${version}_${arch}.deb"

echo "--- lintian"
lintian --fail-on error --display-info --tag-display-limit 0 "$work/botrush_${version}_${arch}.changes" |
  tee "$work/lintian.txt"

echo "--- install"
# A copy left by an earlier check would keep apt from installing this build of the same version.
if dpkg -s botrush >/dev/null 2>&1; then $sudo apt-get purge -y -q botrush; fi
$sudo apt-get install -y -q "$deb"
dpkg -L botrush | sort >"$work/installed-files.txt"
desktop="/usr/share/applications/com.example.botrush.desktop"
desktop-file-validate "$desktop"
appstreamcli validate --no-net /usr/share/metainfo/com.example.botrush.metainfo.xml
[ "$(/usr/games/botrush --version)" = "botrush $version" ]

run="$(mktemp -d)"
trap 'rm -rf "$run"' EXIT
stamp="$run/stamp"
touch "$stamp"
# A short run of the level from a folder without assets.
(cd "$run" && HOME="$run/home" timeout 120 /usr/games/botrush --headless --scene 1 --frames 60)
# The title in a window, started as the menu starts it: the Exec line, with the PATH that
# Debian gives a desktop session (/usr/games in it).
exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
(cd "$run" && HOME="$run/home" PATH="/usr/local/bin:/usr/bin:/bin:/usr/games" SDL_AUDIODRIVER=dummy \
  timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" $exec_line --frames 90 --screenshot "$work/title.png")
[ -s "$work/title.png" ]
# The window's run kept its data folder in the player's home, and nothing was written where
# the game is installed.
[ -d "$run/home/.local/share/BotRush/BotRush" ]
written="$(find /usr/games /usr/share/games/botrush -newer "$stamp")"
if [ -n "$written" ]; then
  echo "the game wrote where it is installed:" >&2
  echo "$written" >&2
  exit 1
fi

echo "--- purge"
$sudo apt-get purge -y -q botrush
if dpkg -s botrush >/dev/null 2>&1; then
  echo "botrush is still known to dpkg after the purge" >&2
  exit 1
fi
left=0
while read -r f; do
  # Shared folders (/usr, /usr/share/...) stay; the package's own files and folders go.
  if [ -d "$f" ] && [ ! -L "$f" ]; then
    case "$f" in *botrush*) ;; *) continue ;; esac
  fi
  if [ -e "$f" ] || [ -L "$f" ]; then
    echo "left after the purge: $f" >&2
    left=1
  fi
done <"$work/installed-files.txt"
[ "$left" -eq 0 ]
echo "--- the package built, installed, started, validated and removed cleanly"
