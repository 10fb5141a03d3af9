#!/usr/bin/env python3
"""Splits a benchmark's instructions between Box2D and the rest (our engine and scripts, and
the C and C++ libraries they call), as callgrind counts them.

Usage: tools/callgrind-split.py [--collect FUNCTION] [--per COUNTER] [--top N] -- COMMAND...
       tools/callgrind-split.py --file callgrind.out [--top N]

  --collect  only instructions inside this function count (callgrind's --toggle-collect,
             wildcards allowed), e.g. '*RunMeasuredFrames*'
  --per      also give the figures per unit of this counter of the benchmark's JSON output
             (e.g. "bot-frames"), one line per benchmark run
  --top      list the N costliest functions outside Box2D by their own instructions

Box2D's share is what our code's calls into libbox2d cost in all (what Box2D calls in turn
included: memory, maths, its timers), less what Box2D's callbacks into our code cost (the
contact filter and listener are the engine's). The rest is the engine's.

Example, the bots at constant density, one size at a time:
  tools/callgrind-split.py --collect '*RunMeasuredFrames*' --per bot-frames -- \\
    build/botrush_bench --benchmark_filter='BotsAtConstantDensity/1000/'
(run the benchmarks from build/, where they find the assets).
"""
import argparse
import collections
import json
import os
import shutil
import subprocess
import sys
import tempfile


def is_box2d(obj):
    return "libbox2d" in os.path.basename(obj)


def parse(path):
    """Self cost per (object, function) and the inclusive cost of each call edge."""
    self_cost = collections.Counter()
    edges = collections.Counter()  # (caller obj, callee obj, caller fn, callee fn) -> inclusive
    names = {"ob": {}, "fl": {}, "fn": {}}
    ob = fn = ""
    cob = cfn = None
    in_call = False

    def name(kind, value):
        # Compressed names: "(id) name" the first time, "(id)" after.
        value = value.strip()
        if value.startswith("("):
            end = value.index(")")
            key, rest = value[1:end], value[end + 1 :].strip()
            table = names[kind]
            if rest:
                table[key] = rest
            return table.get(key, rest)
        return value

    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if not line or line[0] == "#" or line == "\n":
                continue
            c = line[0]
            if c.isdigit() or c in "+-*":
                parts = line.split()
                cost = int(parts[1]) if len(parts) > 1 else 0
                if in_call:
                    callee_ob = cob if cob is not None else ob
                    edges[(ob, callee_ob, fn, cfn)] += cost
                    in_call = False
                    cob = cfn = None
                else:
                    self_cost[(ob, fn)] += cost
                continue
            key, _, value = line.partition("=")
            if key == "ob":
                ob = name("ob", value)
            elif key == "fn":
                fn = name("fn", value)
            elif key in ("fl", "fi", "fe"):
                name("fl", value)
            elif key == "cob":
                cob = name("ob", value)
            elif key == "cfn":
                cfn = name("fn", value)
            elif key in ("cfi", "cfl"):
                name("fl", value)
            elif key == "calls":
                in_call = True
    return self_cost, edges


def split(path):
    self_cost, edges = parse(path)
    total = sum(self_cost.values())
    into = sum(v for (a, b, _, _), v in edges.items() if not is_box2d(a) and is_box2d(b))
    back = sum(v for (a, b, _, _), v in edges.items() if is_box2d(a) and not is_box2d(b) and not is_library(b))
    box2d = into - back
    return total, box2d, self_cost


def is_library(obj):
    base = os.path.basename(obj)
    return base.startswith(("libc", "libm", "libstdc++", "libgcc", "ld-linux", "vgpreload")) or base.startswith("[")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--collect")
    ap.add_argument("--per")
    ap.add_argument("--top", type=int, default=0)
    ap.add_argument("--file")
    ap.add_argument("command", nargs="*")
    args = ap.parse_args()

    if args.file:
        report(args, args.file, [])
        return
    if not args.command:
        ap.error("give a command to run, or --file")
    if not shutil.which("valgrind"):
        sys.exit("callgrind-split: valgrind is not installed (Debian: apt-get install valgrind)")
    with tempfile.TemporaryDirectory(prefix="callgrind-split.") as tmp:
        out = os.path.join(tmp, "callgrind.out")
        cmd = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, "--dump-instr=no"]
        if args.collect:
            cmd += ["--collect-atstart=no", "--toggle-collect=" + args.collect]
        command = list(args.command)
        if args.per:
            command += ["--benchmark_out=" + os.path.join(tmp, "bench.json"), "--benchmark_out_format=json"]
        r = subprocess.run(cmd + command, stderr=subprocess.PIPE, text=True, errors="replace")
        if r.returncode != 0:
            tail = "\n".join(r.stderr.splitlines()[-15:])
            sys.exit("callgrind-split: the command failed (exit %d):\n%s" % (r.returncode, tail))
        runs = []
        if args.per:
            with open(os.path.join(tmp, "bench.json")) as f:
                runs = [(b["name"], b.get(args.per)) for b in json.load(f)["benchmarks"]]
        report(args, out, runs)


def report(args, out, runs):
    """Prints the split of the callgrind output out; runs: (name, units) of each benchmark run."""
    total, box2d, self_cost = split(out)
    engine = total - box2d
    print("instructions: %d in all, Box2D %d (%.1f %%), engine %d (%.1f %%)"
          % (total, box2d, 100.0 * box2d / max(total, 1), engine, 100.0 * engine / max(total, 1)))
    units = sum(v for _, v in runs if v)
    if runs and units:
        print("per %s (%s): Box2D %.0f, engine %.0f, all %.0f"
              % (args.per, ", ".join(n for n, _ in runs), box2d / units, engine / units, total / units))
    if args.top:
        ours = [(v, fn) for (ob, fn), v in self_cost.items() if not is_box2d(ob)]
        for v, fn in sorted(ours, reverse=True)[: args.top]:
            print("  %6.2f %%  %s" % (100.0 * v / max(total, 1), fn))


if __name__ == "__main__":
    main()
