/*
 * Encodes made-up bitmaps and reads the files back with libspng, an independent decoder, so a
 * mistake in the encoder cannot be undone by a matching one in the reading. Pixels go from sample,
 * through opaque for half of the runs, into the encoder, then through decode to a byte for byte
 * comparison. The last test covers input that must be refused with an error.
 */
#include <gtest/gtest.h>
#include <spng.h>

#include <memory>

#include "files/DeflatePngEncoder.h"

namespace {

struct Decoded {
  spng_ihdr ihdr{};
  std::vector<std::uint8_t> rgba;
};

// Uses EXPECT throughout because the fatal ASSERT macros only work in functions returning void; a
// failed step is recorded and decoding goes on.
Decoded decode(const std::vector<std::uint8_t>& png) {
  Decoded d;
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), &spng_ctx_free);
  EXPECT_EQ(spng_set_png_buffer(ctx.get(), png.data(), png.size()), 0);
  EXPECT_EQ(spng_get_ihdr(ctx.get(), &d.ihdr), 0);
  size_t len = 0;
  // The decoder converts to RGBA8 whatever the file's own format is, so the pixels compare
  // directly with the input, and the test has to check the header's colour type separately.
  EXPECT_EQ(spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &len), 0);
  d.rgba.resize(len);
  EXPECT_EQ(spng_decode_image(ctx.get(), d.rgba.data(), len, SPNG_FMT_RGBA8, 0), 0);
  return d;
}

// Flat areas, a gradient, noise and translucent pixels: every row filter
// and the literal paths of deflate get exercised.
rt::Bitmap sample(int w, int h) {
  rt::Bitmap b(w, h);
  // A fixed seed makes each call with the same size return the same picture.
  std::uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = b.pixel(x, y);
      // Steps at every pixel, not only the noisy ones, and wraps at 32 bits.
      seed = seed * 1664525u + 1013904223u;
      // The thirds use whole division: a width of 801 gives three bands of 267 columns, while a
      // width of 1 gives noise alone, since both limits are 0.
      if (x < w / 3) {
        p[0] = 255, p[1] = 244, p[2] = 248, p[3] = 255;
      } else if (x < 2 * w / 3) {
        // The casts keep the low eight bits, so the ramp starts over: x = 267 gives 801, stored as
        // 33.
        p[0] = static_cast<std::uint8_t>(x * 3), p[1] = static_cast<std::uint8_t>(y * 5), p[2] = 200, p[3] = 255;
      } else {
        p[0] = static_cast<std::uint8_t>(seed >> 24), p[1] = static_cast<std::uint8_t>(seed >> 16);
        p[2] = static_cast<std::uint8_t>(seed >> 8), p[3] = static_cast<std::uint8_t>(seed);
      }
    }
  }
  return b;
}

rt::Bitmap opaque(rt::Bitmap b) {
  // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
  for (size_t i = 3; i < b.rgba.size(); i += 4) b.rgba[i] = 255;
  return b;
}

TEST(DeflatePngEncoder, RoundTripsEveryPixelWithEveryFilter) {
  using F = platform::DeflatePngEncoder::RowFilter;
  struct Case {
    int w, h;
  };
  for (const F filter : {F::None, F::Sub, F::Up, F::Average, F::Paeth, F::Adaptive}) {
    for (const int level : {1, 6, 12}) {
      // A single pixel has no neighbour to the left or above for the filters to use; 801 x 5 gives
      // long rows of 3204 bytes.
      for (const Case c : {Case{1, 1}, Case{3, 7}, Case{64, 48}, Case{801, 5}}) {
        platform::DeflatePngEncoder enc({level, filter});
        const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + " filter " +
                                  std::to_string(static_cast<int>(filter)) + " level " + std::to_string(level);
        // Every file is 8-bit RGBA, a wholly opaque picture too.
        for (const bool solid : {false, true}) {
          const rt::Bitmap in = solid ? opaque(sample(c.w, c.h)) : sample(c.w, c.h);
          auto png = enc.encode(in);
          ASSERT_TRUE(png) << png.error();
          const Decoded out = decode(png.value());
          EXPECT_EQ(out.ihdr.width, static_cast<std::uint32_t>(c.w)) << where;
          EXPECT_EQ(out.ihdr.height, static_cast<std::uint32_t>(c.h)) << where;
          EXPECT_EQ(out.ihdr.bit_depth, 8) << where;
          EXPECT_EQ(out.ihdr.color_type, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA) << where;
          EXPECT_TRUE(out.rgba == in.rgba) << where << (solid ? " opaque" : " translucent");
        }
      }
    }
  }
}

TEST(DeflatePngEncoder, RefusesBitmapsAndSettingsThatCannotBe) {
  rt::Bitmap empty;
  rt::Bitmap shortOne(4, 4);
  // A 4 x 4 bitmap needs 64 bytes, so its size now promises more than the buffer holds.
  shortOne.rgba.resize(10);
  rt::Bitmap fine(4, 4);
  platform::DeflatePngEncoder enc, noLevel({0, platform::DeflatePngEncoder::RowFilter::Up});
  // Each pair has one thing wrong: the default encoder gets the two bad bitmaps, and the encoder
  // with level 0 gets a good one.
  for (const auto& [e, b] : {std::pair{&enc, &empty}, std::pair{&enc, &shortOne}, std::pair{&noLevel, &fine}}) {
    auto png = e->encode(*b);
    ASSERT_FALSE(png);
    EXPECT_NE(png.error().find("PNG encoder"), std::string::npos) << png.error();
  }
}

}  // namespace
