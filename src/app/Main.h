#pragma once

#include <memory>
#include <string>

#include "runtime/Clip.h"
#include "runtime/Runtime.h"

// The root of the display tree and the only object that lives for the whole
// run. It owns `container`, which shows one screen at a time, and the music.
class Main : public rt::Clip {
 public:
  explicit Main(const rt::ClipInit& clipInit);
  ~Main() override;

  static Main& getInstance();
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
  static Main* instance_;
};
