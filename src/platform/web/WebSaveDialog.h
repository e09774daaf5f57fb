#pragma once

#include <functional>
#include <map>

#include "runtime/SaveDialog.h"

namespace web {

// Hands the file to the page, which offers it through the share sheet, a
// save-file picker or a download. The page answers later with the token,
// and only when the file was handed over; a cancelled share or picker never
// answers, so its completion is dropped with the dialog.
class WebSaveDialog : public rt::SaveDialog {
 public:
  void save(std::vector<std::uint8_t> bytes, std::string suggestedName, std::function<void()> onSaved) override;
  // The page handed the file over; false for a token that is not pending.
  bool handedOver(int token);

 private:
  std::map<int, std::function<void()>> pending_;
  int next_ = 0;
};

}  // namespace web
