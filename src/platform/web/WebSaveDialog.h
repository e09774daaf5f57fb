#pragma once

#include <functional>
#include <map>
#include <string>

#include "runtime/SaveDialog.h"

namespace web {

// Hands the file to the page, which offers it through the share sheet, a
// save-file picker or a download. The page answers later with the token:
// handed over, or failed with the reason. A share sheet or picker that was
// closed or refused answers as failed: no hand-over, so no completion.
class WebSaveDialog : public rt::SaveDialog {
 public:
  void save(std::vector<std::uint8_t> bytes, std::string suggestedName, std::function<void()> onSaved) override;
  void saveOrReport(std::vector<std::uint8_t> bytes, std::string suggestedName, std::function<void()> onSaved,
                    std::function<void(const std::string&)> onFailed) override;
  // The page handed the file over; false for a token that is not pending.
  bool handedOver(int token);
  // The page could not store the file; false for a token that is not pending.
  bool failed(int token, const std::string& why);

 private:
  struct Pending {
    std::function<void()> onSaved;
    std::function<void(const std::string&)> onFailed;
  };
  std::map<int, Pending> pending_;
  int next_ = 0;
};

}  // namespace web
