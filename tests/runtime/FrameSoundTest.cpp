/*
 * Runs a small generated sound library through the runtime and compares what a recording player
 * was asked to start or stop with the expected lines. The library is written to disk as JSON and
 * WAV files, then loaded by a world object that hands the recorder to the runtime as its sound
 * service. Tests move time by ticks, send clips to frames or feed pointer input, then read the
 * log. Where the library names its music, other sounds are logged only while that music plays, so
 * most tests start it first. The last test skips the world and checks the loader's error text
 * instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "runtime/Button.h"
#include "runtime/WavData.h"

namespace {

// Writes what the front end was asked to play, as the harness prints it.
struct Recorder : rt::SoundPlayer {
  std::vector<std::string> lines;
  rt::ChannelId next = 1;
  // Remembers which sound each channel was started with, so that a stop, which brings only a
  // channel id, can be logged by name.
  std::map<rt::ChannelId, std::string> names;
  rt::ChannelId start(const std::string& sound, double positionMs, int loops) override {
    lines.push_back("start " + sound + " " + std::to_string(static_cast<int>(positionMs)) + " " +
                    std::to_string(loops));
    names[next] = sound;
    return next++;
  }
  void stop(rt::ChannelId channel) override { lines.push_back("stop " + names[channel]); }
  // Only the frame sounds: what a test is about once the music is going.
  std::vector<std::string> effects() const {
    // Filters on the text "Music" anywhere in a line, so both the starts and the stops of the
    // music drop out while stops of other sounds stay in.
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.find("Music") == std::string::npos) out.push_back(l);
    return out;
  }
};

const char* kSoundNames[] = {"Music", "Pop", "Ding", "Click"};

// A library with four short sounds; `music` names the one that is the music,
// or nothing; `answers` is the manifest's answers, if any.
std::filesystem::path writeSoundLibrary(const std::string& symbols, const std::string& music = "Music",
                                        const std::string& answers = "") {
  // The fragment opens with a comma because it continues an object that already has members.
  std::string manifest = R"(, "sounds": {)";
  // The test for the first name compares pointers, not text; it holds because the loop copies the
  // array's own pointers.
  for (const char* name : kSoundNames)
    manifest += std::string(name == kSoundNames[0] ? "" : ", ") + "\"" + name + "\": \"" + name + ".wav\"";
  manifest += "}";
  // An empty name leaves the key out altogether, which is how a test gets a library without music.
  // The name is quoted here, while the answers are inserted as raw JSON.
  if (!music.empty()) manifest += R"(, "music": ")" + music + "\"";
  if (!answers.empty()) manifest += R"(, "answers": )" + answers;
  auto dir = rtt::writeLibrary(symbols, "Root", manifest);
  const auto bytes = rt::WavData(1, 8000, std::vector<std::int16_t>(80, 0)).encode();
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the directory is returned. Binary mode keeps the bytes from newline translation.
  for (const char* name : kSoundNames)
    std::ofstream(dir / (std::string(name) + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return dir;
}

// A root holding two blinkers and a button. A blinker plays through four
// frames, with Pop on frame 1 and Pop and Ding on frame 3; the button has
// Click on its pressed look. `twins` decides whether the second blinker
// runs in step with the first or stands still.
std::string symbols(bool twins) {
  // Either way the second clip is named "b", so tests find it by the same name. The standing one
  // has its only sound on frame 3 and does not autoplay, so a test hears it just by sending it
  // there.
  return std::string(R"({
    "Blinker": {"kind": "clip", "frames": 4, "layers": [],
                "sounds": [{"frame": 1, "sound": "Pop"}, {"frame": 3, "sound": "Pop"}, {"frame": 3, "sound": "Ding"}]},
    "Still": {"kind": "clip", "frames": 4, "autoplay": false, "layers": [],
              "sounds": [{"frame": 3, "sound": "Ding"}]},
    "Btn": {"kind": "button", "up": {"items": [)") +
         rtt::square(40) + R"(]}, "sounds": {"down": "Click"}},
    "Root": {"kind": "clip", "frames": 1, "layers": [
      {"keys": [{"frame": 1, "symbol": "Blinker", "name": "a"}]},
      {"keys": [{"frame": 1, "symbol": ")" +
         (twins ? "Blinker" : "Still") + R"(", "name": "b"}]},
      {"keys": [{"frame": 1, "symbol": "Btn", "name": "btn", "x": 200, "y": 200}]}]}})";
}

class SoundWorld {
 public:
  explicit SoundWorld(bool twins = false, const std::string& music = "Music")
      : player_(std::make_shared<Recorder>()) {
    auto lib = rt::Library::load(writeSoundLibrary(symbols(twins), music).string(), classes_);
    if (!lib) {
      // A constructor cannot use the ASSERT macros, which return a value-less result, so the
      // failure is recorded and the constructor left by hand.
      ADD_FAILURE() << lib.error();
      return;
    }
    rt::Services s;
    s.sound = player_;
    runtime_ = std::make_unique<rt::Runtime>(lib.value(), classes_, s);
    runtime_->start();
  }
  rt::Runtime& rt() { return *runtime_; }
  Recorder& player() { return *player_; }
  void ticks(int n) {
    // Jumps exactly to the next tick's time, so each pass is one tick whatever the frame rate,
    // with no real clock involved.
    for (int i = 0; i < n; ++i) runtime_->advance(runtime_->nextTickTime());
  }
  std::shared_ptr<rt::Clip> clip(const std::string& name) { return runtime_->root()->findElement<rt::Clip>(name); }
  // Each call begins a further playback, and the returned channel stops that one alone.
  rt::SoundChannel startMusic() { return runtime_->sound("Music")->play(0, 9999); }
  void pointer(rt::PointerInput::Kind kind, double x, double y) { runtime_->handle({kind, {x, y}}); }

 private:
  rt::ClassRegistry classes_;
  std::shared_ptr<Recorder> player_;
  std::unique_ptr<rt::Runtime> runtime_;
};

using Lines = std::vector<std::string>;

TEST(FrameSound, StartsEachTimeItsFrameShowsByPlayingWrappingOrGoTo) {
  SoundWorld w;
  w.startMusic();
  w.ticks(1);
  EXPECT_EQ(w.player().effects(), Lines{}) << "frame 2 carries nothing";
  w.ticks(1);
  EXPECT_EQ(w.player().effects(), (Lines{"start Pop 0 0", "start Ding 0 0"})) << "frame 3, both of its sounds";
  w.ticks(2);
  EXPECT_EQ(w.player().effects().size(), 3u) << "the wrap shows frame 1 again";
  EXPECT_EQ(w.player().effects().back(), "start Pop 0 0");

  w.player().lines.clear();
  w.clip("b")->gotoAndStop(3);
  EXPECT_EQ(w.player().effects(), Lines{"start Ding 0 0"}) << "a go-to shows the frame at once";
  // The tick parts the two go-tos into different moments; without it the second Ding would be
  // merged with the first. It takes the playing blinker from frame 1 to 2, which is silent, so
  // both counted lines are Dings.
  w.ticks(1);
  w.clip("b")->gotoAndStop(3);
  EXPECT_EQ(w.player().effects().size(), 2u) << "a go-to to the frame already shown shows it again";
}

TEST(FrameSound, ANewClipSoundsItsFirstFrame) {
  SoundWorld w;
  w.startMusic();
  w.player().lines.clear();
  // The clip is never added to the stage, so creating it is enough to sound its first frame.
  auto made = w.rt().create("Blinker");
  ASSERT_TRUE(made);
  EXPECT_EQ(w.player().effects(), Lines{"start Pop 0 0"});
}

TEST(FrameSound, OneSoundAskedForTwiceAtOneMomentStartsOnce) {
  SoundWorld w(true);
  w.startMusic();
  w.ticks(2);  // both blinkers enter frame 3 on the same tick
  // Four requests, a Pop and a Ding from each blinker, leave two lines.
  EXPECT_EQ(w.player().effects(), (Lines{"start Pop 0 0", "start Ding 0 0"}));
  w.ticks(2);  // and wrap to frame 1 together
  EXPECT_EQ(w.player().effects().size(), 3u) << "once more at the next moment";
}

TEST(FrameSound, AButtonSoundsTheLookItChangesTo) {
  SoundWorld w;
  w.startMusic();
  using K = rt::PointerInput::Kind;
  // The button's 40 px square sits at (200, 200), so this point is over it and (10, 10) is off it.
  w.pointer(K::Move, 210, 210);
  EXPECT_EQ(w.player().effects(), Lines{}) << "the over look carries no sound";
  w.pointer(K::Press, 210, 210);
  EXPECT_EQ(w.player().effects(), Lines{"start Click 0 0"}) << "pressed";
  w.pointer(K::Release, 210, 210);
  w.pointer(K::Move, 10, 10);
  EXPECT_EQ(w.player().effects().size(), 1u) << "release and leave carry none";
  w.pointer(K::Move, 210, 210);
  // A new moment, so that the second Click is not taken for a repeat of the first; the blinker
  // only reaches its silent frame 2.
  w.ticks(1);
  w.pointer(K::Press, 210, 210);
  EXPECT_EQ(w.player().effects().size(), 2u) << "every press";
}

TEST(FrameSound, SilentWhileTheMusicIsNotPlaying) {
  struct Case {
    const char* what;
    std::string music;  // the library's music sound, or none
    std::function<void(SoundWorld&)> before;
    bool heard;
  };
  const std::vector<Case> cases = {
      {"before the music first starts", "Music", [](SoundWorld&) {}, false},
      {"while it plays", "Music", [](SoundWorld& w) { w.startMusic(); }, true},
      {"once it was stopped", "Music", [](SoundWorld& w) { w.startMusic().stop(); }, false},
      {"once it was started again", "Music",
       [](SoundWorld& w) {
         w.startMusic().stop();
         w.startMusic();
       },
       true},
      {"while an older playback still runs", "Music",
       [](SoundWorld& w) {
         w.startMusic();
         // Only the second playback is stopped; the first still counts as music playing.
         w.startMusic().stop();
       },
       true},
      {"when another sound stops", "Music",
       [](SoundWorld& w) {
         w.startMusic();
         w.rt().sound("Pop")->play(0, 1).stop();
       },
       true},
      {"always, in a library that names no music", "", [](SoundWorld&) {}, true},
  };
  for (const auto& c : cases) {
    SoundWorld w(false, c.music);
    c.before(w);
    // Counted after the setup, since that may log effects itself: stopping Pop leaves a start and
    // a stop line, and a library without music already sounds its first frames.
    const auto before = w.player().effects().size();
    w.clip("b")->gotoAndStop(3);
    // The size check comes first, so back() is never called on an empty list.
    const bool heard = w.player().effects().size() > before && w.player().effects().back() == "start Ding 0 0";
    EXPECT_EQ(heard, c.heard) << c.what;
  }
}

TEST(FrameSound, TheLoaderRefusesSoundsItCannotPlay) {
  struct Case {
    const char* what;
    std::string symbols;
    std::string music;
    std::string message;
    std::string answers = "";
  };
  // Left without its closing brace, so that one helper can add sounds to Root and the other can
  // close it and add a button. Its two frames make 3 the first frame out of range.
  const std::string root = R"("Root": {"kind": "clip", "frames": 2, "layers": [])";
  const auto clip = [&](const std::string& sounds) { return "{" + root + R"(, "sounds": )" + sounds + "}}"; };
  const auto button = [&](const std::string& sounds) {
    return "{" + root + R"(}, "B": {"kind": "button", "up": {"items": []}, "sounds": )" + sounds + "}}";
  };
  // Entries are counted from 0 in the messages: the valid first entry in the past-the-last case
  // shows that the error points at entry 1.
  const std::vector<Case> cases = {
      {"a sound the library lacks", clip(R"([{"frame": 1, "sound": "Boom"}])"), "Music",
       "s.json: symbol Root: sounds: entry 0: names sound \"Boom\""},
      {"frame 0", clip(R"([{"frame": 0, "sound": "Pop"}])"), "Music",
       "symbol Root: sounds: entry 0: \"frame\" must be a whole frame number from 1 to 2"},
      {"a frame past the last", clip(R"([{"frame": 1, "sound": "Pop"}, {"frame": 3, "sound": "Pop"}])"), "Music",
       "symbol Root: sounds: entry 1: \"frame\" must be"},
      {"no sound named", clip(R"([{"frame": 1}])"), "Music", "entry 0: needs the \"sound\" it plays"},
      {"not a list", clip(R"({"1": "Pop"})"), "Music", "symbol Root: sounds: must be a list"},
      {"a look a button has not", button(R"({"hit": "Click"})"), "Music",
       "symbol B: sounds: \"hit\" is no look that plays a sound"},
      {"a look's sound the library lacks", button(R"({"down": "Boom"})"), "Music",
       "symbol B: sounds: down: names sound \"Boom\""},
      {"a look's sound that is no name", button(R"({"down": 3})"), "Music", "symbol B: sounds: down: must be a sound"},
      {"music that is no sound", "{" + root + "}}", "Tune", "library.json: \"music\" names sound \"Tune\""},
      {"a press answer the library lacks", "{" + root + "}}", "Music",
       "library.json: answers: names sound \"Boom\"", R"({"press": "Boom"})"},
      {"an answer to no gesture", "{" + root + "}}", "Music", "library.json: answers: \"hover\" is no answer",
       R"({"hover": "Pop"})"},
      {"a toggle the library lacks", "{" + root + "}}", "Music",
       "library.json: answers: toggles: names symbol \"Switch\"", R"({"press": "Pop", "toggles": ["Switch"]})"},
      {"toggles that are no list", "{" + root + "}}", "Music", "library.json: answers: toggles: must be a list",
       R"({"toggles": "Root"})"},
  };
  for (const auto& c : cases) {
    rt::ClassRegistry none;
    auto dir = writeSoundLibrary(c.symbols, c.music, c.answers);
    auto lib = rt::Library::load(dir.string(), none);
    // Ends the test if a broken library loads, as there would be no error to read below.
    ASSERT_FALSE(lib) << c.what;
    EXPECT_NE(lib.error().find(c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
