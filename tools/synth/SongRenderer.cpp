#include "SongRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "BassSynth.h"
#include "BellSynth.h"
#include "Chorus.h"
#include "DrumKit.h"
#include "LeadSynth.h"
#include "Limiter.h"
#include "Noise.h"
#include "OnePole.h"
#include "PadSynth.h"
#include "PingPongDelay.h"
#include "Reverb.h"
#include "StabSynth.h"
#include "StereoBuffer.h"

namespace synth {

namespace {

constexpr int kPasses = 3;
constexpr int kKeptPass = 1;
constexpr double kSeamCheckSeconds = 2.0;
constexpr double kDriveDb = 3.0;  // how far the mix is pushed into the limiter

// Balance is set by loudness over the kept pass, not by hand-tuned gains:
// each part is brought to its level in dBFS RMS before the effects.
struct Part {
  const char* name;
  double rmsDb;
  double reverbSend;
  double delaySend;
};
constexpr Part kKick{"kick", -20.0, 0.0, 0.0};
constexpr Part kBass{"bass", -21.0, 0.0, 0.0};
constexpr Part kLead{"lead", -19.0, 0.22, 0.28};
constexpr Part kArp{"arp", -31.0, 0.3, 0.35};
constexpr Part kPad{"pad", -26.0, 0.35, 0.0};
constexpr Part kStab{"stab", -29.0, 0.3, 0.2};
constexpr Part kPerc{"perc", -25.0, 0.18, 0.0};
constexpr double kReverbReturn = 0.5;
constexpr double kDelayReturn = 0.45;
constexpr double kDelayIntoReverb = 0.3;

std::uint32_t seedFor(int part, std::size_t index) {
  return static_cast<std::uint32_t>(part) * 7919u + static_cast<std::uint32_t>(index) * 104729u + 17u;
}

double rmsDb(const StereoBuffer& b, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t n = from; n < to; ++n) sum += 0.5 * (b.left(n) * b.left(n) + b.right(n) * b.right(n));
  const double rms = std::sqrt(sum / static_cast<double>(to - from));
  return rms > 0.0 ? 20.0 * std::log10(rms) : -200.0;
}

}  // namespace

SongRenderer::SongRenderer(Score score)
    : score_(std::move(score)), tempo_(kSampleRate, Score::kBpm, Score::kSwing, Score::kSteps) {}

SongRenderer::Rendered SongRenderer::render() const {
  const std::size_t loop = tempo_.loopFrames();
  const auto seamFrames = static_cast<std::size_t>(kSeamCheckSeconds * kSampleRate);
  const std::size_t total = (kPasses - 1) * loop + seamFrames;
  const std::size_t keptFrom = kKeptPass * loop;
  const std::size_t keptTo = keptFrom + loop;

  // Plays every note of a part on every pass. Seeds depend on the note, not
  // the pass, so all passes sound alike to the sample.
  const auto playNotes = [&](const std::vector<Note>& notes, int partId, double legato,
                             const std::function<void(const Voice&, StereoBuffer&)>& play) {
    StereoBuffer out(total);
    for (int pass = 0; pass < kPasses; ++pass) {
      const double base = static_cast<double>(pass) * static_cast<double>(loop);
      for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& note = notes[i];
        const double start = tempo_.stepOffset(note.step);
        const double gate = (tempo_.stepOffset(note.step + note.length) - start) * legato;
        play(Voice{base + start, gate, note.pitch, note.velocity, seedFor(partId, i)}, out);
      }
    }
    return out;
  };

  const LeadSynth leadSynth(kSampleRate);
  const PadSynth padSynth(kSampleRate);
  const BassSynth bassSynth(kSampleRate);
  const StabSynth stabSynth(kSampleRate);
  const BellSynth bellSynth(kSampleRate);
  const DrumKit kit(kSampleRate);

  StereoBuffer lead = playNotes(score_.lead, 1, 0.92, [&](const Voice& v, StereoBuffer& o) { leadSynth.play(v, o); });
  StereoBuffer pad = playNotes(score_.pad, 2, 1.0, [&](const Voice& v, StereoBuffer& o) { padSynth.play(v, o); });
  StereoBuffer bass = playNotes(score_.bass, 3, 0.8, [&](const Voice& v, StereoBuffer& o) { bassSynth.play(v, o); });
  StereoBuffer stab = playNotes(score_.stab, 4, 0.5, [&](const Voice& v, StereoBuffer& o) { stabSynth.play(v, o); });
  StereoBuffer arp = playNotes(score_.arp, 6, 0.5, [&](const Voice& v, StereoBuffer& o) { bellSynth.play(v, o); });

  StereoBuffer kick(total);
  StereoBuffer perc(total);
  std::vector<double> kickOnsets;
  for (int pass = 0; pass < kPasses; ++pass) {
    const double base = static_cast<double>(pass) * static_cast<double>(loop);
    for (std::size_t i = 0; i < score_.drums.size(); ++i) {
      const Hit& hit = score_.drums[i];
      const Voice v{base + tempo_.stepOffset(hit.step), 0.0, 0, hit.velocity, seedFor(5, i)};
      if (hit.drum == Drum::Kick) {
        kit.play(hit.drum, v, kick);
        kickOnsets.push_back(v.onset);
        continue;
      }
      // Inside the percussion bus: clap forward, hats and crash behind it.
      const double level = hit.drum == Drum::Clap ? 1.0 : hit.drum == Drum::Crash ? 0.22 : 0.3;
      kit.play(hit.drum, Voice{v.onset, 0.0, 0, v.velocity * level, v.seed}, perc);
    }
  }

  // The kick pushes the bass and chords down for a moment: the pump that
  // makes the groove breathe.
  std::vector<float> duck(total, 1.0f);
  for (double onset : kickOnsets) {
    const VoiceFrames span(onset, 0.35, kSampleRate, total);
    for (std::size_t n = span.first; n < span.end; ++n) {
      const double t = (static_cast<double>(n) - onset) / kSampleRate;
      const double dip = (t < 0.004 ? t / 0.004 : std::exp(-(t - 0.004) / 0.09)) * tailFade(t, 0.35, 0.05);
      duck[n] = std::min(duck[n], static_cast<float>(1.0 - dip));
    }
  }
  const auto applyDuck = [&](StereoBuffer& b, double depth) {
    for (std::size_t n = 0; n < total; ++n) {
      const double g = 1.0 - depth * (1.0 - duck[n]);
      b.left(n) = static_cast<float>(b.left(n) * g);
      b.right(n) = static_cast<float>(b.right(n) * g);
    }
  };
  applyDuck(bass, 0.3);
  applyDuck(pad, 0.45);
  applyDuck(stab, 0.3);

  Chorus(kSampleRate, loop, 0.7).process(pad);

  Report report;
  struct Track {
    const Part& part;
    StereoBuffer& buffer;
  };
  const std::vector<Track> tracks = {{kKick, kick}, {kBass, bass}, {kLead, lead}, {kPad, pad},
                                     {kStab, stab}, {kArp, arp},   {kPerc, perc}};
  StereoBuffer master(total);
  StereoBuffer reverbSend(total);
  StereoBuffer delaySend(total);
  for (const Track& track : tracks) {
    const double level = rmsDb(track.buffer, keptFrom, keptTo);
    track.buffer.scale(std::pow(10.0, (track.part.rmsDb - level) / 20.0));
    report.trackRmsDb.emplace_back(track.part.name, rmsDb(track.buffer, keptFrom, keptTo));
    master.mix(track.buffer, 1.0);
    if (track.part.reverbSend > 0.0) reverbSend.mix(track.buffer, track.part.reverbSend);
    if (track.part.delaySend > 0.0) delaySend.mix(track.buffer, track.part.delaySend);
  }

  // Dotted-eighth echoes: they land on the off-beats the melody leaves open.
  const StereoBuffer echoes = PingPongDelay(kSampleRate, 3.0 * tempo_.stepFrames(), 0.42).process(delaySend);
  reverbSend.mix(echoes, kDelayIntoReverb);
  const StereoBuffer room = Reverb(kSampleRate, 1.7).process(reverbSend);
  master.mix(echoes, kDelayReturn);
  master.mix(room, kReverbReturn);

  // Remove any DC or sub-sonic drift before the limiter.
  OnePole dcL(20.0, kSampleRate);
  OnePole dcR(20.0, kSampleRate);
  for (std::size_t n = 0; n < total; ++n) {
    master.left(n) = static_cast<float>(dcL.high(master.left(n)));
    master.right(n) = static_cast<float>(dcR.high(master.right(n)));
  }

  double seam = 0.0;
  for (std::size_t i = 0; i < seamFrames; ++i) {
    seam = std::max(seam, std::fabs(static_cast<double>(master.left(keptTo + i)) - master.left(keptFrom + i)));
    seam = std::max(seam, std::fabs(static_cast<double>(master.right(keptTo + i)) - master.right(keptFrom + i)));
  }

  StereoBuffer kept(loop);
  double peak = 0.0;
  for (std::size_t n = 0; n < loop; ++n) {
    kept.left(n) = master.left(keptFrom + n);
    kept.right(n) = master.right(keptFrom + n);
    peak =
        std::max({peak, std::fabs(static_cast<double>(kept.left(n))), std::fabs(static_cast<double>(kept.right(n)))});
  }
  const double drive = peak > 0.0 ? kCeiling * std::pow(10.0, kDriveDb / 20.0) / peak : 1.0;
  kept.scale(drive);
  report.seamError = seam * drive;
  const double deepest =
      Limiter(kCeiling, static_cast<std::size_t>(0.002 * kSampleRate), 0.08 * kSampleRate).processLoop(kept);
  report.limiterReductionDb = -20.0 * std::log10(deepest);

  // The limiter shapes the peaks; the level is set afterwards, by loudness,
  // so the music sits behind the effects at the same place every render.
  // Turning down only: a louder target than the limited piece allows would
  // push its peaks back over the ceiling.
  const double limitedDb = rmsDb(kept, 0, loop);
  const double gain = std::min(1.0, std::pow(10.0, (kTargetRmsDb - limitedDb) / 20.0));
  kept.scale(gain);
  report.seamError *= gain;
  report.rmsDb = rmsDb(kept, 0, loop);

  // Triangular dither: the quiet reverb tail fades into noise, not into
  // quantisation grit.
  Noise ditherA(0xD1u);
  Noise ditherB(0x7Eu);
  std::vector<std::int16_t> samples(loop * 2);
  const auto quantise = [&](double x) {
    const double d = 0.5 * (ditherA.next() + ditherB.next());
    const double v = std::round(x * 32767.0 + d);
    return static_cast<std::int16_t>(std::clamp(v, -32767.0, 32767.0));
  };
  for (std::size_t n = 0; n < loop; ++n) {
    samples[2 * n] = quantise(kept.left(n));
    samples[2 * n + 1] = quantise(kept.right(n));
  }
  report.seconds = static_cast<double>(loop) / kSampleRate;
  return {rt::WavData(2, static_cast<int>(kSampleRate), std::move(samples)), report};
}

}  // namespace synth
