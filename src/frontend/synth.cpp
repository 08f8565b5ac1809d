/*
 * Builds each sound effect as mono samples from oscillators, filtered noise and falling
 * exponentials. synthesize() picks a recipe by clip name, render() calls that recipe once per
 * sample in time order, and normalize() sets the final level, so the gains inside a recipe only
 * matter relative to one another. Filters, noise and summed phases are captured by reference and
 * carry over from sample to sample, so a recipe must run from its first sample, in order, and
 * once.
 */
#include "frontend/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "frontend/dsp.h"

namespace brawl::fe {

namespace {

using dsp::kTau;
using dsp::Noise;
using dsp::noteHz;

// y holds the last output, so each result depends on the inputs before it.
struct OnePole {  // low-pass; high-pass is the input minus it
  float y = 0;
  float run(float x, float cutoff, int rate) {
    // The share of the gap to x closed in one sample. The exponential keeps it between 0 and 1 for
    // a positive cutoff, so y never overshoots its input. It is worked out on each call, which
    // lets recipes sweep the cutoff.
    float a = 1.0f - std::exp(static_cast<float>(-kTau * cutoff / rate));
    y += a * (x - y);
    return y;
  }
};

// Phase counts whole cycles, not radians, and must not be negative: fmod keeps the sign, so
// saw(-0.25) would give -1.5. A duty of 0.25 is high for the first quarter of the cycle.
float square(double phase, double duty = 0.5) {
  return std::fmod(phase, 1.0) < duty ? 1.0f : -1.0f;
}
float saw(double phase) { return static_cast<float>(2.0 * std::fmod(phase, 1.0) - 1.0); }
// Starts at -1, crosses 0 at a quarter cycle, peaks at 1 halfway and comes back down.
float tri(double phase) {
  double p = std::fmod(phase, 1.0);
  return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}

// A generic one-shot: `voice(t, i)` gives the sample at time t.
std::vector<float> render(double seconds, int rate,
                          const std::function<float(double, int)>& voice) {
  // Part of a sample is cut off: 0.05 s at 22050 Hz is 1102.5, giving 1102 samples.
  auto n = static_cast<std::size_t>(seconds * rate);
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i)
    out[i] = voice(static_cast<double>(i) / rate, static_cast<int>(i));
  return out;
}

// Scales the loudest sample, of either sign, to peak and then fades the ends, so a peak inside a
// fade ends up lower.
void normalize(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // Near silence is left as it is, since dividing by m would blow it up or divide by zero.
  if (m > 1e-6f)
    for (float& v : s) v *= peak / m;
  // Short fades at both ends stop clicks.
  std::size_t f = std::min<std::size_t>(s.size() / 4, 64);
  // A quarter of the length at most, so the two ramps cannot overlap. With under four samples f is
  // 0 and the loop, with its division, is skipped.
  for (std::size_t i = 0; i < f; ++i) {
    float k = static_cast<float>(i) / f;
    s[i] *= k;
    s[s.size() - 1 - i] *= k;
  }
}

// A thump whose pitch falls from f0 to f1.
struct Thump {
  // Cycles run so far. Because the pitch changes with each sample, the steps are summed here
  // instead of multiplying frequency by time.
  double phase = 0;
  float run(double t, int rate, double f0, double f1, double fall, double decay) {
    // With f0 190, f1 60 and fall 35, the pitch after 0.02 s is 60 + 130 * 0.497, about 125 Hz.
    double f = f1 + (f0 - f1) * std::exp(-t * fall);
    phase += f / rate;
    return static_cast<float>(std::sin(kTau * phase) * std::exp(-t * decay));
  }
};

// Layers a bright noise crack, a duller noise body and a thump that starts an octave above boomHz.
// The body has a quarter of the cutoff and under half the decay rate, so it outlasts the crack:
// cutoff 3200 and decay 26 give it 800 and 11.7.
std::vector<float> gunshot(int rate, double seconds, float cutoff, double decay, double boomHz,
                           double boomDecay, std::uint32_t seed) {
  Noise n(seed);
  OnePole lp, lp2;
  Thump th;
  return render(seconds, rate, [&](double t, int) {
    float crack = lp.run(n.next(), cutoff, rate) * static_cast<float>(std::exp(-t * decay));
    float body =
        lp2.run(n.next(), cutoff * 0.25f, rate) * static_cast<float>(std::exp(-t * decay * 0.45));
    return crack * 1.2f + body * 0.8f + 0.9f * th.run(t, rate, boomHz * 2, boomHz, 40, boomDecay);
  });
}

}  // namespace

std::vector<float> synthesize(const std::string& clip, int rate) {
  std::vector<float> s;
  // Seeding from the name gives a clip the same noise on repeated calls in one run; the hash value
  // itself depends on the standard library.
  auto seed = static_cast<std::uint32_t>(std::hash<std::string>{}(clip));
  Noise n(seed);
  OnePole lp, hp;
  Thump th;
  if (clip == "punch") {
    s = render(0.16, rate, [&](double t, int) {
      return th.run(t, rate, 190, 60, 35, 28) +
             0.6f * lp.run(n.next(), 1800, rate) * static_cast<float>(std::exp(-t * 55));
    });
  } else if (clip == "hit") {
    s = render(0.24, rate, [&](double t, int) {
      // Drawn once and kept: subtracting the low-pass leaves the highs only if both use the same
      // number.
      float x = n.next();
      float crack = (x - lp.run(x, 1200, rate)) * static_cast<float>(std::exp(-t * 45));
      return th.run(t, rate, 150, 50, 25, 16) + 0.7f * crack +
             0.25f * square(t * 95) * static_cast<float>(std::exp(-t * 30));
    });
  } else if (clip == "jump") {
    double ph = 0;
    s = render(0.18, rate, [&](double t, int) {
      // Rises from 280 Hz to 2.3 times that, 644 Hz, at the end.
      ph += (280 * std::pow(2.3, t / 0.18)) / rate;
      return square(ph, 0.25) * static_cast<float>(1 - t / 0.18) * 0.6f;
    });
  } else if (clip == "land") {
    s = render(0.14, rate, [&](double t, int) {
      return lp.run(n.next(), 420, rate) * 2.5f * static_cast<float>(std::exp(-t * 32)) +
             0.6f * th.run(t, rate, 90, 50, 30, 28);
    });
  } else if (clip == "dash") {
    s = render(0.34, rate, [&](double t, int) {
      // Half a sine over the clip: the cutoff goes from 600 up to 3600 at 0.17 s and back, and the
      // volume follows the same curve.
      float cut = static_cast<float>(600 + 3000 * std::sin(kTau * 0.5 * t / 0.34));
      return lp.run(n.next(), cut, rate) * static_cast<float>(std::sin(kTau * 0.5 * t / 0.34));
    });
  } else if (clip == "tick") {
    s = render(0.08, rate, [&](double t, int) {
      return static_cast<float>(std::sin(kTau * 1250 * t) * std::exp(-t * 55));
    });
  } else if (clip == "click") {
    s = render(0.05, rate, [&](double t, int) {
      return static_cast<float>(std::sin(kTau * 1800 * t) * std::exp(-t * 90)) +
             0.2f * n.next() * static_cast<float>(std::exp(-t * 400));
    });
  } else if (clip == "fight") {
    s = render(1.0, rate, [&](double t, int) {
      float chord = 0;
      // After 0.12 s all four notes jump up by 7 together.
      for (int note : {60, 64, 67, 72}) chord += saw(t * noteHz(note + (t > 0.12 ? 7 : 0)));
      float env = static_cast<float>(std::exp(-t * 3.0));
      return lp.run(chord * 0.25f, 3500, rate) * env +
             0.35f * n.next() * static_cast<float>(std::exp(-t * 5)) +
             th.run(t, rate, 160, 45, 25, 8);
    });
  } else if (clip == "win" || clip == "lose") {
    bool win = clip == "win";
    const int notes[4] = {win ? 72 : 67, win ? 76 : 66, win ? 79 : 65, win ? 84 : 64};
    const double starts[4] = {0, 0.14, 0.28, 0.44};
    s = render(1.5, rate, [&](double t, int) {
      float v = 0;
      for (int k = 0; k < 4; ++k) {
        // Time since this note began; a negative value means it has yet to start.
        double u = t - starts[k];
        if (u < 0) continue;
        // The last note is held for 1 s from 0.44, so its quick release starts at 1.44, just
        // before the clip ends at 1.5.
        double len = k == 3 ? 1.0 : 0.16;
        double env = std::min(1.0, u / 0.01) * (u < len ? std::exp(-u * (k == 3 ? 2.0 : 6.0))
                                                        : std::exp(-len * 2 - (u - len) * 30));
        double vib = win ? 0 : 0.006 * std::sin(kTau * 5 * u);
        v += static_cast<float>(env) * (0.6f * (win ? square(u * noteHz(notes[k]) * (1 + vib), 0.25)
                                                    : tri(u * noteHz(notes[k]) * (1 + vib))) +
                                        0.4f * tri(u * noteHz(notes[k] - 12)));
      }
      return v;
    });
  } else if (clip == "pickup" || clip == "coin") {
    bool coin = clip == "coin";
    double f1 = coin ? 988 : 659, f2 = coin ? 1319 : 988;
    s = render(coin ? 0.4 : 0.28, rate, [&](double t, int) {
      double f = t < 0.07 ? f1 : f2;
      // Restarting the clock strikes the envelope again for the second note: a coin at t = 0.1 has
      // u = 0.03 and a level of about 0.81.
      double u = t < 0.07 ? t : t - 0.07;
      return square(t * f, 0.5) * static_cast<float>(std::exp(-u * (coin ? 7 : 12))) * 0.5f;
    });
  } else if (clip == "buy") {
    // The till: two bright rising notes and a shimmer.
    s = render(0.45, rate, [&](double t, int) {
      double f = t < 0.08 ? 1175 : 1760;
      double u = t < 0.08 ? t : t - 0.08;
      float bell = square(t * f, 0.25) * static_cast<float>(std::exp(-u * 9)) * 0.45f;
      float shimmer = static_cast<float>(std::sin(kTau * 3520 * t) * std::exp(-t * 7)) * 0.2f;
      // The comparison becomes 0 or 1, muting the shimmer during the first note. Its decay still
      // counts from the clip's start.
      return bell + shimmer * static_cast<float>(t > 0.08);
    });
  } else if (clip == "error") {
    // Two short low buzzes, the second lower: not enough coins.
    s = render(0.32, rate, [&](double t, int) {
      double u = t < 0.14 ? t : t - 0.17;
      // u is negative in the gap from 0.14 to 0.17 s. Past 0.14 the release factor below would
      // turn negative, so the tail is cut to silence.
      if (u < 0 || u > 0.14) return 0.0f;
      double f = t < 0.14 ? 220 : 165;
      float env = static_cast<float>(std::min(1.0, u / 0.01) * std::min(1.0, (0.14 - u) / 0.03));
      return lp.run(saw(t * f), 1600, rate) * env * 0.7f;
    });
  } else if (clip == "shot_pistol") {
    // After the rate come length, noise cutoff, noise decay, thump pitch and thump decay.
    s = gunshot(rate, 0.28, 3200, 26, 70, 24, seed);
  } else if (clip == "shot_smg" || clip == "shot_uzi") {
    // Both names share these numbers, but each seeds the noise with its own name.
    s = gunshot(rate, 0.14, 4200, 45, 90, 40, seed);
  } else if (clip == "shot_sniper") {
    s = gunshot(rate, 0.7, 5200, 18, 45, 6, seed);
  } else if (clip == "shot_shotgun") {
    s = gunshot(rate, 0.5, 1800, 10, 50, 8, seed);
  } else if (clip == "shot_ak") {
    s = gunshot(rate, 0.2, 3600, 32, 65, 28, seed);
  } else if (clip == "shot_minigun") {
    s = gunshot(rate, 0.08, 4800, 60, 100, 60, seed);
  } else if (clip == "rpg_launch") {
    s = render(0.8, rate, [&](double t, int) {
      // The cutoff opens from 300 to 2800 over half a second, then stays there.
      float cut = static_cast<float>(300 + 2500 * std::min(1.0, t / 0.5));
      return lp.run(n.next(), cut, rate) *
                 static_cast<float>(std::min(1.0, t / 0.05) * std::exp(-t * 2.5)) +
             th.run(t, rate, 120, 40, 20, 14);
    });
  } else if (clip == "explosion") {
    // A second pole at the same cutoff, for a steeper cut than lp gives alone.
    OnePole lp2;
    s = render(1.5, rate, [&](double t, int) {
      float cut = static_cast<float>(180 + 2200 * std::exp(-t * 4));
      float rumble = lp2.run(lp.run(n.next(), cut, rate), cut, rate) * 3.0f;
      // A draw above 0.96 lets the next draw through as a pop, so the count of numbers used varies
      // by sample.
      float crackle = (n.next() > 0.96f ? n.next() : 0.0f) * static_cast<float>(std::exp(-t * 6));
      return (rumble + crackle) * static_cast<float>(std::exp(-t * 2.6)) +
             0.9f * th.run(t, rate, 70, 28, 6, 3.5);
    });
  } else if (clip == "flame") {
    s = render(0.6, rate, [&](double t, int) {
      float x = lp.run(n.next(), 1400, rate);
      // hp is run as a low-pass too; taking its output away leaves roughly the band from 350 to
      // 1400 Hz.
      float band = x - hp.run(x, 350, rate);
      // Swings between 0.4 and 1.0.
      float flicker =
          0.7f + 0.3f * static_cast<float>(std::sin(kTau * 13 * t) * std::sin(kTau * 7 * t));
      return band * 2.0f * flicker *
             static_cast<float>(std::min(1.0, t / 0.05) * std::min(1.0, (0.6 - t) / 0.15));
    });
  } else if (clip == "burn") {
    // A short crackle for each burst of a flame gun: many overlap while it burns.
    s = render(0.22, rate, [&](double t, int) {
      float x = lp.run(n.next(), 2200, rate);
      float band = x - hp.run(x, 500, rate);
      return band * 1.2f *
             static_cast<float>(std::min(1.0, t / 0.02) * std::min(1.0, (0.22 - t) / 0.12));
    });
  } else if (clip == "saw") {
    s = render(0.7, rate, [&](double t, int) {
      float trem = 0.75f + 0.25f * static_cast<float>(std::sin(kTau * 28 * t));
      // 423 is 3 Hz off twice 210, so the two saws beat slowly against each other.
      float v = saw(t * 210) * 0.5f + saw(t * 423) * 0.3f + 0.15f * n.next();
      return lp.run(v, 3000, rate) * trem *
             static_cast<float>(std::min(1.0, t / 0.03) * std::min(1.0, (0.7 - t) / 0.1));
    });
  } else if (clip == "death") {
    double ph = 0;
    s = render(0.9, rate, [&](double t, int) {
      // Falls two octaves, 440 to 110 Hz, with a 3% wobble nine times a second.
      double f = 440 * std::pow(0.25, t / 0.9) * (1 + 0.03 * std::sin(kTau * 9 * t));
      ph += f / rate;
      return lp.run(square(ph, 0.5), 2200, rate) * static_cast<float>(1 - t / 0.9) * 0.7f +
             0.2f * lp.run(n.next(), 500, rate) * static_cast<float>(std::exp(-t * 8));
    });
  } else if (clip == "ball") {
    // A ball caught: a quick rising arpeggio of bells.
    constexpr double kNotes[] = {784, 988, 1175, 1568};
    s = render(0.6, rate, [&](double t, int) {
      float v = 0;
      for (int k = 0; k < 4; ++k) {
        // Notes start 0.055 s apart and ring on over one another; the fourth enters at 0.165 s.
        double u = t - 0.055 * k;
        if (u < 0) continue;
        v += static_cast<float>(std::sin(kTau * kNotes[k] * u) * std::exp(-u * 9)) * 0.5f +
             square(u * kNotes[k] * 2, 0.25) * static_cast<float>(std::exp(-u * 20)) * 0.12f;
      }
      return v;
    });
  } else if (clip == "heal") {
    // The regeneration's pulse: a soft swell rising an octave, with a shimmer on top.
    double ph = 0;
    s = render(0.9, rate, [&](double t, int) {
      double f = 392 * std::pow(2.0, t / 0.9);
      ph += f / rate;
      // Half a sine, so the swell starts and ends near silence.
      float env = static_cast<float>(std::sin(3.14159 * t / 0.9));
      float shimmer = static_cast<float>(std::sin(kTau * 4 * f * t) * 0.15 *
                                         (0.5 + 0.5 * std::sin(kTau * 12 * t)));
      return (tri(ph) * 0.6f + shimmer) * env;
    });
  } else {
    s = render(0.1, rate,
               [&](double t, int) { return tri(t * 660) * static_cast<float>(std::exp(-t * 30)); });
  }
  // Every recipe passes through here, so a new branch needs no level matching of its own.
  normalize(s, 0.85f);
  return s;
}

}  // namespace brawl::fe
