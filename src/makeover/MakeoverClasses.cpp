#include "makeover/MakeoverClasses.h"

#include <string>
#include <vector>

#include "makeover/BrushStage.h"
#include "makeover/Player_Mask_1.h"
#include "makeover/Player_Mask_2.h"
#include "makeover/Player_Mask_3.h"
#include "makeover/Player_Mask_4.h"
#include "makeover/SaveDialog.h"
#include "makeover/StickerStage.h"
#include "makeover/ZoneClasses.h"
#include "makeover/mcCheese.h"
#include "makeover/mcCheesecopy.h"
#include "makeover/mcCheesecopy2.h"
#include "makeover/mcCheesecopy3.h"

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

  for (int n = 1; n <= 20; ++n) clip("bal" + std::to_string(n), {1}, kTapTargetFrames);
  for (int n = 150; n <= 159; ++n) clip("bal" + std::to_string(n), {1}, kTapTargetFrames);
  clip("aa", {1}, kTapTargetFrames);
  clip("ball_mc7", {1});
  button("Morebtn", {1, 10});
  clip("yourLogoSmll", {1, 10});
  button("Next_btn", {2, 8});

  for (auto& brush : brushStageElements(form)) need.push_back(std::move(brush));
  need.push_back(stickerStageElement());

  button("restartWing", {10});
  for (const char* name : {"tulvi_doctor", "tulvi_dress_btn", "tulvi_dif", "vantrel_btn"}) clip(name, {10});
  for (int n = 1; n <= 8; ++n) clip("img" + std::to_string(n * 11), {10});
  return need;
}

constexpr int kMakeoverFrames = 10;

template <class Variant>
void addVariant(rt::ClassRegistry& registry, const char* name, BrushForm form) {
  registry.add<Variant>(name, kMakeoverFrames, kMakeoverFrames, makeoverElements(form));
}

template <class Screen>
void addModelScreen(rt::ClassRegistry& registry, const char* name) {
  registry.add<Screen>(name, 1, 0,
                       {ElementRequirement{"mcCheese", {1}, ElementKind::Clip, kMakeoverFrames},
                        ElementRequirement{"save_btnCapcter", {1}, ElementKind::Clip}});
  // Created by name when its model is chosen.
  registry.requireSymbol(name, rt::SymbolKind::Clip, name);
}

}  // namespace

void registerMakeoverClasses(rt::ClassRegistry& registry) {
  addModelScreen<Player_Mask_1>(registry, "Player_Mask_1");
  addModelScreen<Player_Mask_2>(registry, "Player_Mask_2");
  addModelScreen<Player_Mask_3>(registry, "Player_Mask_3");
  addModelScreen<Player_Mask_4>(registry, "Player_Mask_4");

  registry.add<SaveDialog>(
      "SaveDialog", 1, 0,
      {ElementRequirement{"closeBtn", {1}, ElementKind::Clip}, ElementRequirement{"Morebtn", {1}, ElementKind::Button},
       ElementRequirement{"yourLogoSmll", {1}, ElementKind::Clip}});
  registry.requireSymbol("SaveDialog", rt::SymbolKind::Clip, "SaveDialog");

  addVariant<mcCheese>(registry, "mcCheese", BrushForm::Original);
  addVariant<mcCheesecopy>(registry, "mcCheesecopy", BrushForm::Copy);
  addVariant<mcCheesecopy2>(registry, "mcCheesecopy2", BrushForm::Copy);
  addVariant<mcCheesecopy3>(registry, "mcCheesecopy3", BrushForm::Copy);
  requireStickerSymbols(registry);

  registerZoneClasses(registry);
}
