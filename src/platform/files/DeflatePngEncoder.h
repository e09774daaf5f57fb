#pragma once

#include <cstddef>  // runtime/Bitmap.h uses size_t without it

#include "runtime/PngEncoder.h"

namespace platform {

// PNG encoding for the export button: rows filtered here, the stream
// compressed by libdeflate in one call. Every file is 8-bit RGBA.
class DeflatePngEncoder : public rt::PngEncoder {
 public:
  enum class RowFilter { None, Sub, Up, Average, Paeth, Adaptive };
  struct Tuning {
    int level;  // libdeflate's, 1 to 12
    RowFilter filter;
  };
  static Tuning fast();

  DeflatePngEncoder() : tuning_(fast()) {}
  explicit DeflatePngEncoder(Tuning tuning) : tuning_(tuning) {}

  rt::Result<std::vector<std::uint8_t>> encode(const rt::Bitmap& bitmap) override;

 private:
  Tuning tuning_;
};

}  // namespace platform
