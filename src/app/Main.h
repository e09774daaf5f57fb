#pragma once

#include <memory>
#include <string>

#include "runtime/Clip.h"
#include "runtime/Runtime.h"

// The root of the display tree and the only object that lives for the whole
// run. It owns `container`, which shows one screen at a time, and the music.
// There is one per runtime: each game in a process has its own.
class Main : public rt::Clip {
 public:
  explicit Main(const rt::ClipInit& clipInit);
  ~Main() override;

  // The root of the runtime that is running the calling code.
  static Main& getInstance();
  // The root of `runtime`, for code that drives a runtime from outside.
  static Main& of(rt::Runtime& runtime);
  // Replaces the current screen by a fresh instance of the named one.
  void loadScreen(const std::string& name);
  void unloadScreen();
  void playBgSound(const std::string& name);

 private:
  void showSplash();
  void init();
  void onsongs(rt::Event& e);

  std::shared_ptr<rt::Clip> container;
  std::shared_ptr<rt::Clip> songs_btn;
  std::shared_ptr<rt::Sound> bgSnd;
  rt::SoundChannel channel1;
  rt::HandlerPtr onsongsHandler_;
};
