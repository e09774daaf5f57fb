#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "headless/HarnessOutput.h"
#include "runtime/SaveDialog.h"

namespace platform {

// Plays the user's part in the save-file dialog the way the script last
// asked: store the buffer under the output folder and report completion,
// or cancel, or fail.
class HeadlessSaveDialog : public rt::SaveDialog {
 public:
  enum class Mode { Accept, Cancel, Fail };
  using Poster = std::function<void(std::function<void()>)>;

  // post hands the completion back through the runtime's loop; err takes
  // the reason when storing the file goes wrong.
  HeadlessSaveDialog(HarnessOutput& output, std::string outDir, Poster post, std::ostream& err)
      : output_(output), outDir_(std::move(outDir)), post_(std::move(post)), err_(err) {}

  // name: the file name to store under instead of the suggested one ("" for the suggestion).
  void setMode(Mode mode, std::string name = {});
  void save(std::vector<std::uint8_t> bytes, std::string suggestedName, std::function<void()> onSaved) override;
  void saveOrReport(std::vector<std::uint8_t> bytes, std::string suggestedName, std::function<void()> onSaved,
                    std::function<void(const std::string&)> onFailed) override;

 private:
  HarnessOutput& output_;
  std::string outDir_;
  Poster post_;
  std::ostream& err_;
  Mode mode_ = Mode::Accept;
  std::string name_;
};

}  // namespace platform
