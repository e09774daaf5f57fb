#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/PointerInput.h"
#include "runtime/Result.h"

namespace rt {

// One pointer input as the runtime took it: its clock's time then, and the
// input.
struct RecordedInput {
  double at = 0;
  PointerInput input;
};

// What a benchmark or a test asks of a running game beyond playing it: the
// list of every pointer input the runtime takes, with its time; a list of
// such inputs played back, each when the runtime's clock reaches its time;
// and a word when the front end first shows the stage and when the last
// input is played. The runtime holds one when a front end hands it one
// (Runtime::setRecorder); the front ends switch it on from their command
// line. A recording is text, one input a line, "TIME move|press|release X
// Y" in ms and stage pixels, exact to the last bit, so a run recorded under
// one front end plays to the same state under another, whatever its frame
// times.
class Recorder {
 public:
  enum class Signal { FirstFrame, Replayed };

  // The recording in `text`, or a message naming the first line that is
  // not one or that goes back in time.
  static Result<std::vector<RecordedInput>> parse(std::istream& text);
  static std::string line(const RecordedInput& recorded);
  static std::string_view name(Signal signal);

  // Lists every input the runtime takes from now on in `out`.
  void recordTo(std::shared_ptr<std::ostream> out) { out_ = std::move(out); }
  // Plays `inputs` from the start; an empty list counts as played at once.
  void replay(std::vector<RecordedInput> inputs);
  // Where the signals go; each is given once.
  void signalTo(std::function<void(Signal)> signal) { signal_ = std::move(signal); }

  // The runtime's side. The next input to play if it is due by `nowMs`,
  // else null; played() moves past it. took() lists an input the runtime
  // takes at `at`. shown() is the front end's word that the stage is on
  // the screen.
  const RecordedInput* due(double nowMs);
  void played() { ++next_; }
  void took(double at, const PointerInput& input);
  void shown();

  bool replaying() const { return replaying_; }

 private:
  void give(Signal signal, bool& given);

  std::shared_ptr<std::ostream> out_;
  std::vector<RecordedInput> inputs_;
  size_t next_ = 0;
  bool replaying_ = false;
  std::function<void(Signal)> signal_;
  bool shownGiven_ = false, replayedGiven_ = false;
};

}  // namespace rt
