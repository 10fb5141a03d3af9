// One-shot effects. Each recipe renders its layers, mixes them and hands the result
// to masterOneShot(), which fixes the level at -3 dBFS and fades the very ends.

#include <array>
#include <cmath>

#include "sounds.hpp"

namespace synth {

namespace {

// Sparse random pops for fire and debris. `rate` is the chance per sample of a new
// pop; each pop is a burst of noise that dies in a few milliseconds.
class Crackle {
public:
    explicit Crackle(std::uint32_t seed) : noise_(seed) {}

    double next(double rate) {
        if (noise_.uniform() < rate) {
            level_ = 0.4 + 0.6 * noise_.uniform();
        }
        level_ *= 0.93;
        return hp_.process(noise_.next() * level_, 1500.0);
    }

private:
    Noise noise_;
    HighPass hp_;
    double level_ = 0.0;
};

// Low-passed noise gets quieter as the cutoff drops; this keeps a sweeping noise
// layer at roughly even loudness so its envelope alone shapes it.
double noiseMakeup(double cutoffHz) { return std::sqrt(4000.0 / cutoffHz); }

}  // namespace

Buffer ammoCoin() {
    // Two quick notes a fourth apart, B5 then E6: bright square plus a sine an
    // octave up for sparkle.
    auto note = [](double hz, Adsr env, double gate) {
        return render(env.length(gate), [=, body = Osc{}, sparkle = Osc{}, soften = LowPass{}](double t) mutable {
            const double v = 0.7 * body.next(Wave::Square, hz, 0.25) + 0.3 * sparkle.next(Wave::Sine, hz * 2.0);
            return soften.process(v, 7000.0) * env.level(t, gate);
        });
    };
    Buffer out(samplesFor(0.25));
    mix(out, note(midiToHz(83), Adsr{0.002, 0.03, 0.7, 0.012}, 0.058), 0.0);
    mix(out, note(midiToHz(88), Adsr{0.002, 0.05, 0.45, 0.12}, 0.06), 0.07);
    masterOneShot(out, 1.2);
    return out;
}

Buffer explosion() {
    Noise noise(0x5EED0001u);
    Crackle crackle(0x5EED0002u);
    Osc boom;
    LowPass2 rumbleLp;
    Buffer out = render(1.2, [&](double t) {
        // A sine falling into the sub range gives the weight.
        const double body = boom.next(Wave::Sine, sweep(t, 0.6, 110.0, 32.0)) * perc(t, 0.003, 0.3);
        // Noise that darkens as it dies away: the roar and the long tail.
        const double cutoff = sweep(t, 1.0, 4000.0, 160.0);
        const double rumble = rumbleLp.process(noise.next(), cutoff) * noiseMakeup(cutoff) * perc(t, 0.002, 0.32);
        // Debris crackle, thinning out over the first half second.
        const double debris = crackle.next(0.02 * std::exp(-t / 0.35)) * perc(t, 0.01, 0.4);
        return 1.0 * body + 0.9 * rumble + 0.5 * debris;
    });
    masterOneShot(out, 2.0);
    return out;
}

Buffer grenadeLauncher() {
    Noise noise(0x5EED0003u);
    Osc thump;
    Osc tube;
    LowPass tubeLp;
    LowPass popLp;
    LowPass2 puffLp;
    Buffer out = render(0.3, [&](double t) {
        // A quick downward triangle is the thunk itself.
        const double body = thump.next(Wave::Triangle, sweep(t, 0.12, 260.0, 80.0)) * perc(t, 0.001, 0.07);
        // A dark square underneath gives the hollow, tube-like colour.
        const double hollow =
            tubeLp.process(tube.next(Wave::Square, sweep(t, 0.15, 120.0, 75.0)), 900.0) * perc(t, 0.002, 0.08);
        const double n = noise.next();
        // The pop of the charge and a soft puff of gas after it.
        const double pop = popLp.process(n, 2500.0) * perc(t, 0.0005, 0.012);
        const double puff = puffLp.process(n, 700.0) * noiseMakeup(700.0) * perc(t, 0.01, 0.08);
        return 1.0 * body + 0.6 * hollow + 0.5 * pop + 0.25 * puff;
    });
    masterOneShot(out, 1.5);
    return out;
}

Buffer fireShot() {
    Noise noise(0x5EED0004u);
    Noise flutterSource(0x5EED0005u);
    Crackle crackle(0x5EED0006u);
    LowPass flutterLp;
    LowPass2 flameLp;
    HighPass flameHp;
    const Adsr env{0.06, 0.15, 0.75, 0.45};
    const double gate = 0.55;
    Buffer out = render(env.length(gate), [&](double t) {
        // Slow random flutter so the flame breathes instead of hissing evenly.
        const double flutter = flutterLp.process(flutterSource.next(), 12.0) * 6.0;
        const double cutoff = sweep(t, 0.15, 400.0, 1800.0) * (1.0 + 0.3 * std::sin(kTwoPi * 5.0 * t) + 0.4 * flutter);
        double flame = flameLp.process(noise.next(), cutoff) * noiseMakeup(std::max(cutoff, 200.0));
        flame = flameHp.process(flame, 120.0) * (0.85 + 0.3 * flutter);
        const double pops = crackle.next(0.004);
        return (flame + 0.3 * pops) * env.level(t, gate);
    });
    masterOneShot(out, 1.5);
    return out;
}

Buffer rocketLauncher() {
    Noise noise(0x5EED0007u);
    Osc thump;
    Osc motor;
    LowPass popLp;
    LowPass2 hissLp;
    HighPass hissHp;
    const Adsr hissEnv{0.04, 0.1, 0.8, 0.3};
    const double gate = 0.3;
    Buffer out = render(hissEnv.length(gate), [&](double t) {
        const double n = noise.next();
        // Launch kick and the pop of ignition.
        const double kick = thump.next(Wave::Sine, sweep(t, 0.1, 180.0, 55.0)) * perc(t, 0.001, 0.06);
        const double pop = popLp.process(n, 3000.0) * perc(t, 0.0005, 0.015);
        // Band of noise sliding upwards: the rocket hissing away.
        const double band = sweep(t, 0.5, 600.0, 7000.0);
        const double hiss = hissHp.process(hissLp.process(n, band), band * 0.4) * noiseMakeup(band) * 1.5;
        // A faint rising motor tone under the hiss.
        const double whine = motor.next(Wave::Saw, sweep(t, 0.5, 200.0, 600.0)) * 0.1;
        return 0.9 * kick + 0.5 * pop + (hiss + whine) * hissEnv.level(t, gate);
    });
    masterOneShot(out, 1.6);
    return out;
}

Buffer shotgun() {
    Noise noise(0x5EED0008u);
    Osc body;
    LowPass2 crackLp;
    LowPass2 tailLp;
    Buffer out = render(0.4, [&](double t) {
        const double n = noise.next();
        // Bright crack that darkens fast.
        const double crackCut = sweep(t, 0.15, 9000.0, 700.0);
        const double crack = crackLp.process(n, crackCut) * noiseMakeup(crackCut) * perc(t, 0.0005, 0.05);
        // Low punch in the chest.
        const double punch = body.next(Wave::Sine, sweep(t, 0.08, 150.0, 45.0)) * perc(t, 0.001, 0.06);
        // Short rumble of the blast fading out.
        const double tail = tailLp.process(n, 1200.0) * noiseMakeup(1200.0) * perc(t, 0.01, 0.1);
        return 0.9 * crack + 1.0 * punch + 0.35 * tail;
    });
    masterOneShot(out, 3.0);
    return out;
}

Buffer laser() {
    Osc a;
    Osc b;
    LowPass tone;
    const Adsr env{0.002, 0.08, 0.6, 0.15};
    const double gate = 0.2;
    Buffer out = render(env.length(gate), [&](double t) {
        // Fast exponential drop with a slightly detuned twin for a buzzy edge.
        const double hz = sweep(t, 0.3, 1800.0, 180.0);
        const double v = 0.6 * a.next(Wave::Square, hz, 0.3) + 0.4 * b.next(Wave::Saw, hz * 1.012);
        return tone.process(v, sweep(t, 0.3, 8000.0, 1500.0)) * env.level(t, gate);
    });
    masterOneShot(out, 1.4);
    return out;
}

Buffer minigun() {
    // Four shots evenly spread over 0.35 s; each one is a little different so the
    // burst rattles rather than repeating one sample.
    constexpr int kShots = 4;
    constexpr double kSpacing = 0.35 / kShots;
    Noise vary(0x5EED0009u);
    Buffer out(samplesFor(0.35));
    for (int i = 0; i < kShots; ++i) {
        const double detune = 0.9 + 0.2 * vary.uniform();
        Noise noise(0x5EED0010u + static_cast<std::uint32_t>(i));
        Osc thump;
        Osc rattle;
        LowPass2 crackLp;
        Buffer shot = render(kSpacing, [&](double t) {
            const double crackCut = sweep(t, 0.04, 7000.0, 1500.0);
            const double crack =
                crackLp.process(noise.next(), crackCut) * noiseMakeup(crackCut) * perc(t, 0.0005, 0.018);
            const double punch = thump.next(Wave::Sine, sweep(t, 0.03, 200.0 * detune, 70.0)) * perc(t, 0.001, 0.02);
            // Metallic ring of the spinning barrels.
            const double ring = rattle.next(Wave::Square, 2200.0 * detune, 0.3) * perc(t, 0.0005, 0.01);
            return 0.8 * crack + 0.9 * punch + 0.15 * ring;
        });
        fadeEdges(shot, 0.0005, 0.01);
        mix(out, shot, i * kSpacing, 1.0 - 0.08 * i * vary.uniform());
    }
    masterOneShot(out, 2.0);
    return out;
}

Buffer shipGun() {
    Osc core;
    Osc edge;
    Osc sub;
    LowPass subLp;
    const Adsr env{0.003, 0.06, 0.55, 0.14};
    const double gate = 0.16;
    Buffer out = render(env.length(gate), [&](double t) {
        // Falling "pew" with a fast wobble riding on it.
        const double hz = sweep(t, 0.25, 1400.0, 350.0) * (1.0 + 0.06 * std::sin(kTwoPi * 28.0 * t));
        const double v = core.next(Wave::Sine, hz) + 0.4 * edge.next(Wave::Triangle, hz) +
                         0.25 * subLp.process(sub.next(Wave::Square, hz * 0.5), 2000.0);
        return v * env.level(t, gate);
    });
    masterOneShot(out, 1.3);
    return out;
}

Buffer button() {
    Noise noise(0x5EED0020u);
    Osc blip;
    LowPass tickLp;
    Buffer out = render(0.08, [&](double t) {
        // Short rounded blip with a touch of tick on the front; nothing harsh.
        const double tone = blip.next(Wave::Sine, sweep(t, 0.03, 1100.0, 700.0)) * perc(t, 0.001, 0.012);
        const double tick = tickLp.process(noise.next(), 3000.0) * perc(t, 0.0005, 0.004);
        return tone + 0.3 * tick;
    });
    masterOneShot(out, 1.0);
    return out;
}

Buffer start() {
    // C major arpeggio climbing to C6, the top note held and joined by its third.
    auto note = [](double midi, Adsr env, double gate, double vibrato) {
        const double hz = midiToHz(midi);
        return render(env.length(gate), [=, lead = Osc{}, body = Osc{}, soften = LowPass{}](double t) mutable {
            const double wobble = 1.0 + vibrato * std::sin(kTwoPi * 7.0 * t) * std::min(t / 0.1, 1.0);
            const double v =
                0.6 * lead.next(Wave::Square, hz * wobble, 0.25) + 0.4 * body.next(Wave::Triangle, hz * 0.5 * wobble);
            return soften.process(v, 6000.0) * env.level(t, gate);
        });
    };
    const Adsr step{0.003, 0.04, 0.6, 0.05};
    const Adsr last{0.003, 0.08, 0.6, 0.24};
    Buffer out(samplesFor(0.6));
    const std::array<double, 3> climb{72, 76, 79};
    for (std::size_t i = 0; i < climb.size(); ++i) {
        mix(out, note(climb[i], step, 0.07, 0.0), 0.08 * static_cast<double>(i));
    }
    mix(out, note(84, last, 0.12, 0.004), 0.24);
    mix(out, note(88, last, 0.12, 0.004), 0.24, 0.4);
    masterOneShot(out, 1.3);
    return out;
}

Buffer buy() {
    // Cash register: a mechanical clack, then two bell strikes.
    auto bell = [](double hz, double seconds) {
        struct Partial {
            double ratio;
            double gain;
            double decay;
        };
        static constexpr std::array<Partial, 4> kPartials{
            {{1.0, 1.0, 0.12}, {2.0, 0.4, 0.07}, {2.76, 0.25, 0.05}, {4.1, 0.12, 0.03}}};
        std::array<Osc, kPartials.size()> osc{};
        Buffer strike = render(seconds, [=](double t) mutable {
            double v = 0.0;
            for (std::size_t i = 0; i < kPartials.size(); ++i) {
                const double f = hz * kPartials[i].ratio;
                if (f < 0.45 * kRate) {
                    v += kPartials[i].gain * osc[i].next(Wave::Sine, f) * perc(t, 0.001, kPartials[i].decay);
                }
            }
            return v;
        });
        fadeEdges(strike, 0.0, 0.05);
        return strike;
    };
    Noise noise(0x5EED0021u);
    HighPass clackHp;
    Buffer out = render(0.4, [&](double t) {
        const double clack = perc(t, 0.0005, 0.006) + perc(t - 0.025, 0.0005, 0.005);
        return clackHp.process(noise.next(), 3000.0) * clack;
    });
    for (double& v : out) {
        v *= 0.5;
    }
    mix(out, bell(midiToHz(91), 0.35), 0.02);
    mix(out, bell(midiToHz(96), 0.28), 0.12);
    masterOneShot(out, 1.2);
    return out;
}

}  // namespace synth
