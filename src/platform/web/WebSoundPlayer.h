#pragma once

#include "runtime/SoundPlayer.h"

namespace web {

// Plays library sounds through the page's Web Audio graph, where the
// decoded sounds already wait: a start never waits for the network.
class WebSoundPlayer : public rt::SoundPlayer {
 public:
  rt::ChannelId start(const std::string& sound, double positionMs, int loops) override;
  void stop(rt::ChannelId channel) override;
};

}  // namespace web
