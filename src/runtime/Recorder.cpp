/*
 * Turns pointer input into text lines and back, and hands a parsed list out again by time. The
 * runtime asks due() for the next input, calls played() to move past it, and asks again until
 * nothing is due. Both signals go through give(), which lets each out a single time.
 */
#include "runtime/Recorder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace rt {
namespace {

// Indexed by the value of PointerInput::Kind in line(), so the order here must follow that enum.
constexpr const char* kKinds[] = {"move", "press", "release"};

// A token as a finite double, or nothing. strtod reads what "%.17g"
// wrote back to the same bits.
bool number(const std::string& token, double& out) {
  if (token.empty()) return false;
  char* end = nullptr;
  out = std::strtod(token.c_str(), &end);
  // The whole token must be read: "12x" stops at the x and fails. "inf", "nan" and values too
  // large for a double parse, but are not finite.
  return *end == '\0' && std::isfinite(out);
}

}  // namespace

Result<std::vector<RecordedInput>> Recorder::parse(std::istream& text) {
  std::vector<RecordedInput> inputs;
  int lineNo = 0;
  for (std::string line; std::getline(text, line);) {
    ++lineNo;
    std::istringstream words(line);
    std::string at, kind, x, y, extra;
    if (!(words >> at)) continue;  // blank lines are allowed
    auto bad = [&](const std::string& why) {
      return Error{"line " + std::to_string(lineNo) + ": " + why + " (a line is TIME move|press|release X Y)"};
    };
    if (!(words >> kind >> x >> y) || (words >> extra)) return bad("not four words");
    RecordedInput in;
    if (!number(at, in.at) || in.at < 0) return bad("the time is not a number of ms from 0");
    if (!number(x, in.input.position.x) || !number(y, in.input.position.y)) return bad("X or Y is not a number");
    if (kind == "move") {
      in.input.kind = PointerInput::Kind::Move;
    } else if (kind == "press") {
      in.input.kind = PointerInput::Kind::Press;
    } else if (kind == "release") {
      in.input.kind = PointerInput::Kind::Release;
    } else {
      return bad("unknown kind '" + kind + "'");
    }
    // Equal times pass, so 5 then 5 is kept in order, while 5 then 4 is an error.
    if (!inputs.empty() && in.at < inputs.back().at) return bad("the time goes back");
    inputs.push_back(in);
  }
  // getline() also stops on a read failure, which would otherwise look like a shorter recording.
  if (text.bad()) return Error{"cannot read the recording"};
  return inputs;
}

std::string Recorder::line(const RecordedInput& recorded) {
  // A double takes at most 24 characters here, so the longest line is 72 for the numbers, 7 for
  // "release", 4 separators and the final zero: 84 bytes.
  char out[96];
  std::snprintf(out, sizeof out, "%.17g %s %.17g %.17g\n", recorded.at, kKinds[static_cast<int>(recorded.input.kind)],
                recorded.input.position.x, recorded.input.position.y);
  return out;
}

std::string_view Recorder::name(Signal signal) { return signal == Signal::FirstFrame ? "first frame" : "replayed"; }

void Recorder::replay(std::vector<RecordedInput> inputs) {
  inputs_ = std::move(inputs);
  next_ = 0;
  replaying_ = true;
  replayedGiven_ = false;
}

const RecordedInput* Recorder::due(double nowMs) {
  if (!replaying_) return nullptr;
  if (next_ < inputs_.size()) return inputs_[next_].at <= nowMs ? &inputs_[next_] : nullptr;
  // Reached on the first call after the last input was played, or on the very first call for an
  // empty list.
  give(Signal::Replayed, replayedGiven_);
  return nullptr;
}

void Recorder::took(double at, const PointerInput& input) {
  if (!out_) return;
  *out_ << line({at, input}) << std::flush;
}

void Recorder::shown() { give(Signal::FirstFrame, shownGiven_); }

void Recorder::give(Signal signal, bool& given) {
  if (given) return;
  // Set before the call, so a handler that comes back here cannot get the signal twice. It is set
  // without a handler too, so signalTo() has to come before the event.
  given = true;
  if (signal_) signal_(signal);
}

}  // namespace rt
