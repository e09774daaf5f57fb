/*
 * Forwards sound starts and stops to the page.
 */
#include "web/WebSoundPlayer.h"

#include <algorithm>

#include "web/Js.h"

namespace web {

// A loop count below 1 is raised to 1, so 0 plays once.
rt::ChannelId WebSoundPlayer::start(const std::string& sound, double positionMs, int loops) {
  return static_cast<rt::ChannelId>(mo_sound_start(sound.c_str(), positionMs, std::max(loops, 1)));
}

void WebSoundPlayer::stop(rt::ChannelId channel) {
  if (channel) mo_sound_stop(static_cast<int>(channel));
}

}  // namespace web
