/*
 * Writes pointer inputs out with Recorder::line and has Recorder::parse read them back, then feeds
 * parse faulty text and checks how each error begins.
 */
#include "runtime/Recorder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Kind = rt::PointerInput::Kind;

// A replay lands on the same state only if every time and position reads
// back to the bit it was written from.
TEST(Recorder, ALineReadsBackToTheSameBits) {
  // Thirds and 799.99999999999989 need their full precision to come back equal, and 1e300 is far
  // outside any stage. Press and release share one time, because equal times are allowed and only
  // a step back is refused.
  const std::vector<rt::RecordedInput> inputs = {
      {0, {Kind::Move, {0.1, 1.0 / 3}}},
      {1000.0 / 30 * 7, {Kind::Press, {-2.5e-7, 799.99999999999989}}},
      {1000.0 / 30 * 7, {Kind::Release, {1e300, 600}}},
  };
  std::string text;
  for (const auto& in : inputs) text += rt::Recorder::line(in);
  std::istringstream read(text + "\n");
  const auto back = rt::Recorder::parse(read);
  ASSERT_TRUE(back) << back.error();
  ASSERT_EQ(back->size(), inputs.size());
  for (size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ((*back)[i].at, inputs[i].at);
    EXPECT_EQ((*back)[i].input.kind, inputs[i].input.kind);
    EXPECT_EQ((*back)[i].input.position.x, inputs[i].input.position.x);
    EXPECT_EQ((*back)[i].input.position.y, inputs[i].input.position.y);
  }
}

TEST(Recorder, AMalformedRecordingNamesItsFirstBadLine) {
  struct Case {
    std::string text, message;
  };
  for (const Case& c : std::vector<Case>{
           {"0 move 1 2\n5 press 1\n", "line 2: not four words"},
           {"0 move 1 2 3\n", "line 1: not four words"},
           {"soon move 1 2\n", "line 1: the time is not"},
           {"-1 move 1 2\n", "line 1: the time is not"},
           {"0 move 1 nan\n", "line 1: X or Y"},
           {"0 move 1 2x\n", "line 1: X or Y"},
           {"\n10 move 1 2\n9 press 1 2\n", "line 3: the time goes back"},
       }) {
    std::istringstream in(c.text);
    const auto parsed = rt::Recorder::parse(in);
    ASSERT_FALSE(parsed) << c.text;
    // A match at position 0 ties the message to its start and leaves the rest of its wording free.
    EXPECT_EQ(parsed.error().rfind(c.message, 0), 0u) << parsed.error();
  }
}

}  // namespace
