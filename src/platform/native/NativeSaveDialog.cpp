/*
 * Saves byte buffers to disk one request at a time, asking the user where through a zenity child
 * process. Saving only queues a request; poll() works on the front one, starting a chooser if none
 * runs and returning while it is open. A chosen path goes to finish(), while a chooser that cannot
 * start or fails leads to storeInPictures(). Both take the request off the queue, so poll() then
 * moves on to the next.
 */
#include "native/NativeSaveDialog.h"

#include <array>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include "files/FileSaver.h"
#include "native/UserDirs.h"

namespace platform {

namespace {

constexpr int kCancelled = 1;

bool haveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// GTK reports a display it cannot reach with the same exit status as a
// cancel; only its message tells the two apart.
bool couldNotShow(const std::string& err) { return err.find("annot open display") != std::string::npos; }

}  // namespace

NativeSaveDialog::NativeSaveDialog(Chooser chooser, std::filesystem::path pictures)
    : chooser_(chooser), pictures_(std::move(pictures)) {}

// Destroying a ChildProcess leaves its program running, so an open chooser has to be ended
// explicitly. Requests still queued are dropped without a callback.
NativeSaveDialog::~NativeSaveDialog() {
  if (running_) running_->terminate();
}

std::filesystem::path NativeSaveDialog::fallbackFolder() const {
  return pictures_.empty() ? picturesFolder() : pictures_;
}

void NativeSaveDialog::save(std::vector<std::uint8_t> bytes, std::string suggestedName, std::function<void()> onSaved) {
  saveOrReport(std::move(bytes), std::move(suggestedName), std::move(onSaved), {});
}

void NativeSaveDialog::saveOrReport(std::vector<std::uint8_t> bytes, std::string suggestedName,
                                    std::function<void()> onSaved, std::function<void(const std::string&)> onFailed) {
  queue_.push_back(Request{std::move(bytes), std::move(suggestedName), std::move(onSaved), std::move(onFailed)});
}

void NativeSaveDialog::fail(Request& r, const std::string& why) {
  std::cerr << "save dialog: " << why << '\n';
  if (r.onFailed) r.onFailed(why);
}

// False means no chooser is running and the request is still at the front of the queue, ready for
// storeInPictures().
bool NativeSaveDialog::startChooser(const Request& r) {
  if (chooser_ == Chooser::None || !haveDisplay()) return false;
  const std::array<std::string, 5> argv{"zenity", "--file-selection", "--save", "--confirm-overwrite",
                                        "--filename=" + (fallbackFolder() / r.name).string()};
  auto child = ChildProcess::start(argv, ChildProcess::Output::Capture);
  if (!child) return false;
  running_.emplace(std::move(child.value()));
  return true;
}

void NativeSaveDialog::poll() {
  while (!queue_.empty()) {
    if (!running_) {
      if (!startChooser(queue_.front())) {
        storeInPictures();
        continue;
      }
    }
    const auto status = running_->poll();
    if (!status) return;  // the user is still choosing
    // Both outputs are copied before reset(), which destroys the child that owns them.
    std::string path = running_->out();
    const std::string err = running_->err();
    running_.reset();
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (*status == 0 && !path.empty()) {
      finish(std::filesystem::path(path));
    } else if (*status == kCancelled && !couldNotShow(err)) {
      finish(std::nullopt);
    } else {
      // Reached, for example, with status 143 (128 + 15, ended by a signal), with status 0 but no
      // path, or with status 1 and the display message.
      std::cerr << "save dialog: the file chooser failed (status " << *status << "), saving to "
                << fallbackFolder().string() << '\n';
      storeInPictures();
    }
  }
}

void NativeSaveDialog::finish(std::optional<std::filesystem::path> chosen) {
  // Taken off the queue before any callback runs, so a callback can queue another save without
  // disturbing this one.
  Request r = std::move(queue_.front());
  queue_.pop_front();
  // A cancel ends the request silently: neither onSaved nor onFailed is called.
  if (!chosen) return;
  std::error_code ec;
  if (std::filesystem::is_directory(*chosen, ec)) return fail(r, chosen->string() + " is a folder, not a file name");
  // The chooser already asked before overwriting, so its answer stands.
  const std::filesystem::path folder = chosen->has_parent_path() ? chosen->parent_path() : ".";
  auto stored = saveFileAtomically(folder, chosen->filename().string(), r.bytes, Collision::Replace);
  if (!stored) return fail(r, stored.error());
  if (r.onSaved) r.onSaved();
}

void NativeSaveDialog::storeInPictures() {
  Request r = std::move(queue_.front());
  queue_.pop_front();
  const std::filesystem::path folder = fallbackFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(r, "cannot create " + folder.string() + ": " + ec.message());
  // Nobody was asked about overwriting here, so a name already taken must not be replaced as it is
  // in finish().
  auto stored = saveFileAtomically(folder, r.name, r.bytes, Collision::Number);
  if (!stored) return fail(r, stored.error());
  std::cerr << "save dialog: saved " << stored.value() << '\n';
  if (r.onSaved) r.onSaved();
}

}  // namespace platform
