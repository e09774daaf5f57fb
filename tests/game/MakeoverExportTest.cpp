#include <gtest/gtest.h>
#include <spng.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/MakeoverFlow.h"
#include "makeover/StickerStage.h"
#include "render/CairoBitmapRenderer.h"

namespace makeover_test {
namespace {

using testing_support::SaveMode;

struct SpngFree {
  void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};

rt::Bitmap decodePng(const std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
  rt::Bitmap out;
  if (spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) return out;
  spng_ihdr ihdr{};
  size_t size = 0;
  if (spng_get_ihdr(ctx.get(), &ihdr) || spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) return out;
  rt::Bitmap b(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
  if (b.rgba.size() != size || spng_decode_image(ctx.get(), b.rgba.data(), size, SPNG_FMT_RGBA8, 0)) return out;
  return b;
}

struct Rgba {
  int r, g, b, a;
};

::testing::AssertionResult near(const rt::Bitmap& bm, int x, int y, Rgba want) {
  if (x < 0 || y < 0 || x >= bm.width || y >= bm.height)
    return ::testing::AssertionFailure() << "(" << x << "," << y << ") lies outside the " << bm.width << "x"
                                         << bm.height << " picture";
  const std::uint8_t* p = bm.pixel(x, y);
  const int got[4] = {p[0], p[1], p[2], p[3]};
  const int exp[4] = {want.r, want.g, want.b, want.a};
  for (int i = 0; i < 4; ++i)
    if (std::abs(got[i] - exp[i]) > 2)
      return ::testing::AssertionFailure()
             << "(" << x << "," << y << ") is " << got[0] << "," << got[1] << "," << got[2] << "," << got[3] << " not "
             << exp[0] << "," << exp[1] << "," << exp[2] << "," << exp[3];
  return ::testing::AssertionSuccess();
}

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlue{0x33, 0x66, 0xCC, 255};      // the fixture's opaque left half of frame 10
constexpr Rgba kRedOnWhite{255, 127, 127, 255};   // its half-transparent right half
constexpr Rgba kOverhang{0x22, 0xAA, 0x22, 255};  // out to x 812.75, y 604.6
constexpr Rgba kSticker{50, 193, 125, 255};       // b_mc1, dropped at (500, 300)

class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(d.ok());
    f.openModel(1);
    f.reachFinish(Chain::Sixteen);
    ASSERT_EQ(f.frame(), 10);
  }
  void clickSave() { d.tap("@screen.save_btnCapcter"); }
  std::vector<std::shared_ptr<rt::Clip>> dialogs() {
    std::vector<std::shared_ptr<rt::Clip>> out;
    for (const auto& c : d.as<rt::Clip>("@screen")->children())
      if (c->symbolName() == "SaveDialog") out.push_back(std::dynamic_pointer_cast<rt::Clip>(c));
    return out;
  }

  GameDriver d{kFixture};
  Flow f{d};
};

// The picture is the clip at this moment, in its own coordinates, at the
// size the model screen measures with fractions dropped, over white: the
// same pixels the player sees of it on the stage.
TEST_F(Export, PictureIsWhatTheClipShowsAtItsMeasuredSizeOverWhite) {
  auto clip = f.clip();
  EXPECT_EQ(clip->width(), 812.75);
  auto saveControl = d.node("@screen.save_btnCapcter");
  const rt::Point at = d.centre("@screen.save_btnCapcter");
  d.move(at.x, at.y);
  const rt::Bitmap stage = platform::CairoBitmapRenderer().renderStage(d.runtime());
  clickSave();

  ASSERT_EQ(d.saved().size(), 1u);
  const auto& bytes = d.saved()[0];
  EXPECT_EQ(d.texts("save"), std::vector<std::string>{"New_MakeUp_DressUp.png " + std::to_string(bytes.size())});
  const rt::Bitmap pic = decodePng(bytes);
  if (const char* dump = std::getenv("MAKEOVER_DUMP_PICTURE")) {
    std::ofstream(dump, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ASSERT_EQ(pic.width, 812);
  ASSERT_EQ(pic.height, 604);

  EXPECT_TRUE(near(pic, 250, 300, kBlue));
  EXPECT_TRUE(near(pic, 450, 100, kRedOnWhite));
  EXPECT_TRUE(near(pic, 560, 590, kWhite)) << "nothing is drawn there";
  EXPECT_TRUE(near(pic, 805, 600, kOverhang));
  EXPECT_TRUE(near(pic, 805, 100, kWhite));
  EXPECT_TRUE(near(pic, 500, 300, kSticker)) << "what the sticker stage placed is in the picture";
  EXPECT_TRUE(near(pic, 730, 540, kRedOnWhite)) << "Restart stands over the picture, not in it";
  EXPECT_TRUE(near(pic, 730, 570, kWhite)) << "Restart stands over the picture, not in it";

  // Outside the clip only the save control and the music toggle lie on it,
  // and Restart over it.
  auto restart = d.node(f.at("restartWing"));
  ASSERT_TRUE(restart->visible()) << "saving leaves Restart as it was";
  const rt::Rect skip[] = {saveControl->stageBounds().inflated(2), d.node("songs_btn")->stageBounds().inflated(2),
                           restart->stageBounds().inflated(2)};
  ASSERT_EQ(stage.width, 800);
  int differing = 0;
  for (int y = 0; y < 600; y += 3) {
    for (int x = 0; x < 800; x += 3) {
      bool skipped = false;
      for (const auto& r : skip) skipped |= r.contains({x + 0.5, y + 0.5});
      if (skipped) continue;
      const std::uint8_t* s = stage.pixel(x, y);
      differing += !near(pic, x, y, Rgba{s[0], s[1], s[2], s[3]});
    }
  }
  EXPECT_EQ(differing, 0);
}

// Stickers let go however far off the picture come back onto it, so the
// picture keeps the size it has without them.
TEST_F(Export, StickersDraggedOffThePictureLeaveItsSizeAsItWas) {
  auto clip = f.clip();
  const int width = static_cast<int>(clip->width()), height = static_cast<int>(clip->height());
  const rt::Point drops[] = {{400, -150}, {-300, 300}, {1200, 650}, {2000, -900}};
  for (const rt::Point at : drops) {
    d.move(palettePlace(0).x, palettePlace(0).y);  // b_mc1 in the palette
    d.press();
    d.move(at.x, at.y);
    d.release();
  }
  d.ticks(10);
  clickSave();
  ASSERT_EQ(d.saved().size(), 1u);
  const rt::Bitmap pic = decodePng(d.saved()[0]);
  EXPECT_EQ(pic.width, width);
  EXPECT_EQ(pic.height, height);
}

// Restart counts no more in the picture's size than in its pixels, wherever
// it stands; the clip's own measure still holds it.
TEST_F(Export, RestartOverThePictureLeavesItsSizeAsItWas) {
  auto clip = f.clip();
  auto restart = d.node(f.at("restartWing"));
  restart->setPosition({900, 700});
  EXPECT_GT(clip->height(), 700);
  clickSave();
  ASSERT_EQ(d.saved().size(), 1u);
  const rt::Bitmap pic = decodePng(d.saved()[0]);
  EXPECT_EQ(pic.width, 812);
  EXPECT_EQ(pic.height, 604);
}

struct Placement {
  double sx, sy, rot, x, y;
  int width, height;
  const char* name;
};

class ExportPlaced : public Export, public ::testing::WithParamInterface<Placement> {};

// Scale and rotation on the model screen set the size only; the content is
// drawn unplaced from the clip's origin, cut at that size.
TEST_P(ExportPlaced, SizeFollowsThePlacementButContentDoesNot) {
  const Placement p = GetParam();
  auto clip = f.clip();
  clip->setScaleX(p.sx);
  clip->setScaleY(p.sy);
  clip->setRotation(p.rot);
  clip->setPosition({p.x, p.y});
  clickSave();
  ASSERT_EQ(d.saved().size(), 1u);
  const rt::Bitmap pic = decodePng(d.saved()[0]);
  EXPECT_EQ(pic.width, p.width);
  EXPECT_EQ(pic.height, p.height);
  EXPECT_TRUE(near(pic, 250, 300, kBlue)) << "the clip's own (250, 300)";
}

INSTANTIATE_TEST_SUITE_P(Placements, ExportPlaced,
                         ::testing::Values(Placement{0.5, 0.5, 0, 30, 10, 406, 302, "HalfSize"},
                                           Placement{1, 1, 90, 700, 0, 604, 812, "TurnedAQuarter"},
                                           Placement{1.5, 1, 0, -100, 0, 1219, 604, "StretchedAndMovedOff"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FarContent {
  double sx;
  rt::Point sticker;  // where a sticker lies in the clip's own coordinates
  int width, height;  // -1: as measured, fraction dropped, which must be under the cap
  const char* name;
};

class ExportCapped : public Export, public ::testing::WithParamInterface<FarContent> {};

// However far the content reaches, the picture is at most the cap either
// way, cut from the clip's origin like any content beyond the measure.
TEST_P(ExportCapped, APictureLargerThanTheCapIsCutFromTheOrigin) {
  const FarContent c = GetParam();
  auto clip = f.clip();
  clip->setScaleX(c.sx);
  auto sticker = d.runtime().create("b_mc1");
  ASSERT_TRUE(sticker);
  sticker->setPosition(c.sticker);
  clip->addChild(sticker);
  const double measured = clip->width();
  clickSave();
  ASSERT_EQ(d.saved().size(), 1u);
  const rt::Bitmap pic = decodePng(d.saved()[0]);
  if (c.width < 0) {
    ASSERT_LT(measured, 4096);
    EXPECT_EQ(pic.width, static_cast<int>(measured));
  } else {
    EXPECT_EQ(pic.width, c.width);
  }
  EXPECT_EQ(pic.height, c.height);
  EXPECT_TRUE(near(pic, 250, 300, kBlue)) << "the clip's own (250, 300)";
}

INSTANTIATE_TEST_SUITE_P(Reaches, ExportCapped,
                         ::testing::Values(FarContent{1, {3e9, 300}, 4096, 604, "FarRight"},
                                           FarContent{1, {20000, 20000}, 4096, 4096, "FarRightAndDown"},
                                           FarContent{1, {-3e9, -3e9}, 4096, 4096, "FarLeftAndUp"},
                                           FarContent{10, {500, 300}, 4096, 604, "ScaledTenfold"},
                                           FarContent{1, {4000, 300}, -1, 604, "JustUnderTheCap"}),
                         [](const auto& info) { return std::string(info.param.name); });

class ExportRefused : public Export, public ::testing::WithParamInterface<SaveMode> {};

// A cancelled save and a failed one alike show nothing at all: no dialog, no
// message, not a single new child, then or later.
TEST_P(ExportRefused, LeavesTheFinishStageAsItWasAndAllowsAnotherSave) {
  const auto screen = d.as<rt::Clip>("@screen");
  const auto before = screen->children();
  d.setSaveMode(GetParam());
  clickSave();
  d.wait(100);
  EXPECT_EQ(d.texts("save").size(), 1u);
  EXPECT_EQ(d.texts("cancelled").size(), 1u);
  EXPECT_EQ(screen->children(), before);
  d.wait(7000);
  EXPECT_EQ(screen->children(), before);
  EXPECT_TRUE(dialogs().empty());
  EXPECT_EQ(d.screen(), "Player_Mask_1");
  EXPECT_EQ(f.frame(), 10);
  EXPECT_TRUE(d.node("@screen.save_btnCapcter")->visible());

  d.setSaveMode(SaveMode::Accept);
  clickSave();
  EXPECT_EQ(dialogs().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ExportRefused, ::testing::Values(SaveMode::Cancel, SaveMode::Fail),
                         [](const auto& info) { return std::string(info.param == SaveMode::Cancel ? "Cancel" : "Fail"); });

// Each completed save puts one more dialog on top of the screen; only a
// release over a close button leaves, wherever the press began.
TEST_F(Export, TwoSavesGiveTwoDialogsAndReleaseOverCloseLeaves) {
  clickSave();
  clickSave();
  auto shown = dialogs();
  ASSERT_EQ(shown.size(), 2u);
  auto screen = d.as<rt::Clip>("@screen");
  EXPECT_EQ(screen->childAt(screen->numChildren() - 1), shown[1]) << "the newest dialog is on top of everything";
  EXPECT_EQ(screen->childIndex(shown[0].get()), static_cast<int>(screen->numChildren()) - 2);
  auto close = shown[1]->element<rt::Clip>("closeBtn");
  EXPECT_TRUE(close->showsHand());

  const rt::Point c = d.centre("@screen.[" + std::to_string(screen->numChildren() - 1) + "].closeBtn");
  d.move(c.x, c.y);
  d.press();
  d.move(100, 300);
  d.release();
  EXPECT_EQ(d.screen(), "Player_Mask_1") << "a press on closeBtn released elsewhere does not close";

  d.press();
  d.move(c.x, c.y);
  d.release();
  EXPECT_EQ(d.screen(), "SplashScreen");
}

}  // namespace
}  // namespace makeover_test
