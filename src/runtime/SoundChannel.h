#pragma once

#include <memory>

#include "runtime/SoundPlayer.h"

namespace rt {

// A playing sound, which can be stopped.
class SoundChannel {
 public:
  SoundChannel() = default;
  SoundChannel(std::shared_ptr<SoundPlayer> player, ChannelId id) : player_(std::move(player)), id_(id) {}
  void stop() {
    if (player_) player_->stop(id_);
  }
  bool valid() const { return player_ != nullptr; }

 private:
  std::shared_ptr<SoundPlayer> player_;
  ChannelId id_ = 0;
};

}  // namespace rt
