#include "frontend/soundtrack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "frontend/dsp.h"

namespace brawl::fe {

namespace {

using dsp::kTau;
using dsp::noteHz;
constexpr double kBpm = 100.0;
constexpr double kBeat = 60.0 / kBpm;
constexpr int kBars = 16;
constexpr double kLoopSeconds = kBars * 4 * kBeat;

// ---- the score: A minor, two eight-bar phrases

struct Chord {
  int bass;                    // MIDI root of the bass line
  std::array<int, 4> voicing;  // 0: no note
};

constexpr Chord kChords[kBars] = {
    {45, {57, 60, 64, 0}},   // Am
    {41, {57, 60, 65, 0}},   // F
    {48, {55, 60, 64, 0}},   // C
    {43, {55, 59, 62, 0}},   // G
    {45, {57, 60, 64, 0}},   // Am
    {41, {57, 60, 65, 0}},   // F
    {38, {57, 62, 65, 0}},   // Dm
    {40, {56, 59, 64, 0}},   // E
    {41, {57, 60, 65, 0}},   // F
    {43, {55, 59, 62, 0}},   // G
    {40, {55, 59, 64, 0}},   // Em
    {45, {57, 60, 64, 0}},   // Am
    {38, {57, 62, 65, 0}},   // Dm
    {41, {57, 60, 65, 0}},   // F
    {40, {56, 59, 64, 0}},   // E
    {40, {56, 59, 62, 64}},  // E7, back to the top
};

struct Note {
  int bar;
  double beat, length;  // in beats
  int midi;
};

// The tune, from the fifth bar on: the first four bars are the groove alone.
// clang-format off
constexpr Note kLead[] = {
    {4, 0, 1, 76}, {4, 1, 0.5, 72}, {4, 1.5, 0.5, 74}, {4, 2, 1.5, 76},
    {5, 0, 0.5, 77}, {5, 0.5, 0.5, 76}, {5, 1, 1, 72}, {5, 2.5, 1.5, 69},
    {6, 0, 1, 74}, {6, 1, 0.5, 77}, {6, 1.5, 0.5, 76}, {6, 2, 1, 74}, {6, 3, 1, 72},
    {7, 0, 1.5, 71}, {7, 1.5, 0.5, 68}, {7, 2, 1, 71}, {7, 3, 1, 76},
    {8, 0, 0.5, 72}, {8, 0.5, 1, 77}, {8, 1.5, 0.5, 76}, {8, 2, 1, 72}, {8, 3, 1, 69},
    {9, 0, 0.5, 71}, {9, 0.5, 1, 74}, {9, 1.5, 1.5, 79}, {9, 3, 0.5, 77}, {9, 3.5, 0.5, 76},
    {10, 0, 1.5, 76}, {10, 1.5, 0.5, 74}, {10, 2, 2, 71},
    {11, 0, 0.5, 72}, {11, 0.5, 0.5, 71}, {11, 1, 2, 69}, {11, 3.5, 0.5, 76},
    {12, 0, 1, 77}, {12, 1, 0.5, 76}, {12, 1.5, 0.5, 74}, {12, 2, 1, 69}, {12, 3, 1, 74},
    {13, 0, 1, 72}, {13, 1, 1, 69}, {13, 2, 0.5, 72}, {13, 2.5, 1.5, 77},
    {14, 0, 1.5, 76}, {14, 1.5, 0.5, 74}, {14, 2, 1, 71}, {14, 3, 1, 68},
    {15, 0, 2, 71},
};
// clang-format on

// ---- a stereo buffer whose end wraps to its start

// Equal-power pan, -1 left to 1 right.
struct Pan {
  float l, r;
  explicit Pan(float pan)
      : l(static_cast<float>(std::cos((pan + 1.0) * kTau / 8.0))),
        r(static_cast<float>(std::sin((pan + 1.0) * kTau / 8.0))) {}
};

struct Track {
  std::vector<float> l, r;
  std::size_t n;
  int rate;
  // Only the sides asked for are held; the others take nothing added to them.
  Track(std::size_t frames, int rate_, bool left = true, bool right = true)
      : l(left ? frames : 0, 0.0f), r(right ? frames : 0, 0.0f), n(frames), rate(rate_) {}
  // Gives back its memory once it has been used.
  void release() {
    std::vector<float>().swap(l);
    std::vector<float>().swap(r);
  }
  std::size_t at(double seconds) const {
    return static_cast<std::size_t>(std::llround(seconds * rate)) % n;
  }
  // `i` is below two loops: no note is longer than the loop.
  void add(std::size_t i, float v, Pan pan) {
    if (i >= n) i -= n;
    if (!l.empty()) l[i] += v * pan.l;
    if (!r.empty()) r[i] += v * pan.r;
  }
};

double barStart(int bar) { return bar * 4 * kBeat; }

// Two-pole state-variable low-pass at a fixed cutoff. The cutoff is held
// below a sixth of the rate, where this filter stays stable.
struct LowPass {
  float f, q, low = 0, band = 0;
  LowPass(float cutoff, float q_, int rate)
      : f(2.0f * static_cast<float>(std::sin(kTau / 2 * std::min(1.0f / 6.5f, cutoff / rate)))),
        q(q_) {}
  float run(float x) {
    low += f * band;
    float high = x - low - q * band;
    band += f * high;
    return low;
  }
};

// A sine by rotation: no trigonometry per sample.
struct Sine {
  float c, s, x = 1.0f, y = 0.0f;
  Sine(double hz, int rate, double phase = 0.0)
      : c(static_cast<float>(std::cos(kTau * hz / rate))),
        s(static_cast<float>(std::sin(kTau * hz / rate))),
        x(static_cast<float>(std::cos(kTau * phase))),
        y(static_cast<float>(std::sin(kTau * phase))) {}
  float next() {
    float v = y;
    float nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
    return v;
  }
};

// Attack, hold for `length`, then an exponential release, one sample at a time.
struct Envelope {
  double attack, length;
  float release;  // factor per sample
  float level = 0.0f;
  double t = 0.0, dt;
  Envelope(double attack_, double length_, double releaseSeconds, int rate)
      : attack(attack_),
        length(length_),
        release(static_cast<float>(std::exp(-1.0 / (releaseSeconds * rate)))),
        dt(1.0 / rate) {}
  float next() {
    if (t < attack)
      level = static_cast<float>(t / attack);
    else if (t < length)
      level = 1.0f;
    else
      level *= release;
    t += dt;
    return level;
  }
};

// A decay that falls by e every `seconds`.
struct Decay {
  float k, level = 1.0f;
  Decay(double seconds, int rate) : k(static_cast<float>(std::exp(-1.0 / (seconds * rate)))) {}
  float next() {
    float v = level;
    level *= k;
    return v;
  }
};

// The drums' noise: the same hiss in every run.
struct Noise : dsp::Noise {
  Noise() : dsp::Noise(0x9E3779B9u) {}
};

// ---- instruments; each writes one note into the dry track and a send

struct Mix {
  Track dry, reverb, echo;
  void out(std::size_t i, float v, Pan pan, float toReverb, float toEcho) {
    dry.add(i, v, pan);
    if (toReverb > 0) reverb.add(i, v * toReverb, pan);
    if (toEcho > 0) echo.add(i, v * toEcho, pan);
  }
};

void kick(Mix& m, double start, float vol) {
  std::size_t s0 = m.dry.at(start);
  int rate = m.dry.rate;
  double phase = 0;
  Decay body(0.11, rate), sweep(0.036, rate), click(0.0056, rate);
  const Pan centre(0.0f);
  for (int i = 0; i < rate * 0.35; ++i) {
    phase += (45.0 + 75.0 * sweep.next()) / rate;
    float onset = std::min(1.0f, static_cast<float>(i) / (0.0005f * rate));
    float v =
        static_cast<float>(std::sin(kTau * phase)) * body.next() + 0.25f * onset * click.next();
    m.out(s0 + i, v * vol, centre, 0.0f, 0.0f);
  }
}

void snare(Mix& m, Noise& noise, double start, float vol) {
  std::size_t s0 = m.dry.at(start);
  int rate = m.dry.rate;
  LowPass lp(1800.0f, 1.0f, rate);
  Sine tone(190.0, rate);
  Decay rattle(0.0625, rate), thud(0.033, rate);
  const Pan pan(0.1f);
  for (int i = 0; i < rate * 0.3; ++i) {
    float x = noise.next();
    float v = (x - lp.run(x)) * rattle.next() * 0.8f + tone.next() * thud.next() * 0.5f;
    m.out(s0 + i, v * vol, pan, 0.35f, 0.0f);
  }
}

void hat(Mix& m, Noise& noise, double start, float vol, double decaySeconds) {
  std::size_t s0 = m.dry.at(start);
  int rate = m.dry.rate;
  LowPass lp(7000.0f, 1.0f, rate);
  Decay decay(decaySeconds, rate);
  const Pan pan(0.3f);
  for (int i = 0; i < rate * std::min(0.25, decaySeconds * 6); ++i) {
    float x = noise.next();
    m.out(s0 + i, (x - lp.run(x)) * decay.next() * vol, pan, 0.1f, 0.0f);
  }
}

float triangle(double phase) {
  double p = phase - std::floor(phase);
  return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}

void bass(Mix& m, double start, double length, int midi, float vol, float cutoff) {
  std::size_t s0 = m.dry.at(start);
  int rate = m.dry.rate;
  double hz = noteHz(midi), phase = 0;
  Sine fundamental(hz, rate), sub(hz / 2, rate);
  LowPass lp(cutoff, 0.9f, rate);
  Envelope env(0.006, length, 0.04, rate);
  const Pan centre(0.0f);
  int frames = static_cast<int>((length + 0.12) * rate);
  for (int i = 0; i < frames; ++i) {
    phase += hz / rate;
    float v = fundamental.next() * 0.7f + triangle(phase) * 0.35f + sub.next() * 0.25f;
    m.out(s0 + i, lp.run(v) * env.next() * vol, centre, 0.0f, 0.0f);
  }
}

// Electric-piano stab: a sine with a decaying sine modulator.
void keys(Mix& m, double start, double length, int midi, float vol, Pan pan) {
  std::size_t s0 = m.dry.at(start);
  int rate = m.dry.rate;
  double hz = noteHz(midi), phase = 0;
  Sine modulator(hz, rate);
  Envelope env(0.004, length, 0.16, rate);
  Decay index(1.0 / 7.0, rate), fade(1.0 / 1.2, rate);
  int frames = static_cast<int>((length + 0.5) * rate);
  for (int i = 0; i < frames; ++i) {
    phase += hz / rate;
    float v = static_cast<float>(std::sin(kTau * phase + 1.6f * index.next() * modulator.next()));
    m.out(s0 + i, v * env.next() * fade.next() * vol, pan, 0.3f, 0.0f);
  }
}

// Warm pad: three detuned saws through a low-pass, slow in and out.
void pad(Mix& m, double start, double length, int midi, float vol, float cutoff) {
  std::size_t s0 = m.dry.at(start);
  int rate = m.dry.rate;
  const double detune[3] = {-0.09, 0.0, 0.11};  // semitones
  const Pan pans[3] = {Pan(-0.6f), Pan(0.0f), Pan(0.6f)};
  int frames = static_cast<int>((length + 0.9) * rate);
  for (int k = 0; k < 3; ++k) {
    double step = noteHz(midi + detune[k]) / rate, phase = 0.31 * k;
    LowPass lp(cutoff, 1.2f, rate);
    Envelope env(0.35, length, 0.3, rate);
    for (int i = 0; i < frames; ++i) {
      phase += step;
      if (phase >= 1.0) phase -= 1.0;
      auto saw = static_cast<float>(2.0 * phase - 1.0);
      m.out(s0 + i, lp.run(saw) * env.next() * vol, pans[k], 0.45f, 0.0f);
    }
  }
}

// Soft lead: a narrow pulse blended with a sine, vibrato once a note settles.
void lead(Mix& m, double start, double length, int midi, float vol) {
  std::size_t s0 = m.dry.at(start);
  int rate = m.dry.rate;
  double hz = noteHz(midi), phase = 0;
  LowPass lp(2600.0f, 1.0f, rate);
  Envelope env(0.012, length * 0.92, 0.09, rate);
  Sine wobble(5.2, rate);
  const Pan pan(-0.15f);
  int frames = static_cast<int>((length + 0.25) * rate);
  for (int i = 0; i < frames; ++i) {
    double t = static_cast<double>(i) / rate;
    double depth = t > 0.18 ? 0.004 * std::min(1.0, (t - 0.18) * 4) : 0.0;
    phase += hz * (1 + depth * wobble.next()) / rate;
    if (phase >= 1.0) phase -= 1.0;
    float v = (phase < 0.3 ? 0.6f : -0.6f) + static_cast<float>(std::sin(kTau * phase)) * 0.6f;
    m.out(s0 + i, lp.run(v) * env.next() * vol, pan, 0.35f, 0.3f);
  }
}

void pluck(Mix& m, double start, int midi, float vol, Pan pan) {
  std::size_t s0 = m.dry.at(start);
  int rate = m.dry.rate;
  double hz = noteHz(midi), phase = 0;
  Sine octave(2 * hz, rate);
  Decay decay(1.0 / 11.0, rate);
  int frames = static_cast<int>(0.35 * rate);
  for (int i = 0; i < frames; ++i) {
    phase += hz / rate;
    float attack = std::min(1.0f, static_cast<float>(i) / (0.003f * rate));
    float v = (triangle(phase) * 0.7f + octave.next() * 0.3f) * attack * decay.next();
    m.out(s0 + i, v * vol, pan, 0.4f, 0.45f);
  }
}

// ---- effects on the sends, run twice round the loop so their tails wrap

void reverb(Track& send, Track& dry, float wet) {
  const int combLen[4] = {1116, 1188, 1277, 1356};
  const int allLen[2] = {556, 441};
  double k = send.rate / 44100.0;
  for (int side = 0; side < 2; ++side) {
    std::vector<float>& in = side ? send.r : send.l;
    std::vector<float>& out = side ? dry.r : dry.l;
    if (in.empty() || out.empty()) continue;
    std::vector<std::vector<float>> combs, alls;
    for (int c : combLen) combs.emplace_back(static_cast<std::size_t>((c + 23 * side) * k), 0.0f);
    for (int a : allLen) alls.emplace_back(static_cast<std::size_t>((a + 23 * side) * k), 0.0f);
    std::vector<std::size_t> ci(4, 0), ai(2, 0);
    std::vector<float> damp(4, 0.0f);
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < send.n; ++i) {
        float x = in[i] * 0.3f, acc = 0;
        for (int c = 0; c < 4; ++c) {
          float y = combs[c][ci[c]];
          damp[c] = y * 0.7f + damp[c] * 0.3f;
          combs[c][ci[c]] = x + damp[c] * 0.8f;
          if (++ci[c] == combs[c].size()) ci[c] = 0;
          acc += y;
        }
        for (int a = 0; a < 2; ++a) {
          float b = alls[a][ai[a]];
          alls[a][ai[a]] = acc + b * 0.5f;
          acc = b - acc;
          if (++ai[a] == alls[a].size()) ai[a] = 0;
        }
        if (pass == 1) out[i] += acc * wet;
      }
    }
  }
}

// A dotted-eighth echo, crossing from side to side; the send becomes what
// the echo adds to the dry track.
void echo(Track& send, float wet) {
  auto delay = static_cast<std::size_t>(0.75 * kBeat * send.rate);
  std::vector<float> dl(delay, 0.0f), dr(delay, 0.0f);
  std::size_t j = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < send.n; ++i) {
      float yl = dl[j], yr = dr[j];
      dl[j] = send.l[i] + yr * 0.38f;
      dr[j] = send.r[i] + yl * 0.38f;
      if (++j == delay) j = 0;
      if (pass == 1) {
        send.l[i] = yl * wet;
        send.r[i] = yr * wet;
      }
    }
  }
}

// ---- the two arrangements

// The loop mixed, and the gain that brings it to its level.
struct Mixed {
  Track dry;
  float gain;
};

// The score played into `m`; with `echoed` only the instruments that send
// to the echo (the arpeggio and the tune).
void play(Mix& m, bool full, bool echoed = false) {
  Noise noise;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& ch = kChords[bar];
    double t0 = barStart(bar);
    auto beat = [&](double b) { return t0 + b * kBeat; };
    // Pad under everything; brighter in the break, where it carries the music.
    if (!echoed)
      for (int note : ch.voicing)
        if (note) pad(m, t0, 4 * kBeat, note, full ? 0.028f : 0.05f, full ? 900.0f : 1500.0f);
    // Arpeggio: the whole break, the second phrase of the full band.
    if (!full || bar >= 8) {
      static const int order[8] = {0, 1, 2, 1, 3, 2, 1, 2};
      for (int s = 0; s < 16; ++s) {
        int note = ch.voicing[order[s % 8] % 3] + 12 + (order[s % 8] == 3 ? 12 : 0);
        float accent = s % 4 == 0 ? 1.0f : 0.7f;
        pluck(m, beat(s * 0.25), note, (full ? 0.05f : 0.075f) * accent,
              Pan(s % 2 ? 0.45f : -0.45f));
      }
    }
    if (echoed) continue;
    if (full) {
      // Drums.
      kick(m, beat(0), 0.9f);
      kick(m, beat(2), 0.85f);
      if (bar % 2 == 1) kick(m, beat(2.75), 0.5f);
      snare(m, noise, beat(1), 0.32f);
      snare(m, noise, beat(3), 0.34f);
      if (bar == 7 || bar == 15)
        for (int k = 0; k < 3; ++k) snare(m, noise, beat(3.25 + 0.25 * k), 0.12f + 0.06f * k);
      for (int e = 0; e < 8; ++e) {
        bool off = e % 2 == 1;
        double swing = off ? 0.06 : 0.0;
        bool open = e == 7 && bar % 4 == 3;
        hat(m, noise, beat(e * 0.5 + swing), off ? 0.1f : 0.065f, open ? 0.11 : 0.026);
      }
      // Bass: root, a push before the third beat, fifth and octave to lead on.
      bass(m, beat(0), 0.75 * kBeat, ch.bass, 0.42f, 700.0f);
      bass(m, beat(1.5), 0.4 * kBeat, ch.bass, 0.32f, 700.0f);
      bass(m, beat(2), 0.75 * kBeat, ch.bass, 0.4f, 700.0f);
      bass(m, beat(3), 0.4 * kBeat, ch.bass + 7, 0.3f, 700.0f);
      bass(m, beat(3.5), 0.4 * kBeat, ch.bass + 12, 0.28f, 700.0f);
      // Keys on the first beat and the offbeats.
      for (int note : ch.voicing) {
        if (!note) continue;
        keys(m, beat(0), 1.2 * kBeat, note, 0.055f, Pan(-0.25f));
        keys(m, beat(1.5), 0.35 * kBeat, note, 0.035f, Pan(-0.25f));
        keys(m, beat(2.5), 1.2 * kBeat, note, 0.045f, Pan(-0.25f));
      }
    } else {
      // The break: a heartbeat kick, long bass notes, a quiet shaker.
      kick(m, beat(0), 0.55f);
      bass(m, beat(0), 3.6 * kBeat, ch.bass, 0.3f, 400.0f);
      for (int e = 0; e < 8; ++e) hat(m, noise, beat(e * 0.5 + 0.25), 0.04f, 0.033);
    }
  }
  if (full)
    for (const Note& note : kLead)
      lead(m, barStart(note.bar) + note.beat * kBeat, note.length * kBeat, note.midi, 0.19f);
}

Mixed render(bool full, int rate) {
  auto n = static_cast<std::size_t>(std::llround(kLoopSeconds * rate));
  // The score is played three times, for the echo's send and then for each
  // side's dry track and reverb send, so that only a few tracks are held at
  // once; each sample comes out as from one pass with all of them.
  Mix sends{Track(n, rate, false, false), Track(n, rate, false, false), Track(n, rate)};
  play(sends, full, true);
  echo(sends.echo, 0.3f);
  Track dry(n, rate, false, false);
  for (int side = 0; side < 2; ++side) {
    Mix m{Track(n, rate, side == 0, side == 1), Track(n, rate, side == 0, side == 1),
          Track(n, rate, false, false)};
    play(m, full);
    reverb(m.reverb, m.dry, 0.55f);
    m.reverb.release();
    std::vector<float>& out = side ? m.dry.r : m.dry.l;
    std::vector<float>& echoes = side ? sends.echo.r : sends.echo.l;
    for (std::size_t i = 0; i < n; ++i) out[i] += echoes[i];
    std::vector<float>().swap(echoes);
    (side ? dry.r : dry.l) = std::move(out);
  }

  // Level: a steady loudness for both arrangements.
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += dry.l[i] * dry.l[i] + dry.r[i] * dry.r[i];
  double rms = std::sqrt(sum / (2.0 * static_cast<double>(n)));
  return {std::move(dry), static_cast<float>(rms > 1e-9 ? 0.16 / rms : 1.0)};
}

// Interleaved, levelled with a soft ceiling for peaks.
std::vector<float> interleave(const Mixed& m) {
  std::vector<float> out(2 * m.dry.n);
  for (std::size_t i = 0; i < m.dry.n; ++i) {
    out[2 * i] = std::tanh(m.dry.l[i] * m.gain * 1.2f) / 1.2f;
    out[2 * i + 1] = std::tanh(m.dry.r[i] * m.gain * 1.2f) / 1.2f;
  }
  return out;
}

}  // namespace

std::vector<float> composeMusic(const std::string& clip, int rate) {
  return interleave(render(clip != "music_break", rate));
}

}  // namespace brawl::fe
