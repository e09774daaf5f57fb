#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "runtime/Event.h"

namespace rt {

// A routine with identity: attaching the same Handler twice to one element
// and event keeps one attachment. Keep a HandlerPtr to detach it later.
// Handlers hold their receivers by raw or weak reference: an element owns
// its handlers, so a strong reference back to an ancestor would leak.
class Handler {
 public:
  explicit Handler(std::function<void(Event&)> fn) : fn_(std::move(fn)) {}
  void operator()(Event& e) const { fn_(e); }

 private:
  std::function<void(Event&)> fn_;
};

using HandlerPtr = std::shared_ptr<const Handler>;

template <class F>
HandlerPtr makeHandler(F&& f) {
  return std::make_shared<const Handler>(std::function<void(Event&)>(std::forward<F>(f)));
}

}  // namespace rt
