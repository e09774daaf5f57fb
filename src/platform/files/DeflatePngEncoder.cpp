#include "files/DeflatePngEncoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace platform {

namespace {

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// PNG's filter type bytes.
constexpr std::uint8_t kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4;

// Chunks carry a 31-bit length; a huge stream is split over several IDATs.
constexpr size_t kMaxChunk = size_t{1} << 30;

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                             static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  out.insert(out.end(), b, b + 4);
}

void chunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data, size_t len) {
  put32(out, static_cast<std::uint32_t>(len));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (len) out.insert(out.end(), data, data + len);
  put32(out, libdeflate_crc32(0, out.data() + start, len + 4));
}

// Written with selects rather than branches so the compiler can run it on
// many bytes at once: it is most of the encoder's own time.
inline std::uint8_t paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const int bc = pb <= pc ? b : c;
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : bc);
}

void paethRest(const std::uint8_t* __restrict cur, const std::uint8_t* __restrict prev, size_t n, size_t bpp,
               std::uint8_t* __restrict out) {
  for (size_t i = bpp; i < n; ++i) {
    out[i] = static_cast<std::uint8_t>(cur[i] - paeth(cur[i - bpp], prev[i], prev[i - bpp]));
  }
}

// Writes the filtered row after its type byte; prev is all zeros above the first row.
void filterRow(std::uint8_t type, const std::uint8_t* cur, const std::uint8_t* prev, size_t n, size_t bpp,
               std::uint8_t* out) {
  *out++ = type;
  switch (type) {
    case kNone:
      std::memcpy(out, cur, n);
      break;
    case kSub:
      for (size_t i = 0; i < bpp; ++i) out[i] = cur[i];
      for (size_t i = bpp; i < n; ++i) out[i] = static_cast<std::uint8_t>(cur[i] - cur[i - bpp]);
      break;
    case kUp:
      for (size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(cur[i] - prev[i]);
      break;
    case kAverage:
      for (size_t i = 0; i < bpp; ++i) out[i] = static_cast<std::uint8_t>(cur[i] - (prev[i] >> 1));
      for (size_t i = bpp; i < n; ++i) out[i] = static_cast<std::uint8_t>(cur[i] - ((cur[i - bpp] + prev[i]) >> 1));
      break;
    default:
      for (size_t i = 0; i < bpp; ++i) out[i] = static_cast<std::uint8_t>(cur[i] - prev[i]);
      paethRest(cur, prev, n, bpp, out);
      break;
  }
}

// The usual heuristic: the filter whose output, read as signed bytes, sums
// smallest in magnitude.
void filterAdaptive(const std::uint8_t* cur, const std::uint8_t* prev, size_t n, size_t bpp, std::uint8_t* out,
                    std::vector<std::uint8_t>& trial) {
  trial.resize(n + 1);
  std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
  for (std::uint8_t type : {kNone, kSub, kUp, kAverage, kPaeth}) {
    filterRow(type, cur, prev, n, bpp, trial.data());
    std::uint64_t sum = 0;
    for (size_t i = 1; i <= n; ++i) sum += static_cast<std::uint64_t>(std::abs(static_cast<std::int8_t>(trial[i])));
    if (sum < best) {
      best = sum;
      std::memcpy(out, trial.data(), n + 1);
    }
  }
}

rt::Error fail(const std::string& why) { return rt::Error{"PNG encoder: " + why}; }

}  // namespace

// Measured on the finished makeover (bench/export_bench --tune): Paeth turns
// flat fills and soft gradients into runs of zeros that libdeflate's fastest
// level packs to within about 5% of zlib's default, in a quarter of the
// time; higher levels and adaptive filter choice buy a few percent of size
// for more time than all of deflate.
DeflatePngEncoder::Tuning DeflatePngEncoder::fast() { return Tuning{1, RowFilter::Paeth}; }

rt::Result<std::vector<std::uint8_t>> DeflatePngEncoder::encode(const rt::Bitmap& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0) return fail("the bitmap is empty");
  const size_t w = static_cast<size_t>(bitmap.width), h = static_cast<size_t>(bitmap.height);
  const size_t expected = w * h * 4;
  if (bitmap.rgba.size() != expected) {
    return fail("the bitmap holds " + std::to_string(bitmap.rgba.size()) + " bytes, not " + std::to_string(expected) +
                " for " + std::to_string(bitmap.width) + "x" + std::to_string(bitmap.height));
  }
  if (tuning_.level < 1 || tuning_.level > 12) return fail("no compression level " + std::to_string(tuning_.level));

  // Always 8-bit RGBA (colour type 6), whatever the picture holds: the saved
  // file's form is fixed, so readers never meet a second layout. The rows are
  // filtered straight from the bitmap, which already is that layout.
  constexpr size_t bpp = 4;
  const size_t rowBytes = w * bpp;

  std::vector<std::uint8_t> filtered;
  try {
    filtered.resize(h * (rowBytes + 1));
  } catch (const std::bad_alloc&) {
    return fail("out of memory for a " + std::to_string(bitmap.width) + "x" + std::to_string(bitmap.height) +
                " picture");
  }
  // PNG reads zeros above the first row.
  const std::vector<std::uint8_t> zeros(rowBytes, 0);
  std::vector<std::uint8_t> trial;
  for (size_t y = 0; y < h; ++y) {
    const std::uint8_t* cur = bitmap.rgba.data() + y * rowBytes;
    const std::uint8_t* prev = y == 0 ? zeros.data() : cur - rowBytes;
    std::uint8_t* out = filtered.data() + y * (rowBytes + 1);
    switch (tuning_.filter) {
      case RowFilter::None:
        filterRow(kNone, cur, prev, rowBytes, bpp, out);
        break;
      case RowFilter::Sub:
        filterRow(kSub, cur, prev, rowBytes, bpp, out);
        break;
      case RowFilter::Up:
        filterRow(kUp, cur, prev, rowBytes, bpp, out);
        break;
      case RowFilter::Average:
        filterRow(kAverage, cur, prev, rowBytes, bpp, out);
        break;
      case RowFilter::Paeth:
        filterRow(kPaeth, cur, prev, rowBytes, bpp, out);
        break;
      case RowFilter::Adaptive:
        filterAdaptive(cur, prev, rowBytes, bpp, out, trial);
        break;
    }
  }

  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(tuning_.level));
  if (!compressor) return fail("out of memory for the compressor");
  std::vector<std::uint8_t> stream(libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
  const size_t packed =
      libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(), stream.data(), stream.size());
  if (packed == 0) return fail("the compressed picture did not fit its bound");
  filtered = {};

  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> png(kSignature, kSignature + 8);
  png.reserve(packed + 64 + 12 * (packed / kMaxChunk + 1));
  std::uint8_t ihdr[13];
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
    ihdr[4 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
  }
  ihdr[8] = 8;                         // bits per channel
  ihdr[9] = 6;                         // truecolour with alpha
  ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filtering, no interlace
  chunk(png, "IHDR", ihdr, sizeof ihdr);
  for (size_t at = 0; at < packed; at += kMaxChunk) {
    chunk(png, "IDAT", stream.data() + at, std::min(kMaxChunk, packed - at));
  }
  chunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace platform
