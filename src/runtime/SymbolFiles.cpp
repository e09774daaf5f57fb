#include "runtime/SymbolFiles.h"

#include <algorithm>
#include <system_error>

#include "runtime/BoundedFile.h"
#include "runtime/JsonText.h"
#include "runtime/LoadFault.h"

namespace rt {

SymbolFiles::SymbolFiles(const std::filesystem::path& dir, const json& manifest, const std::string& mw,
                         std::optional<unsigned> threads) {
  auto fit = manifest.find("files");
  if (fit == manifest.end() || !fit->is_array()) return;
  for (const auto& f : *fit) {
    if (!f.is_string()) break;  // the loading stops there
    const std::string file = f.get<std::string>();
    files_.push_back(File{dir / file, mw + ": files: " + file, file, json(), nullptr});
  }
  done_ = std::vector<bool>(files_.size(), false);
  const unsigned wanted = threads ? *threads : std::min<unsigned>(std::max(std::thread::hardware_concurrency(), 2u) - 1, 4);
  try {
    for (unsigned i = 0; i < wanted && i < files_.size(); ++i) workers_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // No threads to be had: what is not parsed beside is parsed when asked for.
  }
}

SymbolFiles::~SymbolFiles() {
  {
    std::lock_guard lock(mutex_);
    next_ = files_.size();
  }
  for (auto& w : workers_) w.join();
}

SymbolFiles::json SymbolFiles::take(size_t n) {
  std::unique_lock lock(mutex_);
  if (n >= next_) {
    // Not begun by a worker (or none there): parsed here, as it would be there.
    next_ = std::max(next_, n + 1);
    lock.unlock();
    parse(n);
    lock.lock();
  }
  ready_.wait(lock, [&] { return done_[n]; });
  File& f = files_[n];
  if (f.fault) std::rethrow_exception(f.fault);
  return std::move(f.doc);
}

SymbolFiles::json SymbolFiles::readJson(const std::filesystem::path& path, const std::string& readWhere,
                                        const std::string& parseWhere) {
  // The messages of both already start with their `where`.
  auto body = readBoundedFile(path, kMaxDataFileBytes, readWhere);
  if (!body) throw LoadFault{body.error()};
  // A name given twice would leave one of its values unread without a word:
  // a symbol defined twice, a key's "x" set twice.
  auto doc = parseJsonText(body.value(), parseWhere, DuplicateKeys::Refuse);
  if (!doc) throw LoadFault{doc.error()};
  return std::move(doc.value());
}

void SymbolFiles::work() {
  for (;;) {
    std::unique_lock lock(mutex_);
    if (next_ >= files_.size()) return;
    const size_t n = next_++;
    lock.unlock();
    parse(n);
  }
}

void SymbolFiles::parse(size_t n) {
  File& f = files_[n];
  try {
    f.doc = readJson(f.path, f.where, f.name);
  } catch (...) {
    f.fault = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  done_[n] = true;
  ready_.notify_all();
}

}  // namespace rt
