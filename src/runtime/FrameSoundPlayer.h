#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "runtime/SoundPlayer.h"

namespace rt {

// Stands in front of the front end's player. Every playback the game starts
// passes through, so it knows whether the library's music is playing; the
// sounds that frames and button looks carry start only while it is. A
// player who switched the music off with its toggle gets quiet, and the
// game's code, which only starts and stops the music, stays as it is.
//
// Before the music first starts (the intro) the effects are silent too.
// A library that names no music has its effects always on.
class FrameSoundPlayer : public SoundPlayer {
 public:
  FrameSoundPlayer(std::shared_ptr<SoundPlayer> output, std::string music)
      : output_(std::move(output)), music_(std::move(music)) {}

  ChannelId start(const std::string& sound, double positionMs, int loops) override;
  void stop(ChannelId channel) override;

  // Starts a frame's sound once from its beginning, unless the music is off.
  // The same sound asked for again at the same moment (twenty palette items
  // appearing together, two zones advancing on one tick) starts once: the
  // copies would only add up to one louder, clipping sound.
  void startFrameSound(const std::string& sound, double nowMs);

  bool effectsAudible() const { return music_.empty() || !musicChannels_.empty(); }

  // How many sounds other than the music were asked for so far, heard or
  // not: tells whether something the player did sounded on its own.
  std::uint64_t effectsAsked() const { return effectsAsked_; }

 private:
  std::shared_ptr<SoundPlayer> output_;
  std::string music_;
  std::set<ChannelId> musicChannels_;
  std::uint64_t effectsAsked_ = 0;
  double moment_ = -1.0;
  std::set<std::string> startedThisMoment_;
};

}  // namespace rt
