/*
 * Keeps the callbacks of each save under a fresh token until the page answers with that token.
 */
#include "web/WebSaveDialog.h"

#include "web/Js.h"

namespace web {

void WebSaveDialog::save(std::vector<std::uint8_t> bytes, std::string suggestedName, std::function<void()> onSaved) {
  saveOrReport(std::move(bytes), std::move(suggestedName), std::move(onSaved), {});
}

void WebSaveDialog::saveOrReport(std::vector<std::uint8_t> bytes, std::string suggestedName,
                                 std::function<void()> onSaved, std::function<void(const std::string&)> onFailed) {
  const int token = ++next_;
  // Stored before the offer goes out, so an answer finds its entry however soon it comes.
  pending_[token] = Pending{std::move(onSaved), std::move(onFailed)};
  mo_save_offer(bytes.data(), static_cast<int>(bytes.size()), suggestedName.c_str(), token);
}

bool WebSaveDialog::handedOver(int token) {
  auto it = pending_.find(token);
  if (it == pending_.end()) return false;
  // Moved out and erased before it runs, so the callback may start another save, and a repeated
  // answer finds nothing.
  auto done = std::move(it->second.onSaved);
  pending_.erase(it);
  if (done) done();
  return true;
}

bool WebSaveDialog::failed(int token, const std::string& why) {
  auto it = pending_.find(token);
  if (it == pending_.end()) return false;
  auto failed = std::move(it->second.onFailed);
  pending_.erase(it);
  if (failed) failed(why);
  return true;
}

}  // namespace web
