#pragma once

#include <deque>
#include <filesystem>
#include <optional>

#include "native/ChildProcess.h"
#include "runtime/SaveDialog.h"

namespace platform {

// The desktop's own file chooser, run as a separate program so the game's
// loop never waits on the user. Without a chooser (none installed, no
// display) the picture goes to the Pictures folder under a name that
// overwrites nothing. Completion is reported only from poll().
class NativeSaveDialog : public rt::SaveDialog {
 public:
  enum class Chooser { Desktop, None };

  // pictures: the fallback folder; empty means the user's Pictures folder.
  explicit NativeSaveDialog(Chooser chooser = Chooser::Desktop, std::filesystem::path pictures = {});
  ~NativeSaveDialog() override;

  void save(std::vector<std::uint8_t> bytes, std::string suggestedName, std::function<void()> onSaved) override;
  void saveOrReport(std::vector<std::uint8_t> bytes, std::string suggestedName, std::function<void()> onSaved,
                    std::function<void(const std::string&)> onFailed) override;
  // Runs the queue: starts a chooser, watches it, stores the file, reports.
  void poll();
  bool idle() const { return queue_.empty(); }

 private:
  struct Request {
    std::vector<std::uint8_t> bytes;
    std::string name;
    std::function<void()> onSaved;
    std::function<void(const std::string&)> onFailed;
  };
  std::filesystem::path fallbackFolder() const;
  bool startChooser(const Request& r);
  void finish(std::optional<std::filesystem::path> chosen);
  void storeInPictures();
  // Ends the front request as a failure the player is told about.
  void fail(Request& r, const std::string& why);

  Chooser chooser_;
  std::filesystem::path pictures_;
  std::deque<Request> queue_;
  std::optional<ChildProcess> running_;
};

}  // namespace platform
