#pragma once

#include <cstdint>
#include <string>

namespace rt {

using ChannelId = std::uint64_t;

// Plays library sounds. A loop count of N plays the piece N times in all
// (at least once), one pass straight after the other.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  virtual ChannelId start(const std::string& sound, double positionMs, int loops) = 0;
  virtual void stop(ChannelId channel) = 0;
};

}  // namespace rt
