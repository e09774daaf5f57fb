#include "headless/HeadlessSaveDialog.h"

#include "headless/HarnessFiles.h"

namespace platform {

void HeadlessSaveDialog::setMode(Mode mode, std::string name) {
  mode_ = mode;
  name_ = std::move(name);
}

void HeadlessSaveDialog::save(std::vector<std::uint8_t> bytes, std::string suggestedName,
                              std::function<void()> onSaved) {
  output_.line("save", suggestedName + " " + std::to_string(bytes.size()));
  if (mode_ != Mode::Accept) {
    output_.line("cancelled", suggestedName);
    return;
  }
  const std::string name = name_.empty() ? suggestedName : name_;
  auto stored = storeUnder(outDir_, name, bytes);
  if (!stored) {
    // A disk that refuses the file is a failed save to the game: no completion.
    err_ << "save dialog: " << stored.error() << '\n' << std::flush;
    output_.line("cancelled", suggestedName);
    return;
  }
  post_([&output = output_, file = std::move(stored.value()), onSaved = std::move(onSaved)] {
    output.line("saved", file);
    if (onSaved) onSaved();
  });
}

}  // namespace platform
