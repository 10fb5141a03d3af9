#!/usr/bin/env bash
# Plays the built web page in Debian's headless Chromium (installed when missing), driven by
# puppeteer-core from npm; screenshots of each step go to PAGE_DIR/web-check/.
# Usage: tools/web-check/run.sh [PAGE_DIR]   (default build-web, made by tools/setup-web.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
page="${1:-build-web}"
if [ ! -f "$page/index.html" ] || [ ! -f "$page/botrush.wasm" ]; then
  echo "web-check: no page in $page (tools/setup-web.sh $page builds it)" >&2
  exit 2
fi
missing=()
dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed" || missing+=(chromium)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)  # a Node.js from elsewhere brings its own npm
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The driver lives in the build folder, installed exactly as the lock file has it.
tools="$page/web-check-tools"
mkdir -p "$tools"
cp tools/web-check/package.json tools/web-check/package-lock.json tools/web-check/*.mjs "$tools/"
if ! cmp -s tools/web-check/package-lock.json "$tools/node_modules/installed-from.json" 2>/dev/null; then
  (cd "$tools" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  cp tools/web-check/package-lock.json "$tools/node_modules/installed-from.json"
fi
rm -rf "$page/web-check"
# The page goes out from the game's own server, as the README serves it.
PYTHON=/usr/bin/python3 node "$tools/check.mjs" "$page" "$page/web-check" "$PWD/tools/serve-web.py"
