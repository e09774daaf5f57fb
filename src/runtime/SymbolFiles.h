#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rt {

// The symbol files, read and parsed beside the rest of the loading: that
// is most of the time loading takes, and no file's text depends on another.
// A fault in a file is told when the loading reaches that file, as if it
// had been read only then, so a library's first fault stays its first.
class SymbolFiles {
 public:
  using json = nlohmann::json;

  // Up to `threads` workers begin on the files at once (see LoadOptions::parseThreads).
  SymbolFiles(const std::filesystem::path& dir, const json& manifest, const std::string& mw,
              std::optional<unsigned> threads);
  ~SymbolFiles();
  SymbolFiles(const SymbolFiles&) = delete;
  SymbolFiles& operator=(const SymbolFiles&) = delete;

  // The n-th file's document, in the order the manifest lists them; throws
  // the file's fault.
  json take(size_t n);

  // One library file read and parsed as the symbol files are; throws a
  // LoadFault whose message starts with `readWhere` for a fault in reading
  // and with `parseWhere` for one in the text.
  static json readJson(const std::filesystem::path& path, const std::string& readWhere, const std::string& parseWhere);

 private:
  struct File {
    std::filesystem::path path;
    std::string where, name;
    json doc;
    std::exception_ptr fault;
  };

  void work();
  void parse(size_t n);

  std::vector<File> files_;
  std::mutex mutex_;  // guards next_ and done_
  std::condition_variable ready_;
  size_t next_ = 0;  // the first file no one has begun
  std::vector<bool> done_;
  std::vector<std::thread> workers_;
};

}  // namespace rt
