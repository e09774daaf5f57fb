#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rt {

// Offers a byte buffer to the user under a suggested file name. It must
// return at once; onSaved runs later, from the front end's loop, only when
// the file was stored. A cancelled or failed save never calls it.
class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  virtual void save(std::vector<std::uint8_t> bytes, std::string suggestedName, std::function<void()> onSaved) = 0;
  // As save(), and onFailed runs later, from the loop, with the reason when
  // the file could not be stored (never when the user cancelled). A dialog
  // that cannot tell a failure from a cancel keeps this and reports neither.
  virtual void saveOrReport(std::vector<std::uint8_t> bytes, std::string suggestedName, std::function<void()> onSaved,
                            std::function<void(const std::string&)> onFailed) {
    save(std::move(bytes), std::move(suggestedName), std::move(onSaved));
  }
};

}  // namespace rt
