#include "WavWriter.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace synth {

rt::Result<void> WavWriter::write(const rt::WavData& wav, const std::string& path) {
  const std::vector<std::uint8_t> bytes = wav.encode();
  // Written beside the target and renamed, so a failed write never leaves a
  // half file where the game looks for its music.
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return rt::Error{temp + ": cannot open for writing"};
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      return rt::Error{temp + ": write failed"};
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return rt::Error{path + ": cannot replace the file"};
  }
  return {};
}

}  // namespace synth
