// The two music loops. Both are exactly kLoopSeconds long and every part is mixed
// with Overhang::Wrap, so a note or echo still ringing at the end carries over into
// the start: played back to back, the file is one continuous piece.

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sounds.hpp"

namespace synth {

namespace {

// A note placed on the beat grid.
struct Note {
    double beat;   // start, in beats from the top of the loop
    double beats;  // length in beats
    double midi;
};

void place(Buffer& song, const Buffer& part, double atSeconds, double gain) {
    mix(song, part, atSeconds, gain, Overhang::Wrap);
}

// ---------------------------------------------------------------------------
// Menu: a slow waltz in C, 90 bpm, 8 bars of 3/4 = 24 beats = 16 s.

constexpr double kMenuBeat = 60.0 / 90.0;
constexpr int kMenuBar = 3;

struct MenuChord {
    std::array<double, 4> tones;
    int count;
    double root;
    double fifth;
};

// C  Am  F  G  C  Am  Dm  G7 — the G7 leans back into the C at the top.
constexpr std::array<MenuChord, 8> kMenuChords{{
    {{60, 64, 67, 0}, 3, 48, 55},
    {{57, 60, 64, 0}, 3, 45, 52},
    {{57, 60, 65, 0}, 3, 41, 48},
    {{55, 59, 62, 0}, 3, 43, 50},
    {{60, 64, 67, 0}, 3, 48, 55},
    {{57, 60, 64, 0}, 3, 45, 52},
    {{57, 62, 65, 0}, 3, 38, 45},
    {{55, 59, 62, 65}, 4, 43, 50},
}};

const std::vector<Note> kMenuMelody{
    {0, 2, 76},    {2, 1, 79},                    // C
    {3, 1.5, 81},  {4.5, 0.5, 79},  {5, 1, 76},   // Am
    {6, 2, 77},    {8, 1, 81},                    // F
    {9, 3, 79},                                   // G
    {12, 2, 76},   {14, 1, 79},                   // C
    {15, 1.5, 84}, {16.5, 0.5, 83}, {17, 1, 81},  // Am
    {18, 1, 77},   {19, 1, 76},     {20, 1, 74},  // Dm
    {21, 2, 74},   {23, 1, 71},                   // G7
};

// Warm pad: two slightly detuned saws and a triangle, darkened, slow to swell.
Buffer menuPad(double midi, double gate) {
    const double hz = midiToHz(midi);
    const Adsr env{0.35, 0.4, 0.8, 0.35};
    Osc a;
    Osc b(0.37);
    Osc c;
    LowPass2 lp;
    return render(env.length(gate), [&](double t) {
        const double v = 0.35 * a.next(Wave::Saw, hz * 1.0035) + 0.35 * b.next(Wave::Saw, hz * 0.9965) +
                         0.5 * c.next(Wave::Triangle, hz);
        return lp.process(v, 1100.0) * env.level(t, gate);
    });
}

Buffer menuBass(double midi, double gate) {
    const double hz = midiToHz(midi);
    const Adsr env{0.01, 0.3, 0.6, 0.2};
    Osc tri;
    Osc sine;
    LowPass lp;
    return render(env.length(gate), [&](double t) {
        const double v = 0.6 * tri.next(Wave::Triangle, hz) + 0.6 * sine.next(Wave::Sine, hz);
        return lp.process(v, 700.0) * env.level(t, gate);
    });
}

// Soft electric-piano bell: a sine with a quickly fading octave and a gentle
// vibrato that comes in once the note has settled.
Buffer menuKeys(double midi, double gate) {
    const double hz = midiToHz(midi);
    const Adsr env{0.01, 0.6, 0.35, 0.25};
    Osc fundamental;
    Osc octave;
    return render(env.length(gate), [&](double t) {
        const double vib = 1.0 + 0.003 * std::sin(kTwoPi * 5.0 * t) * std::clamp((t - 0.2) / 0.3, 0.0, 1.0);
        const double v = fundamental.next(Wave::Sine, hz * vib) +
                         0.35 * octave.next(Wave::Sine, 2.0 * hz * vib) * std::exp(-t / 0.15);
        return v * env.level(t, gate);
    });
}

// ---------------------------------------------------------------------------
// Level: driving A minor, 120 bpm, 8 bars of 4/4 = 32 beats = 16 s.

constexpr double kLevelBeat = 0.5;
constexpr int kLevelBar = 4;

// Am  F  C  G  Am  F  G  E — the E major pulls hard back to the Am at the top.
constexpr std::array<double, 8> kLevelRoots{45, 41, 48, 43, 45, 41, 43, 40};

// Lead riff on an eighth-note grid: {bar, eighth, eighths, midi}.
struct RiffNote {
    int bar;
    int eighth;
    int eighths;
    double midi;
};

const std::vector<RiffNote> kLevelRiff{
    {0, 0, 1, 69}, {0, 1, 1, 72}, {0, 2, 1, 76}, {0, 3, 2, 81}, {0, 5, 1, 79}, {0, 6, 2, 76}, {1, 0, 1, 77},
    {1, 1, 1, 76}, {1, 2, 1, 72}, {1, 3, 2, 69}, {1, 5, 1, 72}, {1, 6, 2, 77}, {2, 0, 1, 76}, {2, 1, 1, 79},
    {2, 2, 2, 84}, {2, 4, 1, 79}, {2, 5, 1, 76}, {2, 6, 2, 79}, {3, 0, 2, 74}, {3, 2, 1, 71}, {3, 3, 1, 74},
    {3, 4, 3, 79}, {4, 0, 1, 81}, {4, 1, 1, 79}, {4, 2, 1, 76}, {4, 3, 1, 81}, {4, 4, 2, 84}, {4, 6, 1, 83},
    {4, 7, 1, 81}, {5, 0, 2, 84}, {5, 2, 1, 81}, {5, 3, 1, 77}, {5, 4, 2, 81}, {5, 6, 2, 84}, {6, 0, 1, 83},
    {6, 1, 1, 81}, {6, 2, 1, 79}, {6, 3, 1, 74}, {6, 4, 2, 79}, {6, 6, 2, 83}, {7, 0, 2, 80}, {7, 2, 1, 83},
    {7, 3, 1, 80}, {7, 4, 1, 76}, {7, 5, 1, 74}, {7, 6, 1, 71}, {7, 7, 1, 68},
};

Buffer kick() {
    Osc body;
    Noise click(0x5EED0100u);
    Buffer out = render(0.35, [&](double t) {
        return body.next(Wave::Sine, sweep(t, 0.09, 150.0, 48.0)) * perc(t, 0.001, 0.13) +
               0.3 * click.next() * perc(t, 0.0002, 0.002);
    });
    fadeEdges(out, 0.0, 0.03);
    return out;
}

Buffer snare(std::uint32_t seed) {
    Noise noise(seed);
    HighPass hp;
    Osc tone;
    Buffer out = render(0.25, [&](double t) {
        return hp.process(noise.next(), 1200.0) * perc(t, 0.001, 0.08) +
               0.5 * tone.next(Wave::Triangle, sweep(t, 0.05, 210.0, 170.0)) * perc(t, 0.001, 0.05);
    });
    fadeEdges(out, 0.0, 0.03);
    return out;
}

Buffer hat(std::uint32_t seed, double decay) {
    Noise noise(seed);
    HighPass hp;
    Buffer out = render(0.1, [&](double t) { return hp.process(noise.next(), 7000.0) * perc(t, 0.0005, decay); });
    fadeEdges(out, 0.0, 0.02);
    return out;
}

// Punchy saw bass with a quick filter "pluck" on every note.
Buffer levelBass(double midi, double gate) {
    const double hz = midiToHz(midi);
    const Adsr env{0.003, 0.08, 0.7, 0.03};
    Osc saw;
    Osc sub;
    LowPass2 lp;
    return render(env.length(gate), [&](double t) {
        const double v = 0.7 * saw.next(Wave::Saw, hz) + 0.5 * sub.next(Wave::Sine, hz * 0.5);
        return lp.process(v, 300.0 + 2200.0 * std::exp(-t / 0.06)) * env.level(t, gate);
    });
}

// Narrow pulse lead with a fatter twin; longer notes pick up vibrato.
Buffer levelLead(double midi, double gate) {
    const double hz = midiToHz(midi);
    const Adsr env{0.004, 0.08, 0.7, 0.05};
    Osc a;
    Osc b(0.5);
    LowPass lp;
    return render(env.length(gate), [&](double t) {
        const double vib = 1.0 + 0.005 * std::sin(kTwoPi * 6.0 * t) * std::clamp((t - 0.15) / 0.15, 0.0, 1.0);
        const double v = 0.7 * a.next(Wave::Square, hz * vib, 0.25) + 0.3 * b.next(Wave::Square, hz * vib * 1.004);
        return lp.process(v, 4500.0) * env.level(t, gate);
    });
}

}  // namespace

Buffer menuMusic() {
    Buffer song(samplesFor(kLoopSeconds));
    for (std::size_t bar = 0; bar < kMenuChords.size(); ++bar) {
        const MenuChord& chord = kMenuChords[bar];
        const double at = static_cast<double>(bar) * kMenuBar * kMenuBeat;
        // Pad swells across the bar and has faded out by the next one.
        for (int i = 0; i < chord.count; ++i) {
            place(song, menuPad(chord.tones[static_cast<std::size_t>(i)], kMenuBar * kMenuBeat - 0.4), at, 0.16);
        }
        // Root on the downbeat, fifth on beat three.
        place(song, menuBass(chord.root, 1.6 * kMenuBeat), at, 0.5);
        place(song, menuBass(chord.fifth, 0.7 * kMenuBeat), at + 2 * kMenuBeat, 0.4);
    }
    for (const Note& n : kMenuMelody) {
        const Buffer keys = menuKeys(n.midi, n.beats * kMenuBeat * 0.9);
        const double at = n.beat * kMenuBeat;
        // Dry note plus two soft echoes, a beat and two beats later.
        place(song, keys, at, 0.45);
        place(song, keys, at + kMenuBeat, 0.14);
        place(song, keys, at + 2 * kMenuBeat, 0.05);
    }
    masterLoop(song, 1.1);
    return song;
}

Buffer levelMusic() {
    Buffer song(samplesFor(kLoopSeconds));
    const double bar = kLevelBar * kLevelBeat;
    const double eighth = kLevelBeat / 2;
    const double sixteenth = kLevelBeat / 4;

    // Drums: four-on-the-floor kick, snare on 2 and 4, sixteenth hats with the
    // off-beat eighths accented and left a little more open.
    const Buffer kickHit = kick();
    const Buffer closedHat = hat(0x5EED0101u, 0.015);
    const Buffer openHat = hat(0x5EED0102u, 0.04);
    const Buffer snareHit = snare(0x5EED0103u);
    const int bars = static_cast<int>(kLevelRoots.size());
    for (int b = 0; b < bars; ++b) {
        const double top = b * bar;
        for (int beat = 0; beat < kLevelBar; ++beat) {
            place(song, kickHit, top + beat * kLevelBeat, 1.0);
            if (beat % 2 == 1) {
                place(song, snareHit, top + beat * kLevelBeat, 0.55);
            }
        }
        for (int s = 0; s < 16; ++s) {
            const bool offBeat = s % 4 == 2;
            place(song, offBeat ? openHat : closedHat, top + s * sixteenth, offBeat ? 0.22 : 0.14);
        }
    }
    // Snare roll over the last beat to throw back into the top of the loop.
    for (int s = 1; s < 4; ++s) {
        place(song, snare(0x5EED0110u + static_cast<std::uint32_t>(s)), kLoopSeconds - kLevelBeat + s * sixteenth,
              0.25 + 0.1 * s);
    }

    // Bass: octave-bouncing eighths on the chord root.
    for (int b = 0; b < bars; ++b) {
        const double root = kLevelRoots[static_cast<std::size_t>(b)];
        for (int e = 0; e < 8; ++e) {
            const double midi = root + (e % 2 == 1 ? 12.0 : 0.0);
            place(song, levelBass(midi, eighth - 0.05), b * bar + e * eighth, 0.45);
        }
    }

    // Lead with a dotted-eighth echo.
    for (const RiffNote& n : kLevelRiff) {
        const Buffer note = levelLead(n.midi, n.eighths * eighth - 0.04);
        const double at = n.bar * bar + n.eighth * eighth;
        place(song, note, at, 0.3);
        place(song, note, at + 3 * sixteenth, 0.09);
    }

    masterLoop(song, 1.4);
    return song;
}

}  // namespace synth
