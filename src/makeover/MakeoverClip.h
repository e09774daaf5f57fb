#pragma once

#include <span>
#include <string_view>

#include "makeover/BrushStage.h"
#include "makeover/TapChain.h"
#include "runtime/Clip.h"

// The ten-stage makeover clip, shared by its four variants; a variant only
// chooses the form of its tap chain and of brush stages 4 and 5.
//
// The clip keeps no state of its own beyond its frame: each set-up routine
// makes its stage's handlers afresh when its frame is entered.
class MakeoverClip : public rt::Clip {
 public:
  MakeoverClip(const rt::ClipInit& init, TapForm tapForm, BrushForm brushForm);

  void GameLevel_1();
  void GameLevel_2();
  void GameLevel_3();
  void GameLevel_4();
  void GameLevel_5();
  void GameLevel_6();
  void GameLevel_7();
  void GameLevel_8();
  void GameLevel_9();
  void GameLevel_10();

  void OnCarGame1(rt::Event& e);
  void ButtonMouseOver4(rt::Event& e);
  void ButtonMouseOut4(rt::Event& e);

  // Link handlers: each opens its link-table entry and changes nothing else.
  void btnLogoMore(rt::Event& e);
  void btnLogoMore5(rt::Event& e);
  void btnLogoMore2(rt::Event& e);
  void btnLogoMore25(rt::Event& e);
  void tulvi_doctor_fun(rt::Event& e);
  void tulvi_dress_btn_fun(rt::Event& e);
  void tulvi_dif_fun(rt::Event& e);
  void vantrel_btn_fun(rt::Event& e);
  void img11_fun(rt::Event& e);
  void img22_fun(rt::Event& e);
  void img33_fun(rt::Event& e);
  void img44_fun(rt::Event& e);
  void img55_fun(rt::Event& e);
  void img66_fun(rt::Event& e);
  void img77_fun(rt::Event& e);
  void img88_fun(rt::Event& e);

  // A link control: the element, its click handler, and whether wiring it
  // marks the element as a button.
  enum class Mark { None, AsButton };
  struct LinkWiring {
    std::string_view element;
    void (MakeoverClip::*handler)(rt::Event&);
    Mark mark = Mark::None;
  };

 private:
  // Tells the runtime the stage that follows this one.
  void expectNext();
  void frame1();
  void frameN(int frame);
  void frame10();
  void wireLinks(std::span<const LinkWiring> links);
  // A Next stage: Next_btn moves the clip on to the following frame.
  void attachNextOn(int from);

  const TapForm tapForm_;
  const BrushForm brushForm_;
};
