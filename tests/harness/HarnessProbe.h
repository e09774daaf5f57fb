#pragma once

#include <memory>
#include <vector>

#include "runtime/ClassRegistry.h"
#include "runtime/Clip.h"
#include "runtime/Runtime.h"

// The root class of the harness fixture library: each pad reaches one of
// the services the harness reports, so a script can make every kind of
// output line happen.
//   bell_btn   starts the chime, or stops it when it plays
//   link_btn   opens an address that carries the domain
//   save_btn   saves a picture of the square; completion traces
//   hide_btn   hides the pointer (twice over), or shows it again
//   next_btn   after 250 ms (between two ticks) puts ScreenA, then ScreenB, ... into container
//   later_btn  traces "later" after 100 ms, and a two-line text at once
//   puck       follows the pointer while pressed
class HarnessProbe : public rt::Clip {
 public:
  explicit HarnessProbe(const rt::ClipInit& init);
  ~HarnessProbe() override;
  static void registerIn(rt::ClassRegistry& registry);

 private:
  void onPad(const std::shared_ptr<rt::DisplayObject>& pad, void (HarnessProbe::*action)());
  void bell();
  void link();
  void save();
  void hide();
  void next();
  void later();

  std::shared_ptr<rt::Clip> container_;
  std::shared_ptr<rt::Clip> puck_;
  std::vector<rt::HandlerPtr> handlers_;
  rt::SoundChannel chime_;
  bool ringing_ = false;
  bool hidden_ = false;
  int screens_ = 0;
  bool ready_ = false;
};
