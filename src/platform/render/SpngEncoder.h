#pragma once

#include <cstddef>  // runtime/Bitmap.h uses size_t without it

#include "runtime/PngEncoder.h"

namespace platform {

// RGBA PNG encoding through libspng, tuned for the export button: flat
// pastel art with soft gradients compresses nearly as well with run-length
// deflate and one fixed row filter as with the exhaustive defaults.
class SpngEncoder : public rt::PngEncoder {
 public:
  struct Tuning {
    int level;
    int strategy;  // a zlib strategy constant
    int filters;   // a mask of SPNG_FILTER_CHOICE_* values
  };
  static Tuning fast();

  SpngEncoder() : tuning_(fast()) {}
  explicit SpngEncoder(Tuning tuning) : tuning_(tuning) {}

  rt::Result<std::vector<std::uint8_t>> encode(const rt::Bitmap& bitmap) override;

 private:
  Tuning tuning_;
};

}  // namespace platform
