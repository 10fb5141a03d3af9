#!/usr/bin/env python3
"""The web page's files beside what emcc makes, run by the web build (web/web.cmake).

  sounds OUT WAV...          each sound as Ogg Vorbis (oggenc), a tenth of a WAV's bytes
  fonts OUT SCENES FONT...   each font cut to the glyphs the game and players' names need
  icons SVG OUT              the game's icon as the page's PNG icons, and a maskable one
  page WEB OUT               index.html, the manifest and the service worker for this
                             build, then a brotli and a gzip copy of every file that
                             shrinks, for tools/serve-web.py to send
"""

import gzip
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

# The fonts keep these blocks: every Latin letter with its accents (Western, Central and
# Eastern European, Turkish, Vietnamese, and accents typed apart), Greek, Cyrillic, the
# general punctuation (dashes, quotes, the bullet, the ellipsis of a name cut short), the
# currency signs, the trade mark and the sign that stands for bytes that are no text.
KEPT_RANGES = [
    (0x0020, 0x007E, "Basic Latin"),
    (0x00A0, 0x00FF, "Latin-1 Supplement"),
    (0x0100, 0x017F, "Latin Extended-A"),
    (0x0180, 0x024F, "Latin Extended-B"),
    (0x0300, 0x036F, "Combining Diacritical Marks"),
    (0x0370, 0x03FF, "Greek and Coptic"),
    (0x0400, 0x04FF, "Cyrillic"),
    (0x1E00, 0x1EFF, "Latin Extended Additional"),
    (0x2000, 0x206F, "General Punctuation"),
    (0x20A0, 0x20CF, "Currency Symbols"),
    (0x2122, 0x2122, "Trade Mark Sign"),
    (0xFFFD, 0xFFFD, "Replacement Character"),
]


def fail(message):
    print(f"web-pack: {message}", file=sys.stderr)
    sys.exit(1)


def write_if_changed(path, data):
    """Writes only what changed, so that the build sees no change where there is none."""
    if isinstance(data, str):
        data = data.encode()
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def run(command):
    try:
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    except FileNotFoundError:
        fail(f"{command[0]} is missing (tools/setup-web.sh installs it)")
    except subprocess.CalledProcessError as e:
        fail(f"{' '.join(command)} failed ({e.returncode})")


def sounds(out, wavs):
    os.makedirs(out, exist_ok=True)
    for wav in wavs:
        name = os.path.splitext(os.path.basename(wav))[0] + ".ogg"
        # Quality 3: about 50 kbit/s for the game's mono 22 kHz sounds, clean for music.
        run(["oggenc", "--quiet", "-q", "3", "-o", os.path.join(out, name), wav])


def scene_characters(scenes):
    """Every character in the scene files' strings: whatever a label says is kept."""
    chars = set()
    for folder, _, files in os.walk(scenes):
        for f in files:
            if f.endswith(".json"):
                with open(os.path.join(folder, f), encoding="utf-8") as text:
                    chars.update(ord(c) for c in text.read() if ord(c) >= 0x20)
    return chars


def fonts(out, scenes, fonts_in):
    try:
        from fontTools import subset
    except ImportError:
        fail("fontTools is missing (Debian's python3-fonttools; tools/setup-web.sh installs it)")
    os.makedirs(out, exist_ok=True)
    unicodes = scene_characters(scenes)
    for low, high, _ in KEPT_RANGES:
        unicodes.update(range(low, high + 1))
    for font in fonts_in:
        options = subset.Options()
        options.layout_features = ["*"]  # kerning and the combining accents' placement
        options.name_IDs = ["*"]
        options.notdef_outline = True  # a glyph the font lacks shows as a box, not nothing
        options.drop_tables += ["FFTM"]
        loaded = subset.load_font(font, options)
        cutter = subset.Subsetter(options)
        cutter.populate(unicodes=sorted(unicodes))
        cutter.subset(loaded)
        target = os.path.join(out, os.path.basename(font))
        subset.save_font(loaded, target + ".tmp", options)
        os.replace(target + ".tmp", target)


MASKABLE = """<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">
<rect width="512" height="512" fill="#d7263d"/>
<g transform="translate(51.2 51.2) scale(0.8)">{icon}</g>
</svg>
"""


def icons(svg, out):
    os.makedirs(out, exist_ok=True)
    for size in (192, 512):
        run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", os.path.join(out, f"icon-{size}.png"), svg])
    # A maskable icon is cut to any shape inside its middle 80 %: the art goes there, on a
    # full square of the icon's own red.
    with open(svg, encoding="utf-8") as f:
        art = re.sub(r"^\s*<\?xml[^>]*\?>", "", f.read())
    with tempfile.TemporaryDirectory() as tmp:
        wrapped = os.path.join(tmp, "maskable.svg")
        with open(wrapped, "w", encoding="utf-8") as f:
            f.write(MASKABLE.format(icon=art))
        run(["rsvg-convert", "-w", "512", "-h", "512", "-o", os.path.join(out, "icon-maskable-512.png"), wrapped])


def read(path):
    with open(path, "rb") as f:
        return f.read()


def page(web, out):
    game = ["botrush.js", "botrush.wasm", "botrush.data"]
    extra = ["manifest.webmanifest", "icon-192.png", "icon-512.png", "icon-maskable-512.png"]
    for name in game + extra[1:]:
        if not os.path.isfile(os.path.join(out, name)):
            fail(f"{os.path.join(out, name)} is missing")
    # Each file is read once: its bytes are hashed for the version and compressed below.
    contents = {name: read(os.path.join(out, name)) for name in game + extra[1:]}
    contents["manifest.webmanifest"] = read(os.path.join(web, "manifest.webmanifest"))
    write_if_changed(os.path.join(out, "manifest.webmanifest"), contents["manifest.webmanifest"])
    digest = {name: hashlib.sha256(contents[name]).hexdigest() for name in game + extra}
    version = hashlib.sha256("".join(digest[n] for n in game + extra).encode()).hexdigest()[:16]

    html = read(os.path.join(web, "index.html")).decode()
    sizes = {name: os.path.getsize(os.path.join(out, name)) for name in game}
    html = html.replace("@BOTRUSH_VERSION@", version).replace("@BOTRUSH_FILES@", json.dumps(sizes))
    contents["index.html"] = html.encode()
    write_if_changed(os.path.join(out, "index.html"), contents["index.html"])

    digest["index.html"] = hashlib.sha256(contents["index.html"]).hexdigest()
    kept = {"index.html": digest["index.html"]}
    kept.update({f"{name}?v={version}": digest[name] for name in game})
    kept.update({name: digest[name] for name in extra})
    worker = read(os.path.join(web, "sw.js")).decode()
    worker = worker.replace("@BOTRUSH_VERSION@", version).replace("@BOTRUSH_SW_FILES@", json.dumps(kept, indent=2))
    contents["sw.js"] = worker.encode()
    write_if_changed(os.path.join(out, "sw.js"), contents["sw.js"])

    try:
        import brotli
    except ImportError:
        fail("brotli is missing (Debian's python3-brotli; tools/setup-web.sh installs it)")
    for name in game + ["index.html", "sw.js", "manifest.webmanifest"]:
        path = os.path.join(out, name)
        data = contents[name]
        stamp = path + ".packed"
        mark = digest.get(name) or hashlib.sha256(data).hexdigest()
        if os.path.isfile(stamp) and read(stamp).decode() == mark and os.path.isfile(path + ".br") and os.path.isfile(path + ".gz"):
            continue  # compressed already (brotli's best takes a while for the wasm)
        write_if_changed(path + ".br", brotli.compress(data, quality=11))
        write_if_changed(path + ".gz", gzip.compress(data, compresslevel=9, mtime=0))
        write_if_changed(stamp, mark)
    print(f"web-pack: build {version}: " + ", ".join(
        f"{n} {os.path.getsize(os.path.join(out, n)) // 1024} KB (brotli {os.path.getsize(os.path.join(out, n + '.br')) // 1024} KB)"
        for n in game))


def main(argv):
    if len(argv) >= 2 and argv[0] == "sounds":
        sounds(argv[1], argv[2:])
    elif len(argv) >= 3 and argv[0] == "fonts":
        fonts(argv[1], argv[2], argv[3:])
    elif len(argv) == 3 and argv[0] == "icons":
        icons(argv[1], argv[2])
    elif len(argv) == 3 and argv[0] == "page":
        page(argv[1], argv[2])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
