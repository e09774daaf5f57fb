/*
 * Reads a script in lines of limited length and splits each into words. The words are views into
 * the text given to parse(), which must outlive them unchanged.
 */
#include "headless/HarnessScript.h"

namespace platform {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

ScriptLine readScriptLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buf = in.rdbuf();
  using traits = std::istream::traits_type;
  for (;;) {
    const auto c = buf->sbumpc();
    if (traits::eq_int_type(c, traits::eof())) {
      // Reading straight from the buffer leaves the stream's state alone, so the end is marked by
      // hand.
      in.setstate(std::ios::eofbit);
      return line.empty() ? ScriptLine::End : ScriptLine::Line;
    }
    if (traits::to_char_type(c) == '\n') return ScriptLine::Line;
    // The line break is tested first, so a line of exactly the limit still passes; the character
    // beyond it is put back.
    if (line.size() == kMaxScriptLine) {
      buf->sungetc();
      return ScriptLine::TooLong;
    }
    line += traits::to_char_type(c);
  }
}

HarnessScript HarnessScript::parse(std::string_view line) {
  HarnessScript script;
  line = trim(line.substr(0, line.find('#')));
  std::string_view rest = line;
  while (!rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end])) ++end;
    script.words.push_back(rest.substr(0, end));
    if (script.words.size() == 1) script.rest = trim(rest.substr(end));
    rest = trim(rest.substr(end));
  }
  return script;
}

}  // namespace platform
