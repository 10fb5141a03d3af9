// Small synthesis building blocks shared by every sound recipe.
// All of it is plain double-precision maths with a fixed-seed noise source,
// so the same recipe always produces the same samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

inline constexpr int kRate = 22050;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<double>;

inline std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

inline double secondsOf(const Buffer& buf) { return static_cast<double>(buf.size()) / kRate; }

inline double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// White noise from a xorshift32 generator. Each sound seeds its own, which keeps
// recipes independent of each other and the output identical from run to run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

    // Uniform in [0, 1).
    double uniform() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 4294967296.0;
    }

    // Uniform in [-1, 1).
    double next() { return uniform() * 2.0 - 1.0; }

private:
    std::uint32_t state_;
};

enum class Wave { Sine, Square, Saw, Triangle };

// Phase-accumulating oscillator. Frequency may change every sample, which is how
// sweeps and vibrato are done. Square and saw use PolyBLEP edges so high notes
// don't alias badly at our low sample rate.
class Osc {
public:
    Osc() = default;
    explicit Osc(double phase) : phase_(phase) {}

    double next(Wave wave, double hz, double pulseWidth = 0.5) {
        const double dt = std::clamp(hz / kRate, 0.0, 0.5);
        double v = 0.0;
        switch (wave) {
        case Wave::Sine:
            v = std::sin(kTwoPi * phase_);
            break;
        case Wave::Saw:
            v = 2.0 * phase_ - 1.0 - blep(phase_, dt);
            break;
        case Wave::Square: {
            v = phase_ < pulseWidth ? 1.0 : -1.0;
            v += blep(phase_, dt);
            v -= blep(std::fmod(phase_ + 1.0 - pulseWidth, 1.0), dt);
            v -= 2.0 * pulseWidth - 1.0; // a narrow pulse sits off-centre; keep it zero-mean
            break;
        }
        case Wave::Triangle:
            v = 1.0 - 4.0 * std::abs(phase_ - 0.5);
            break;
        }
        phase_ += dt;
        phase_ -= std::floor(phase_);
        return v;
    }

private:
    static double blep(double t, double dt) {
        if (dt <= 0.0) {
            return 0.0;
        }
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }

    double phase_ = 0.0;
};

// Attack / decay / sustain / release. `gate` is how long the note is held; the
// release starts there, so the whole note lasts gate + release.
struct Adsr {
    double attack;
    double decay;
    double sustain;
    double release;

    double length(double gate) const { return gate + release; }

    double level(double t, double gate) const {
        if (t < 0.0) {
            return 0.0;
        }
        if (t < gate) {
            return held(t);
        }
        const double k = (t - gate) / std::max(release, 1e-4);
        if (k >= 1.0) {
            return 0.0;
        }
        return held(gate) * (1.0 - k) * (1.0 - k);
    }

private:
    double held(double t) const {
        if (t < attack) {
            return t / attack;
        }
        t -= attack;
        if (t < decay) {
            const double k = 1.0 - t / decay;
            return sustain + (1.0 - sustain) * k * k;
        }
        return sustain;
    }
};

// Percussive envelope: a short linear attack into an exponential decay.
inline double perc(double t, double attack, double decay) {
    if (t < 0.0) {
        return 0.0;
    }
    const double rise = attack > 0.0 ? std::min(t / attack, 1.0) : 1.0;
    return rise * std::exp(-t / decay);
}

// Exponential glide from `from` to `to` over `time` seconds, holding `to` afterwards.
inline double sweep(double t, double time, double from, double to) {
    const double k = std::clamp(t / time, 0.0, 1.0);
    return from * std::pow(to / from, k);
}

// One-pole low-pass; the cutoff can move every sample.
class LowPass {
public:
    double process(double x, double cutoffHz) {
        const double fc = std::clamp(cutoffHz, 1.0, 0.45 * kRate);
        const double a = 1.0 - std::exp(-kTwoPi * fc / kRate);
        y_ += a * (x - y_);
        return y_;
    }

private:
    double y_ = 0.0;
};

// Two one-poles in series for a steeper, darker roll-off.
class LowPass2 {
public:
    double process(double x, double cutoffHz) { return b_.process(a_.process(x, cutoffHz), cutoffHz); }

private:
    LowPass a_;
    LowPass b_;
};

// Whatever the low-pass takes away.
class HighPass {
public:
    double process(double x, double cutoffHz) { return x - lp_.process(x, cutoffHz); }

private:
    LowPass lp_;
};

// Sample-by-sample rendering: `gen(t)` is called once per sample, in order, with the
// time in seconds, so it can keep oscillator and filter state between calls.
template <class Gen>
Buffer render(double seconds, Gen&& gen) {
    Buffer out(samplesFor(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = gen(static_cast<double>(i) / kRate);
    }
    return out;
}

// What happens to a part that runs past the end of the buffer it is mixed into:
// one-shots drop it, loops carry it round to the start so the tail of the last bar
// rings on into the next repeat.
enum class Overhang { Drop, Wrap };

inline void mix(Buffer& dst, const Buffer& src, double atSeconds, double gain = 1.0,
                Overhang overhang = Overhang::Drop) {
    if (dst.empty()) {
        return;
    }
    const std::size_t n = dst.size();
    std::size_t at = samplesFor(std::max(atSeconds, 0.0));
    if (overhang == Overhang::Wrap) {
        at %= n;
    }
    for (std::size_t i = 0; i < src.size(); ++i, ++at) {
        if (at >= n) {
            if (overhang == Overhang::Drop) {
                return;
            }
            at -= n;
        }
        dst[at] += gain * src[i];
    }
}

inline double peakOf(const Buffer& buf) {
    double peak = 0.0;
    for (double v : buf) {
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

inline void normalise(Buffer& buf, double peakDb) {
    const double peak = peakOf(buf);
    if (peak <= 0.0) {
        return;
    }
    const double gain = dbToGain(peakDb) / peak;
    for (double& v : buf) {
        v *= gain;
    }
}

// tanh saturation. Higher drive squashes the loud parts harder.
inline void softClip(Buffer& buf, double drive) {
    for (double& v : buf) {
        v = std::tanh(v * drive) / drive;
    }
}

// Raised-cosine fades so one-shots start and end on silence without a click.
inline void fadeEdges(Buffer& buf, double inSeconds, double outSeconds) {
    const std::size_t n = buf.size();
    const std::size_t in = std::min(samplesFor(inSeconds), n);
    const std::size_t out = std::min(samplesFor(outSeconds), n);
    for (std::size_t i = 0; i < in; ++i) {
        buf[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(in));
    }
    for (std::size_t i = 0; i < out; ++i) {
        const double k = static_cast<double>(i) / static_cast<double>(out);
        buf[n - 1 - i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * k);
    }
}

// Strip any DC offset left by lopsided noise or thumps (a gentle high-pass).
inline void removeDc(Buffer& buf) {
    HighPass hp;
    for (double& v : buf) {
        v = hp.process(v, 20.0);
    }
}

// Shared mastering: bring the mix to full scale, saturate it a little, then set the
// final level. Loops skip the edge fades and DC filter because both would break the
// seam; tanh and gain work sample by sample so they keep it intact.
inline constexpr double kPeakDb = -3.0;

inline void masterOneShot(Buffer& buf, double drive) {
    removeDc(buf);
    normalise(buf, 0.0);
    softClip(buf, drive);
    fadeEdges(buf, 0.002, 0.008);
    normalise(buf, kPeakDb);
}

inline void masterLoop(Buffer& buf, double drive) {
    normalise(buf, 0.0);
    softClip(buf, drive);
    normalise(buf, kPeakDb);
}

} // namespace synth
