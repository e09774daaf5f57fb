/*
 * Interface that turns a bitmap into encoded bytes or an error; implementers supply the codec.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Bitmap.h"
#include "runtime/Result.h"

namespace rt {

class PngEncoder {
 public:
  virtual ~PngEncoder() = default;
  virtual Result<std::vector<std::uint8_t>> encode(const Bitmap& bitmap) = 0;
};

}  // namespace rt
