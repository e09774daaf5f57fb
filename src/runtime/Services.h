#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/BitmapRenderer.h"
#include "runtime/DebugLog.h"
#include "runtime/PngEncoder.h"
#include "runtime/RuntimeObserver.h"
#include "runtime/SaveDialog.h"
#include "runtime/SoundPlayer.h"
#include "runtime/UrlOpener.h"

namespace rt {

// Everything the runtime asks of its front end. Any member may be left
// empty in tests; the runtime then does nothing for that request.
struct Services {
  std::shared_ptr<SoundPlayer> sound;
  std::shared_ptr<SaveDialog> saveDialog;
  std::shared_ptr<UrlOpener> urlOpener;
  std::shared_ptr<DebugLog> log;
  std::shared_ptr<PngEncoder> png;
  std::shared_ptr<BitmapRenderer> renderer;
  std::shared_ptr<RuntimeObserver> observer;
  std::function<std::string()> domain;
};

}  // namespace rt
