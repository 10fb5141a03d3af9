"""The balance report (run it through tools/balance-report.sh).

Plays seeds x players of the automatic players in parallel, one process per core, reads each
process's summary line (totals, then each life, each purchase, the bank every 30 s of game
time and the figures by weapon held), writes the records as JSON lines and CSV files, and
draws one self-contained HTML page of plots with matplotlib.
"""

import argparse
import base64
import csv
import datetime
import html
import io
import json
import os
import platform
import statistics
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor, as_completed

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FRAMES_PER_MINUTE = 3600  # the headless frame time is 1/60 s
PLAYERS = ["expert", "novice", "novideo"]
COLOURS = {"expert": "#1f77b4", "novice": "#d62728", "novideo": "#2ca02c"}
FIRST_LIVES = 5
# What ends a life, as the tally names it; "blast" is the hero's own grenade, shell or rocket.
CAUSES = ["bot", "coin bot", "red bot", "saw", "spikes", "kill line", "blast", "mine blast", "fuel tank",
          "laser beam", "unknown"]
SHOP = ["ship gun", "fire gun", "AGR gun", "rocket gun", "mine", "minigun", "laser gun"]
# The plots, by the name each carries on the page.
PLOTS = ["bank", "purchases", "lives", "causes", "weapons"]


def parse_args(argv):
    p = argparse.ArgumentParser(prog="balance-report.sh", description=__doc__.splitlines()[0])
    p.add_argument("--seeds", type=int, default=8, help="seeds of each player (default 8)")
    p.add_argument("--minutes", type=float, default=120, help="minutes of play for each run (default 120)")
    p.add_argument("--players", default=",".join(PLAYERS), help="comma-separated (default: all three)")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="processes at once (default: one per core)")
    p.add_argument("--out", default="balance-report", help="folder for the page and records (default balance-report)")
    p.add_argument("--binary", default=os.path.join(ROOT, "build", "botrush"), help="the game (default build/botrush)")
    p.add_argument("--assets", default=os.path.join(ROOT, "assets"), help="the assets folder")
    a = p.parse_args(argv)
    a.players = [x for x in a.players.split(",") if x]
    bad = [x for x in a.players if x not in PLAYERS]
    if bad:
        p.error("unknown player(s) %s; the players are %s" % (", ".join(bad), ", ".join(PLAYERS)))
    if a.seeds < 1 or a.minutes <= 0 or a.jobs < 1:
        p.error("--seeds and --jobs take 1 or more, --minutes more than 0")
    if not os.access(a.binary, os.X_OK):
        p.error("no game at %s (build it, or give --binary)" % a.binary)
    return a


# --- playing ---------------------------------------------------------------------------------


def play(args, player, seed, frames):
    cmd = [args.binary, "--headless", "--assets", args.assets, "--autoplay-player", player, "--seed", str(seed),
           "--frames", str(frames)]
    started = time.monotonic()
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, stdin=subprocess.DEVNULL)
    seconds = time.monotonic() - started
    lines = [line for line in r.stdout.splitlines() if line.startswith("{")]
    if r.returncode != 0 or not lines:
        raise RuntimeError("%s seed %d failed (exit %d): %s" % (player, seed, r.returncode, r.stderr.strip()[-500:]))
    summary = json.loads(lines[-1])
    summary["seed"] = seed
    summary["wallSeconds"] = round(seconds, 2)
    return summary


class Progress:
    def __init__(self, players, seeds):
        self.done = {p: 0 for p in players}
        self.seeds, self.total = seeds, seeds * len(players)
        self.started = time.monotonic()
        self.tty = sys.stderr.isatty()

    def tick(self, player):
        self.done[player] += 1
        n = sum(self.done.values())
        elapsed = int(time.monotonic() - self.started)
        each = " · ".join("%s %d/%d" % (p, d, self.seeds) for p, d in self.done.items())
        line = "balance: %d/%d runs (%s), %d:%02d" % (n, self.total, each, elapsed // 60, elapsed % 60)
        sys.stderr.write(("\r" + line + ("\n" if n == self.total else "")) if self.tty else line + "\n")
        sys.stderr.flush()


def play_all(args):
    frames = int(round(args.minutes * FRAMES_PER_MINUTE))
    progress = Progress(args.players, args.seeds)
    runs = []
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        jobs = {pool.submit(play, args, p, s, frames): p for p in args.players for s in range(1, args.seeds + 1)}
        try:
            for job in as_completed(jobs):
                runs.append(job.result())
                progress.tick(jobs[job])
        except BaseException:
            # A failed run (or Ctrl-C) ends the report now: the runs still queued are dropped.
            pool.shutdown(wait=False, cancel_futures=True)
            raise
    runs.sort(key=lambda r: (args.players.index(r["player"]), r["seed"]))
    return runs, time.monotonic() - progress.started


# --- records ---------------------------------------------------------------------------------

LIFE_FIELDS = ["player", "seed", "life", "start", "seconds", "cause", "kills", "firstKill", "runCoins", "banked",
               "videoCoins", "weapon", "shopLevel", "frame", "endFrame"]


def write_records(out, runs):
    with open(os.path.join(out, "runs.jsonl"), "w") as f:
        for r in runs:
            f.write(json.dumps(r) + "\n")

    def table(name, fields, rows):
        with open(os.path.join(out, name), "w", newline="") as f:
            w = csv.writer(f)
            w.writerow(fields)
            for row in rows:
                w.writerow(["" if row.get(k) is None else row[k] for k in fields])

    table("lives.csv", LIFE_FIELDS,
          [dict(l, player=r["player"], seed=r["seed"]) for r in runs for l in r["lives"]])
    table("purchases.csv", ["player", "seed", "level", "weapon", "gameTime", "frame", "lives"],
          [dict(p, player=r["player"], seed=r["seed"]) for r in runs for p in r["purchaseRecords"]])
    table("weapons.csv", ["player", "seed", "weapon", "seconds", "kills", "coins"],
          [dict(w, player=r["player"], seed=r["seed"], weapon=name) for r in runs for name, w in r["byWeapon"].items()])
    table("bank.csv", ["player", "seed", "gameTime", "bank"],
          [{"player": r["player"], "seed": r["seed"], "gameTime": i * r["bankEvery"], "bank": b}
           for r in runs for i, b in enumerate(r["bank"])])


# --- figures ---------------------------------------------------------------------------------


def by_player(runs, players):
    return [(p, [r for r in runs if r["player"] == p]) for p in players]


def median(xs, default=None):
    xs = [x for x in xs if x is not None]
    return statistics.median(xs) if xs else default


def figure_to_png(fig):
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=100, bbox_inches="tight")
    plt.close(fig)
    return base64.b64encode(buf.getvalue()).decode("ascii")


def plot_bank(groups):
    fig, ax = plt.subplots(figsize=(9, 4.5))
    for p, rs in groups:
        n = min(len(r["bank"]) for r in rs)
        every = rs[0]["bankEvery"]
        t = [i * every / 60 for i in range(n)]
        cols = [[r["bank"][i] for r in rs] for i in range(n)]
        ax.plot(t, [statistics.median(c) for c in cols], color=COLOURS[p], label="%s (median)" % p)
        ax.fill_between(t, [min(c) for c in cols], [max(c) for c in cols], color=COLOURS[p], alpha=0.15,
                        label="%s (lowest to highest seed)" % p)
    ax.set_xlabel("game time (minutes)")
    ax.set_ylabel("bank (coins)")
    ax.set_title("The bank over game time (purchases take their price out)")
    ax.grid(alpha=0.3)
    ax.legend(fontsize=8)
    return fig


def plot_purchases(groups):
    fig, ax = plt.subplots(figsize=(9, 4.5))
    offsets = {p: (i - (len(groups) - 1) / 2) * 0.22 for i, (p, _) in enumerate(groups)}
    for p, rs in groups:
        for level in range(1, len(SHOP) + 1):
            times = [q["gameTime"] / 60 for r in rs for q in r["purchaseRecords"] if q["level"] == level]
            if not times:
                continue
            y = level + offsets[p]
            ax.scatter(times, [y] * len(times), color=COLOURS[p], s=18, alpha=0.7,
                       label=p if level == min(q["level"] for r in rs for q in r["purchaseRecords"]) else None)
            ax.plot([statistics.median(times)] * 2, [y - 0.09, y + 0.09], color=COLOURS[p], lw=3)
    ax.set_yticks(range(1, len(SHOP) + 1))
    ax.set_yticklabels(["%d %s (%d)" % (i + 1, w, 1000 * (i + 1)) for i, w in enumerate(SHOP)])
    ax.set_ylim(0.5, len(SHOP) + 0.5)
    ax.set_xlabel("game time of the purchase (minutes); a bar marks the median over the seeds that bought it")
    ax.set_title("When each weapon is bought (dots: one seed each)")
    ax.grid(alpha=0.3)
    handles, labels = ax.get_legend_handles_labels()
    if handles:
        ax.legend(fontsize=8)
    else:
        ax.text(0.5, 0.5, "no weapon bought in this time", transform=ax.transAxes, ha="center")
    return fig


def plot_lives(groups):
    fig, ax = plt.subplots(figsize=(9, 4.5))
    slots = ["life %d" % i for i in range(1, FIRST_LIVES + 1)] + ["all lives"]
    width = 0.8 / len(groups)
    for gi, (p, rs) in enumerate(groups):
        data = []
        for i in range(FIRST_LIVES):
            data.append([r["lives"][i]["seconds"] for r in rs if len(r["lives"]) > i and r["lives"][i]["seconds"] is not None])
        data.append([l["seconds"] for r in rs for l in r["lives"] if l["seconds"] is not None])
        pos = [k + (gi - (len(groups) - 1) / 2) * width for k in range(len(slots))]
        keep = [(x, d) for x, d in zip(pos, data) if d]
        if not keep:
            continue
        b = ax.boxplot([d for _, d in keep], positions=[x for x, _ in keep], widths=width * 0.85, patch_artist=True,
                       showfliers=True, flierprops={"markersize": 3})
        for box in b["boxes"]:
            box.set(facecolor=COLOURS[p], alpha=0.45)
        ax.plot([], [], color=COLOURS[p], lw=6, alpha=0.45, label=p)
    ax.set_xticks(range(len(slots)))
    ax.set_xticklabels(slots)
    ax.set_yscale("log")
    ax.set_ylabel("length of the life (seconds of game time, log scale)")
    ax.set_title("How long a life lasts: the first five lives of each seed, and all of them")
    ax.grid(alpha=0.3, axis="y")
    ax.legend(fontsize=8)
    return fig


def cause_shares(lives):
    ended = [l for l in lives if l["cause"] != "alive"]
    counts = {c: 0 for c in CAUSES}
    for l in ended:
        counts[l["cause"] if l["cause"] in counts else "unknown"] += 1
    return {c: n / len(ended) for c, n in counts.items()} if ended else None, len(ended)


def plot_causes(groups):
    fig, ax = plt.subplots(figsize=(9, 0.9 + 0.8 * len(groups) * 2))
    rows = []
    for p, rs in groups:
        first = [l for r in rs for l in r["lives"][:FIRST_LIVES]]
        rows.append(("%s, first %d lives" % (p, FIRST_LIVES), cause_shares(first)))
        rows.append(("%s, all lives" % p, cause_shares([l for r in rs for l in r["lives"]])))
    cmap = plt.get_cmap("tab20")
    for y, (label, (shares, n)) in enumerate(rows):
        left = 0
        if not shares:
            continue
        for ci, c in enumerate(CAUSES):
            if shares[c] <= 0:
                continue
            ax.barh(y, shares[c] * 100, left=left, color=cmap(ci), label=c if c not in ax.get_legend_handles_labels()[1] else None)
            if shares[c] >= 0.06:
                ax.text(left + shares[c] * 50, y, "%d%%" % round(shares[c] * 100), ha="center", va="center", fontsize=7)
            left += shares[c] * 100
        ax.text(101, y, "%d deaths" % n, va="center", fontsize=8)
    ax.set_yticks(range(len(rows)))
    ax.set_yticklabels([r[0] for r in rows])
    ax.invert_yaxis()
    ax.set_xlim(0, 115)
    ax.set_xlabel("share of the deaths (%); blast: the hero's own grenade, shell or rocket")
    ax.set_title("What ends a life")
    ax.legend(fontsize=7, ncol=4, loc="upper center", bbox_to_anchor=(0.5, -0.18))
    return fig


def weapon_rates(rs):
    """Per weapon held: kills and coins per minute held, over all seeds together."""
    total = {}
    for r in rs:
        for name, w in r["byWeapon"].items():
            t = total.setdefault(name, {"seconds": 0, "kills": 0, "coins": 0})
            for k in t:
                t[k] += w[k]
    return {name: (60 * t["kills"] / t["seconds"], 60 * t["coins"] / t["seconds"], t["seconds"])
            for name, t in total.items() if t["seconds"] > 0}


def weapon_order(groups):
    names = set()
    for _, rs in groups:
        names |= set(weapon_rates(rs))
    order = ["none", "shotgun", "grenade"] + SHOP
    return [n for n in order if n in names] + sorted(names - set(order))


def plot_weapons(groups):
    names = weapon_order(groups)
    fig, axes = plt.subplots(1, 2, figsize=(11, 4.5))
    width = 0.8 / len(groups)
    for gi, (p, rs) in enumerate(groups):
        rates = weapon_rates(rs)
        xs = [i + (gi - (len(groups) - 1) / 2) * width for i in range(len(names))]
        for k, ax in enumerate(axes):
            ax.bar(xs, [rates[n][k] if n in rates else 0 for n in names], width=width, color=COLOURS[p], label=p)
    for ax, what in zip(axes, ["kills", "run coins"]):
        ax.set_xticks(range(len(names)))
        ax.set_xticklabels(names, rotation=35, ha="right")
        ax.set_ylabel("%s per minute held" % what)
        ax.set_title("%s per minute, by the weapon in hand" % what.capitalize())
        ax.grid(alpha=0.3, axis="y")
        ax.legend(fontsize=8)
    fig.text(0.5, -0.04, "none: empty hands (no weapon yet, or out of ammunition); kills after a death count for "
             "the weapon held at the death", ha="center", fontsize=8)
    fig.tight_layout()
    return fig


# --- the page --------------------------------------------------------------------------------


def fmt(x, digits=0):
    if x is None:
        return "–"
    return ("{:,.%df}" % digits).format(x)


def minutes(seconds):
    return None if seconds is None else seconds / 60


def figures_table(groups):
    rows = [
        ("seeds", lambda rs: fmt(len(rs))),
        ("game time covered, minutes (median)", lambda rs: fmt(median([r["gameTime"] / 60 for r in rs]), 1)),
        ("runs (median)", lambda rs: fmt(median([r["runs"] for r in rs]))),
        ("deaths (median)", lambda rs: fmt(median([r["deaths"] for r in rs]))),
        ("kills (median)", lambda rs: fmt(median([r["kills"] for r in rs]))),
        ("run coins earned (median)", lambda rs: fmt(median([r["runCoins"] for r in rs]))),
        ("coins banked (median)", lambda rs: fmt(median([r["coinsBanked"] for r in rs]))),
        ("… of them from play (median)", lambda rs: fmt(median([r["coinsBankedWithoutVideos"] for r in rs]))),
        ("… of them from videos (median)", lambda rs: fmt(median([r["coinsFromVideos"] for r in rs]))),
        ("rewarded videos watched (median)", lambda rs: fmt(median([r["videosWatched"] for r in rs]))),
        ("weapons bought (median; lowest–highest)",
         lambda rs: "%s; %d–%d" % (fmt(median([r["weaponsBought"] for r in rs]), 1),
                                   min(r["weaponsBought"] for r in rs), max(r["weaponsBought"] for r in rs))),
        ("first purchase, game minutes (median; seeds that bought)",
         lambda rs: "%s; %d" % (fmt(minutes(median([r["purchases"][0]["gameTime"] for r in rs if r["purchases"]])), 1),
                                sum(1 for r in rs if r["purchases"]))),
        ("last weapon reached (most seeds)", lambda rs: last_weapon(rs)),
        ("life length, s (median of all lives)",
         lambda rs: fmt(median([l["seconds"] for r in rs for l in r["lives"]]), 1)),
        ("first life length, s (median)", lambda rs: fmt(median([r["firstLife"]["seconds"] for r in rs]), 1)),
        ("first five lives, s (median)",
         lambda rs: fmt(median([l["seconds"] for r in rs for l in r["lives"][:FIRST_LIVES]]), 1)),
        ("seeds with a kill in the first life", lambda rs: "%d of %d" % (sum(1 for r in rs if r["firstLife"]["kills"] > 0), len(rs))),
        ("kills in the first life (median)", lambda rs: fmt(median([r["firstLife"]["kills"] for r in rs]), 1)),
        ("commonest cause of death", lambda rs: commonest_cause(rs)),
        ("runs that began frozen (should be 0: a restart in the frame the death freeze came due once did it)",
         lambda rs: fmt(sum(r.get("runsStartedFrozen", 0) for r in rs))),
        ("frames a second (median, this machine's load included)", lambda rs: fmt(median([r["framesPerSecond"] for r in rs]))),
    ]
    head = "".join("<th>%s</th>" % html.escape(p) for p, _ in groups)
    body = "".join("<tr><td>%s</td>%s</tr>" % (html.escape(name), "".join("<td>%s</td>" % html.escape(f(rs)) for _, rs in groups))
                   for name, f in rows)
    return "<table><tr><th>figure</th>%s</tr>%s</table>" % (head, body)


def last_weapon(rs):
    counts = {}
    for r in rs:
        w = r["purchases"][-1]["weapon"] if r["purchases"] else "nothing bought"
        counts[w] = counts.get(w, 0) + 1
    w, n = max(counts.items(), key=lambda kv: kv[1])
    return "%s (%d of %d)" % (w, n, len(rs))


def commonest_cause(rs):
    shares, n = cause_shares([l for r in rs for l in r["lives"]])
    if not shares:
        return "–"
    c = max(shares, key=shares.get)
    return "%s (%d%%)" % (c, round(shares[c] * 100))


def versions(args):
    def run(cmd):
        try:
            return subprocess.run(cmd, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout.strip()
        except OSError:
            return ""
    return [
        ("game source", run(["git", "describe", "--always", "--dirty"]) or "not a git checkout"),
        ("game binary", "%s (built %s)" % (args.binary, datetime.datetime.fromtimestamp(os.path.getmtime(args.binary)).isoformat(timespec="seconds"))),
        ("Python", platform.python_version()),
        ("matplotlib", matplotlib.__version__),
        ("machine", "%s, %d cores" % (platform.platform(), os.cpu_count() or 0)),
        ("made", datetime.datetime.now().isoformat(timespec="seconds")),
    ]


def write_page(out, args, argv, runs, wall):
    groups = by_player(runs, args.players)
    drawn = {"bank": plot_bank(groups), "purchases": plot_purchases(groups), "lives": plot_lives(groups),
             "causes": plot_causes(groups), "weapons": plot_weapons(groups)}
    captions = {
        "bank": "The bank over game time, per player: the median over the seeds, and the band from the lowest to the highest seed.",
        "purchases": "The game time of each weapon purchase, per player.",
        "lives": "The length of a life, for each of the first five lives and over all lives.",
        "causes": "The cause of each death, for the first five lives and overall.",
        "weapons": "Kills and run coins per minute, by the weapon held.",
    }
    command = "tools/balance-report.sh " + " ".join(argv)
    parts = ["<!DOCTYPE html><html><head><meta charset='utf-8'><title>Bot Rush balance report</title><style>"
             "body{font-family:sans-serif;max-width:1100px;margin:2em auto;color:#222}"
             "table{border-collapse:collapse;margin:1em 0}td,th{border:1px solid #ccc;padding:3px 8px;text-align:right}"
             "td:first-child,th:first-child{text-align:left}img{max-width:100%}code{background:#f3f3f3;padding:1px 4px}"
             "</style></head><body>",
             "<h1>Bot Rush balance report</h1>",
             "<p>%d seeds of each player (%s), %s minutes of play each (%d frames at 60 a second; game time stands "
             "still while the game is frozen after a death and in a menu entered then, so it covers a little less), "
             "%d runs in %.0f s with %d at once.</p>" % (args.seeds, html.escape(", ".join(args.players)),
                                                         fmt(args.minutes, 1 if args.minutes % 1 else 0),
                                                         int(round(args.minutes * FRAMES_PER_MINUTE)), len(runs), wall, args.jobs),
             "<h2>Figures</h2>", figures_table(groups)]
    for name in PLOTS:
        parts.append("<h2>%s</h2><figure id='plot-%s'><img alt='%s' src='data:image/png;base64,%s'><figcaption>%s</figcaption></figure>"
                     % (html.escape(captions[name].split(",")[0].split(":")[0]), name, name, figure_to_png(drawn[name]),
                        html.escape(captions[name])))
    parts.append("<h2>Records</h2><p>Beside this page: <code>runs.jsonl</code> (each run's summary line, one a line), "
                 "<code>lives.csv</code> (one row a life; <code>life</code> 1 is the first life of its seed), "
                 "<code>purchases.csv</code>, <code>weapons.csv</code>, <code>bank.csv</code>.</p>")
    parts.append("<h2>Made by</h2><p><code>%s</code></p><table>%s</table>" % (
        html.escape(command), "".join("<tr><td>%s</td><td>%s</td></tr>" % (html.escape(k), html.escape(v)) for k, v in versions(args))))
    parts.append("</body></html>")
    with open(os.path.join(out, "report.html"), "w") as f:
        f.write("\n".join(parts))


def main(argv):
    args = parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    try:
        runs, wall = play_all(args)
    except RuntimeError as e:
        sys.stderr.write("\nbalance-report: %s\n" % e)
        return 1
    write_records(args.out, runs)
    write_page(args.out, args, argv, runs, wall)
    sys.stderr.write("balance: wrote %s\n" % os.path.join(args.out, "report.html"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
