/*
 * Measures a file against a caller's byte limit and loads it whole into a string. The read calls
 * the measuring step first, so both refuse the same files with the same messages, and the measured
 * size then sets the length of the read buffer.
 */
#include "runtime/BoundedFile.h"

#include <fstream>
#include <system_error>

namespace rt {

namespace fs = std::filesystem;

const char* fileTypeName(fs::file_type t) {
  switch (t) {
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::block:
    case fs::file_type::character:
      return "a device";
    case fs::file_type::fifo:
      return "a pipe";
    case fs::file_type::socket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

Result<std::uintmax_t> boundedFileSize(const fs::path& path, std::uintmax_t maxBytes, std::string_view where) {
  const std::string w(where);
  std::error_code ec;
  // Links are followed, so a link to a folder is refused as a folder.
  const fs::file_status st = fs::status(path, ec);
  if (ec || st.type() == fs::file_type::not_found) return Error{w + ": cannot be read: no such file"};
  if (st.type() != fs::file_type::regular) return Error{w + ": is " + fileTypeName(st.type()) + ", not a file"};
  const std::uintmax_t size = fs::file_size(path, ec);
  // The file can vanish after the status call, so the size query has its own check.
  if (ec) return Error{w + ": cannot be read: " + ec.message()};
  const std::string limit = std::to_string(maxBytes);
  // A file of exactly maxBytes passes.
  if (size > maxBytes) return Error{w + ": is " + std::to_string(size) + " bytes, more than the " + limit + " allowed"};
  return size;
}

Result<std::string> readBoundedFile(const fs::path& path, std::uintmax_t maxBytes, std::string_view where) {
  const std::string w(where);
  const auto measured = boundedFileSize(path, maxBytes, where);
  if (!measured) return Error{measured.error()};
  const std::uintmax_t size = measured.value();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{w + ": cannot be read"};
  // One byte more than was measured: a file that grows while it is read
  // is caught instead of being read without end.
  std::string body(static_cast<size_t>(size) + 1, '\0');
  in.read(body.data(), static_cast<std::streamsize>(body.size()));
  // Reaching the end early is the normal case and sets the fail bit, so only bad() counts as an
  // error.
  if (in.bad()) return Error{w + ": cannot be read"};
  // With 10 bytes measured the buffer holds 11: an unchanged file yields 10 and is returned, while
  // 11 means it grew.
  body.resize(static_cast<size_t>(in.gcount()));
  if (body.size() > size) return Error{w + ": changed while it was read"};
  return body;
}

}  // namespace rt
