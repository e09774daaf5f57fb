/*
 * Plays nothing: it reports starts and stops, and keeps a map from channel to sound name that both
 * stop and playing rely on.
 */
#include "headless/HeadlessSoundPlayer.h"

#include "headless/HarnessNumber.h"

namespace platform {

rt::ChannelId HeadlessSoundPlayer::start(const std::string& sound, double positionMs, int loops) {
  // Ids count up from 1 and are not reused after a stop, so a late stop cannot hit a newer
  // playback.
  const rt::ChannelId id = next_++;
  playing_[id] = sound;
  output_.line("sound", "start " + sound + " " + formatNumber(positionMs) + " " + std::to_string(loops));
  return id;
}

std::size_t HeadlessSoundPlayer::playing(const std::string& sound) const {
  std::size_t n = 0;
  for (const auto& [channel, name] : playing_) n += name == sound;
  return n;
}

void HeadlessSoundPlayer::stop(rt::ChannelId channel) {
  // Stopping a channel twice, or one this player never started, stops nothing.
  const auto it = playing_.find(channel);
  if (it == playing_.end()) return;
  output_.line("sound", "stop " + it->second);
  playing_.erase(it);
}

}  // namespace platform
