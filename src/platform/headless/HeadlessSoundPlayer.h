#pragma once

#include <map>
#include <string>

#include "headless/HarnessOutput.h"
#include "runtime/SoundPlayer.h"

namespace platform {

// Reports playbacks as `sound` lines. It remembers which sound each channel
// plays, since a stop names only the channel.
class HeadlessSoundPlayer : public rt::SoundPlayer {
 public:
  explicit HeadlessSoundPlayer(HarnessOutput& output) : output_(output) {}
  rt::ChannelId start(const std::string& sound, double positionMs, int loops) override;
  void stop(rt::ChannelId channel) override;
  // Playbacks of `sound` started and not stopped.
  std::size_t playing(const std::string& sound) const;

 private:
  HarnessOutput& output_;
  rt::ChannelId next_ = 1;
  std::map<rt::ChannelId, std::string> playing_;
};

}  // namespace platform
