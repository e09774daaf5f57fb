// The one WAV parser of the loader and the front ends.
#include <cstdint>
#include <cstdlib>

#include "runtime/WavData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // Each input is parsed under both policies, and a refusal under one still lets the other run.
  for (auto partial : {rt::PartialFrame::Drop, rt::PartialFrame::Refuse}) {
    auto wav = rt::WavData::parse(std::span<const std::uint8_t>(data, size), "x.wav", partial);
    if (!wav) continue;
    if (wav->channels() < 1 || wav->channels() > 2 || wav->sampleRate() < 8000 || wav->sampleRate() > 192000)
      std::abort();
    // Samples count every channel: 100 stereo frames must hold 200 samples.
    if (wav->samples().size() != wav->frames() * static_cast<size_t>(wav->channels())) std::abort();
  }
  return 0;
}
