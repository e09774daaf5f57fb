#include "makeover/MakeoverClasses.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "makeover/BrushStage.h"
#include "makeover/MakeoverClip.h"
#include "makeover/ModelScreen.h"
#include "makeover/SaveDialog.h"
#include "makeover/StickerStage.h"
#include "makeover/ZoneClip.h"

namespace {

using rt::ElementKind;
using rt::ElementRequirement;

constexpr int kTapTargetFrames = 3;  // normal look, after its step, then the pop

// Every element a stage addresses, on the frames of the stages that use it.
std::vector<ElementRequirement> makeoverElements(BrushForm form) {
  std::vector<ElementRequirement> need;
  auto clip = [&](std::string path, std::vector<int> frames, int minFrames = 0) {
    need.push_back(ElementRequirement{std::move(path), std::move(frames), ElementKind::Clip, minFrames});
  };
  auto button = [&](std::string path, std::vector<int> frames) {
    need.push_back(ElementRequirement{std::move(path), std::move(frames), ElementKind::Button});
  };

  // With the ten in the next loop and aa this makes 31 tap targets, each needing all three frames
  // of the tap sequence.
  for (int n = 1; n <= 20; ++n) clip("bal" + std::to_string(n), {1}, kTapTargetFrames);
  for (int n = 150; n <= 159; ++n) clip("bal" + std::to_string(n), {1}, kTapTargetFrames);
  clip("aa", {1}, kTapTargetFrames);
  clip("ball_mc7", {1});
  button("Morebtn", {1, 10});
  clip("yourLogoSmll", {1, 10});
  // Frame 9 also uses Next_btn, but that entry comes from stickerStageElement below.
  button("Next_btn", {2, 8});

  for (auto& brush : brushStageElements(form)) need.push_back(std::move(brush));
  need.push_back(stickerStageElement());

  button("restartWing", {10});
  for (const char* name : {"tulvi_doctor", "tulvi_dress_btn", "tulvi_dif", "vantrel_btn"}) clip(name, {10});
  // Multiplying by 11 gives the doubled digits img11, img22 and so on up to img88.
  for (int n = 1; n <= 8; ++n) clip("img" + std::to_string(n * 11), {10});
  return need;
}

constexpr int kMakeoverFrames = 10;

// The library's names for the code's classes (docs/asset-format.md says
// what each is in the game). Names that share a class differ only in what
// the class is given: the art, the form of a makeover, a zone's frames.

// The four model screens: all their behaviour is ModelScreen's; the
// library decides which model and which makeover variant each shows.
constexpr const char* kModelScreens[] = {"Player_Mask_1", "Player_Mask_2", "Player_Mask_3", "Player_Mask_4"};

// The makeover clip's variants, one a model: the form of the tap chain
// (bal17 or not) and of brush stages 4 and 5.
struct Variant {
  const char* name;
  TapForm tap;
  BrushForm brush;
};
constexpr Variant kVariants[] = {
    {"mcCheese", TapForm::Sixteen, BrushForm::Original},
    {"mcCheesecopy", TapForm::Seventeen, BrushForm::Copy},
    {"mcCheesecopy2", TapForm::Sixteen, BrushForm::Copy},
    {"mcCheesecopy3", TapForm::Seventeen, BrushForm::Copy},
};

// The paint zones of the brush stages: each with the exact frame count its
// frame table is written for, and what its frames do beyond stopping.
using enum ZoneAct;
constexpr ZoneAct kMarker1[] = {ShowMarker1}, kMarker2[] = {ShowMarker2}, kMarker3[] = {ShowMarker3};
constexpr ZoneAct kHideMarker1[] = {HideSelf, ShowMarker1, StopBar}, kHideMarker2[] = {HideSelf, ShowMarker2, StopBar},
                  kHideMarker3[] = {HideSelf, ShowMarker3, StopBar};
constexpr ZoneAct kMarker1Bar300[] = {ShowMarker1, SendBarTo300};
constexpr ZoneAct kMarker2Stop[] = {ShowMarker2, StopBar}, kMarker3Stop[] = {ShowMarker3, StopBar};

struct Zone {
  const char* name;
  int frames;
  std::span<const ZoneFrame> table;
};
constexpr ZoneFrame kSymbol2[] = {{84, kMarker2}, {99, kMarker2}, {100, kMarker2}, {101, kMarker2}};
constexpr ZoneFrame kSymbol3[] = {{84, kMarker1}, {100, kMarker1}, {101, kMarker1}};
constexpr ZoneFrame kSymbol7[] = {{100, kHideMarker3}};
constexpr ZoneFrame kSymbol8[] = {{100, kHideMarker2}};
constexpr ZoneFrame kSymbol18[] = {{100, kMarker3}, {101, kMarker3}};
constexpr ZoneFrame kSymbol23[] = {{150, kMarker1Bar300}};
constexpr ZoneFrame kSymbol24[] = {{84, kMarker1},  {104, kMarker1}, {124, kMarker1},
                                   {133, kMarker1}, {149, kMarker1}, {150, kMarker1}};
constexpr ZoneFrame kSymbol25[] = {{150, kHideMarker1}};
constexpr ZoneFrame kSymbol28[] = {{150, kHideMarker1}};
constexpr ZoneFrame kSprite309[] = {{100, kMarker2Stop}};
constexpr ZoneFrame kSprite311[] = {{100, kMarker3Stop}};
constexpr Zone kZones[] = {
    {"Symbol2", 101, kSymbol2},     {"Symbol3", 101, kSymbol3},     {"Symbol7", 100, kSymbol7},
    {"Symbol8", 100, kSymbol8},     {"Symbol18", 101, kSymbol18},   {"Symbol23", 164, kSymbol23},
    {"Symbol24", 150, kSymbol24},   {"Symbol25", 150, kSymbol25},   {"Symbol28", 150, kSymbol28},
    {"sprite309", 282, kSprite309}, {"sprite311", 282, kSprite311},
};

}  // namespace

void registerZoneClasses(rt::ClassRegistry& registry) {
  for (const Zone& z : kZones)
    registry.add(
        rt::ClassSpec{z.name,
                      [table = z.table](const rt::ClipInit& init) { return std::make_shared<ZoneClip>(init, table); },
                      z.frames,
                      z.frames,
                      {}});
}

void registerMakeoverClasses(rt::ClassRegistry& registry) {
  for (const char* name : kModelScreens) {
    registry.add<ModelScreen>(name, 1, 0,
                              {ElementRequirement{"mcCheese", {1}, ElementKind::Clip, kMakeoverFrames},
                               ElementRequirement{"save_btnCapcter", {1}, ElementKind::Clip}});
    // Created by name when its model is chosen.
    registry.requireSymbol(name, rt::SymbolKind::Clip, name);
  }

  registry.add<SaveDialog>(
      "SaveDialog", 1, 0,
      {ElementRequirement{"closeBtn", {1}, ElementKind::Clip}, ElementRequirement{"Morebtn", {1}, ElementKind::Button},
       ElementRequirement{"yourLogoSmll", {1}, ElementKind::Clip}});
  registry.requireSymbol("SaveDialog", rt::SymbolKind::Clip, "SaveDialog");

  for (const Variant& v : kVariants)
    registry.add(rt::ClassSpec{
        v.name, [v](const rt::ClipInit& init) { return std::make_shared<MakeoverClip>(init, v.tap, v.brush); },
        kMakeoverFrames, kMakeoverFrames, makeoverElements(v.brush)});
  requireStickerSymbols(registry);

  registerZoneClasses(registry);
}
