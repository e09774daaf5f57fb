#include "web/WebSaveDialog.h"

#include "web/Js.h"

namespace web {

void WebSaveDialog::save(std::vector<std::uint8_t> bytes, std::string suggestedName, std::function<void()> onSaved) {
  const int token = ++next_;
  pending_[token] = std::move(onSaved);
  mo_save_offer(bytes.data(), static_cast<int>(bytes.size()), suggestedName.c_str(), token);
}

bool WebSaveDialog::handedOver(int token) {
  auto it = pending_.find(token);
  if (it == pending_.end()) return false;
  auto done = std::move(it->second);
  pending_.erase(it);
  if (done) done();
  return true;
}

}  // namespace web
