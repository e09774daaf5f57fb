#include "runtime/FrameSoundPlayer.h"

namespace rt {

ChannelId FrameSoundPlayer::start(const std::string& sound, double positionMs, int loops) {
  const ChannelId id = output_->start(sound, positionMs, loops);
  if (!music_.empty() && sound == music_)
    musicChannels_.insert(id);
  else
    ++effectsAsked_;
  return id;
}

void FrameSoundPlayer::stop(ChannelId channel) {
  musicChannels_.erase(channel);
  output_->stop(channel);
}

void FrameSoundPlayer::startFrameSound(const std::string& sound, double nowMs) {
  ++effectsAsked_;
  if (!effectsAudible()) return;
  if (nowMs != moment_) {
    moment_ = nowMs;
    startedThisMoment_.clear();
  }
  if (!startedThisMoment_.insert(sound).second) return;
  // A frame sound plays once; nothing keeps its channel, so nothing stops it.
  output_->start(sound, 0.0, 0);
}

}  // namespace rt
