#pragma once

#include <memory>
#include <string>

#include "runtime/SoundChannel.h"
#include "runtime/SoundPlayer.h"

namespace rt {

// A library sound, played through the front end's player of the runtime
// that made it.
class Sound {
 public:
  Sound(std::shared_ptr<SoundPlayer> player, std::string name) : player_(std::move(player)), name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  SoundChannel play(double positionMs, int loops) {
    if (!player_) return {};
    return SoundChannel(player_, player_->start(name_, positionMs, loops));
  }

 private:
  std::shared_ptr<SoundPlayer> player_;
  std::string name_;
};

}  // namespace rt
