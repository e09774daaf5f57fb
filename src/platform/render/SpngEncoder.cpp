#include "render/SpngEncoder.h"

#include <spng.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace platform {

namespace {

struct CtxDeleter {
  void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};

rt::Error fail(const char* step, int code) {
  return rt::Error{std::string("PNG encoder: ") + step + ": " + spng_strerror(code)};
}

}  // namespace

// Measured on the finished makeover (bench/export_bench --tune): the Paeth
// filter turns flat fills and soft gradients into runs of zeros, which
// run-length deflate packs about as tightly as the default's exhaustive
// search, in a quarter of the time. Adaptive filter choice costs more than
// all of deflate here, so one filter is fixed.
SpngEncoder::Tuning SpngEncoder::fast() { return Tuning{1, Z_RLE, SPNG_FILTER_CHOICE_PAETH}; }

rt::Result<std::vector<std::uint8_t>> SpngEncoder::encode(const rt::Bitmap& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0) return rt::Error{"PNG encoder: the bitmap is empty"};
  const size_t expected = static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 4;
  if (bitmap.rgba.size() != expected) {
    return rt::Error{"PNG encoder: the bitmap holds " + std::to_string(bitmap.rgba.size()) + " bytes, not " +
                     std::to_string(expected) + " for " + std::to_string(bitmap.width) + "x" +
                     std::to_string(bitmap.height)};
  }
  std::unique_ptr<spng_ctx, CtxDeleter> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return rt::Error{"PNG encoder: out of memory"};
  spng_ctx* c = ctx.get();
  int rc = spng_set_option(c, SPNG_ENCODE_TO_BUFFER, 1);
  if (rc == 0) rc = spng_set_option(c, SPNG_IMG_COMPRESSION_LEVEL, tuning_.level);
  if (rc == 0) rc = spng_set_option(c, SPNG_IMG_COMPRESSION_STRATEGY, tuning_.strategy);
  if (rc == 0) rc = spng_set_option(c, SPNG_FILTER_CHOICE, tuning_.filters);
  if (rc != 0) return fail("options", rc);

  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(bitmap.width);
  ihdr.height = static_cast<std::uint32_t>(bitmap.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if ((rc = spng_set_ihdr(c, &ihdr)) != 0) return fail("header", rc);
  if ((rc = spng_encode_image(c, bitmap.rgba.data(), bitmap.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) != 0) {
    return fail("encoding", rc);
  }
  size_t len = 0;
  int err = 0;
  std::unique_ptr<void, decltype(&std::free)> buf(spng_get_png_buffer(c, &len, &err), &std::free);
  if (!buf) return fail("output", err);
  const auto* bytes = static_cast<const std::uint8_t*>(buf.get());
  return std::vector<std::uint8_t>(bytes, bytes + len);
}

}  // namespace platform
