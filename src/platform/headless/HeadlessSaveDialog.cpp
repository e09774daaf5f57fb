/*
 * Answers the game's save requests without a user, following the mode set last. Each request is
 * first reported as a save line, then stored, cancelled or failed; callbacks go through post_ and
 * are not called from inside the request.
 */
#include "headless/HeadlessSaveDialog.h"

#include "headless/HarnessFiles.h"

namespace platform {

void HeadlessSaveDialog::setMode(Mode mode, std::string name) {
  mode_ = mode;
  name_ = std::move(name);
}

void HeadlessSaveDialog::save(std::vector<std::uint8_t> bytes, std::string suggestedName,
                              std::function<void()> onSaved) {
  // With no failure callback, a failed save shows only as a cancelled line.
  saveOrReport(std::move(bytes), std::move(suggestedName), std::move(onSaved), {});
}

void HeadlessSaveDialog::saveOrReport(std::vector<std::uint8_t> bytes, std::string suggestedName,
                                      std::function<void()> onSaved, std::function<void(const std::string&)> onFailed) {
  output_.line("save", suggestedName + " " + std::to_string(bytes.size()));
  const auto failed = [&](const std::string& why) {
    output_.line("cancelled", suggestedName);
    // The posted function owns its callback and reason, because the locals captured by reference
    // are gone once this call returns.
    if (onFailed) post_([onFailed = std::move(onFailed), why] { onFailed(why); });
  };
  // A cancel calls neither callback.
  if (mode_ == Mode::Cancel) {
    output_.line("cancelled", suggestedName);
    return;
  }
  if (mode_ == Mode::Fail) return failed("the script made the save fail");
  const std::string name = name_.empty() ? suggestedName : name_;
  auto stored = storeUnder(outDir_, name, bytes);
  if (!stored) {
    // A disk that refuses the file is a failed save to the game: no completion.
    err_ << "save dialog: " << stored.error() << '\n' << std::flush;
    return failed(stored.error());
  }
  post_([&output = output_, file = std::move(stored.value()), onSaved = std::move(onSaved)] {
    output.line("saved", file);
    if (onSaved) onSaved();
  });
}

}  // namespace platform
