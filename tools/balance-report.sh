#!/usr/bin/env bash
# The balance report: many automatic players, in parallel, and one page of plots.
#   tools/balance-report.sh [--seeds N] [--minutes M] [--players expert,novice,novideo]
#                           [--jobs J] [--out DIR] [--binary PATH]
# Plays N seeds of each player for M minutes of play (60 frames a second), one process per
# core, and writes DIR/report.html (self-contained) with the records behind it (runs.jsonl,
# lives.csv, purchases.csv, weapons.csv, bank.csv). The plots need python3-matplotlib
# (tools/setup.sh installs it); without it the tool says so and exits with code 3.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
for py in python3 /usr/bin/python3; do
  if command -v "$py" >/dev/null 2>&1 && "$py" -c 'import matplotlib' >/dev/null 2>&1; then
    exec "$py" "$here/balance_report.py" "$@"
  fi
done
echo "balance-report: the plots need matplotlib for Python 3 (Debian: apt-get install python3-matplotlib)" >&2
exit 3
