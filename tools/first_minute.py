#!/usr/bin/env python3
"""A newcomer's first life, and what today's players bank, measured over many seeds.

    tools/first_minute.py [--seeds 20] [--player novice] [--minutes 3] [--jobs 8] [--binary build/botrush]
    tools/first_minute.py --bank [--seeds 4] [--player expert] [--minutes 120]

Each seed is played headless from the title, as a player starts. Without --bank: prints,
seed by seed, how long the automatic player's first life lasted, what ended it and whether
he killed a bot in it, then the median life and how many first lives held a kill. With
--bank: plays the given minutes and prints each seed's coins banked, and their median.
One process per job; the figures are the game's own summary line.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAMES_PER_MINUTE = 3600  # the headless frame time is 1/60 s


def play(binary, player, seed, frames):
    args = [binary, "--headless", "--autoplay-player", player, "--seed", str(seed), "--frames", str(frames)]
    out = subprocess.run(args, capture_output=True, text=True, check=False)
    lines = [l for l in out.stdout.splitlines() if l.startswith("{")]
    if out.returncode != 0 or not lines:
        sys.exit("first_minute: seed %d failed (exit %d): %s" % (seed, out.returncode, out.stderr.strip()))
    return json.loads(lines[-1])


def first_life(summary, cap):
    lives = summary.get("lives") or []
    if not lives:
        return cap, "alive", False
    life = lives[0]
    seconds = life["seconds"] if life["seconds"] is not None else cap
    kill = life["firstKill"] is not None and life["firstKill"] <= seconds
    return seconds, life["cause"], kill


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--seeds", type=int, default=None)
    p.add_argument("--first-seed", type=int, default=1)
    p.add_argument("--player", default=None)
    p.add_argument("--minutes", type=float, default=None)
    p.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    p.add_argument("--binary", default=os.path.join(ROOT, "build", "botrush"))
    p.add_argument("--bank", action="store_true", help="the bank after the given minutes instead of the first life")
    a = p.parse_args(argv)
    seeds = list(range(a.first_seed, a.first_seed + (a.seeds or (4 if a.bank else 20))))
    player = a.player or ("expert" if a.bank else "novice")
    minutes = a.minutes or (120 if a.bank else 3)
    frames = int(minutes * FRAMES_PER_MINUTE)
    with ThreadPoolExecutor(max_workers=a.jobs) as pool:
        try:
            summaries = list(pool.map(lambda s: play(a.binary, player, s, frames), seeds))
        except BaseException:
            # A failed run (or Ctrl-C) ends it now: the runs still queued are dropped.
            pool.shutdown(wait=False, cancel_futures=True)
            raise

    if a.bank:
        banked = []
        print("seed  banked  kills  weapons")
        for seed, s in zip(seeds, summaries):
            banked.append(s["coinsBanked"])
            print("%4d  %6d  %5d  %7d" % (seed, s["coinsBanked"], s["kills"], s["weaponsBought"]))
        print("%s, %g minutes, %d seeds: median banked %g, mean %.0f" %
              (player, minutes, len(seeds), statistics.median(banked), statistics.mean(banked)))
        return 0

    cap = frames / 60.0
    lives, kills, causes = [], 0, {}
    print("seed  first life (s)  ended by     kill in it")
    for seed, s in zip(seeds, summaries):
        seconds, cause, kill = first_life(s, cap)
        lives.append(seconds)
        kills += kill
        causes[cause] = causes.get(cause, 0) + 1
        print("%4d  %14.1f  %-11s  %s" % (seed, seconds, cause, "yes" if kill else "no"))
    print("ended by: " + ", ".join("%s %d" % c for c in sorted(causes.items(), key=lambda c: (-c[1], c[0]))))
    print("%s, %d seeds: median first life %.1f s; a kill in the first life in %d of %d" %
          (player, len(seeds), statistics.median(lives), kills, len(seeds)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
