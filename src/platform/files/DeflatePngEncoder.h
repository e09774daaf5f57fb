#pragma once

#include <cstddef>  // runtime/Bitmap.h uses size_t without it

#include "runtime/PngEncoder.h"

namespace platform {

// PNG encoding for the export button: rows filtered here, the stream
// compressed by libdeflate in one call. A bitmap whose every pixel is opaque
// (a finished picture always is) is written without its alpha channel: a
// quarter less to filter and compress, and a smaller file.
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
