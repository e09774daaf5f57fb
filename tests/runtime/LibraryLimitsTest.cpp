/*
 * Feeds Library::load input at or past its limits and checks that it is refused with a message
 * naming the place and the fault. The library tests share one path: writeLibrary makes a folder,
 * the test plants a bad file or replaces the manifest, load runs with an empty class registry, and
 * the error text is searched before the folder is removed. Inputs that sit exactly on a limit must
 * load, which pins the boundary from both sides. The last test calls the JSON parser directly,
 * with no folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "RuntimeFixture.h"
#include "runtime/JsonText.h"

namespace {

namespace fs = std::filesystem;

// A chain Root -> c1 -> ... -> c<n> -> a shape: n + 2 levels of symbols.
std::string chain(int n) {
  std::string s = R"({"Root": {"kind": "clip", "layers": [{"keys": [{"frame": 1, "symbol": "c1"}]}]})";
  for (int i = 1; i <= n; ++i) {
    // The last link names the leaf instead of another clip. With n = 2 the chain is Root, c1, c2,
    // leaf: four levels.
    const std::string next = i == n ? std::string("leaf") : std::string("c").append(std::to_string(i + 1));
    s.append(", \"c").append(std::to_string(i));
    s.append(R"(": {"kind": "clip", "layers": [{"keys": [{"frame": 1, "symbol": ")").append(next).append("\"}]}]}");
  }
  return s + R"(, "leaf": {"kind": "shape", "items": [{"rect": [0, 0, 1, 1]}]}})";
}

TEST(LibraryLimits, NumbersThatFitNoFieldAreRefusedWhereTheyAreRead) {
  struct Case {
    const char* what;
    std::string symbols;
    std::string message;
  };
  // 1e999 is beyond the range of a double, so it is refused as it is read. 4294967297 is 2^32 + 1
  // and would become 1, a valid frame, if cut to 32 bits, so the range has to be checked before
  // any narrowing. 3e9 is likewise past the largest 32-bit int, 2147483647.
  const std::vector<Case> cases = {
      {"overflowing number in a symbol file", R"({"Root": {"kind": "clip", "frames": 1e999}})",
       "s.json: holds a number that fits no field at symbols.Root.frames"},
      {"overflow deep in a list", R"({"Root": {"kind": "clip", "layers": [{"keys": [{"frame": 1, "x": -1e400}]}]}})",
       "at symbols.Root.layers[0].keys[0].x"},
      {"stop frame past the int range", R"({"Root": {"kind": "clip", "frames": 2, "stopOn": [4294967297]}})",
       "symbol Root: \"stopOn\" must hold whole frame numbers from 1 to 2"},
      {"frame count past the int range", R"({"Root": {"kind": "clip", "frames": 3e9}})",
       "symbol Root: \"frames\" must be a whole number from 1 to"},
      {"key frame past the int range",
       R"({"Root": {"kind": "clip", "frames": 2, "layers": [{"keys": [{"frame": 4294967297, "items": []}]}]}})",
       "key 0: \"frame\" must be a whole number from 1 to 2"},
  };
  for (const auto& c : cases) {
    auto dir = rtt::writeLibrary(c.symbols);
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    ASSERT_FALSE(lib) << c.what;
    // The expected text is a fragment, so the test holds whatever else the loader puts around it.
    EXPECT_NE(lib.error().find(c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
    fs::remove_all(dir);
  }
}

TEST(LibraryLimits, TheStageMeasuresInWholePixelsUpToThePictureCap) {
  // 4097 is one past the cap and 10.5 is in range but not whole, so the two rules are tried apart.
  // 1e999 fails earlier, as a number, and its message gives the field's path rather than the
  // allowed range.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("width": 1e999)", "library.json: holds a number that fits no field at stage.width"},
      {R"("width": 3e9)", "library.json: stage: \"width\" must be a whole number from 1 to 4096"},
      {R"("height": 4097)", "\"height\" must be a whole number from 1 to 4096"},
      {R"("width": 10.5)", "\"width\" must be a whole number"},
  };
  for (const auto& [field, message] : cases) {
    auto dir = rtt::writeLibrary(R"({"Root": {"kind": "clip"}})");
    // Replaces the manifest so that the stage holds just the field under test. The stream is a
    // temporary, closed at the end of the statement, so the text is on disk before load opens it.
    std::ofstream(dir / "library.json") << R"({"stage": {)" << field << R"(}, "root": "Root", "files": ["s.json"]})";
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    ASSERT_FALSE(lib) << field;
    EXPECT_NE(lib.error().find(message), std::string::npos) << field << "\n  got: " << lib.error();
    fs::remove_all(dir);
  }
}

TEST(LibraryLimits, NestingIsCheckedAtLoadWithoutRecursingWithoutBound) {
  struct Case {
    int links;
    bool loads;
  };
  // 62 links make 64 levels with the root and the leaf; 20000 once overflowed the stack.
  for (const Case& c : {Case{62, true}, Case{63, false}, Case{20000, false}}) {
    // 63 links make 65 levels, the first depth refused. The chain of 20000 must end in the same
    // message, so the depth check itself may not recurse once per level.
    auto dir = rtt::writeLibrary(chain(c.links));
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    EXPECT_EQ(lib.ok(), c.loads) << c.links;
    if (!lib) {
      EXPECT_NE(lib.error().find("more than 64"), std::string::npos) << c.links << ": " << lib.error();
    } else {
      // Loading proves just that the check passed; building the runtime shows that the deepest
      // chain allowed can also be instantiated.
      rt::Runtime runtime(lib.value(), none, rt::Services{});
      runtime.start();  // builds all 64 levels
      EXPECT_TRUE(runtime.root());
    }
    fs::remove_all(dir);
  }
}

TEST(LibraryLimits, OnlyRegularFilesOfBoundedSizeAreRead) {
  struct Case {
    const char* what;
    std::function<std::string(const fs::path&)> plant;  // gives the name to list as a symbol file
    std::string message;
  };
  // /dev/zero never ends and opening a pipe with no writer can block, so the kind of file has to
  // be known before any reading starts. Were that check lost, these cases could hang rather than
  // fail.
  const std::vector<Case> cases = {
      {"a device", [](const fs::path&) { return std::string("/dev/zero"); }, "/dev/zero: is a device, not a file"},
      {"a folder",
       [](const fs::path& d) {
         fs::create_directory(d / "art");
         return std::string("art");
       },
       "art: is a folder, not a file"},
      {"a pipe",
       [](const fs::path& d) {
         ::mkfifo((d / "pipe.json").c_str(), 0600);
         return std::string("pipe.json");
       },
       "pipe.json: is a pipe, not a file"},
      {"a file past the size limit",
       [](const fs::path& d) {
         std::ofstream(d / "big.json") << "{}";
         // Growing the file by resizing avoids writing 32 MiB of content. (32 << 20) + 1 is
         // 33554433, one byte more than the limit in the message.
         fs::resize_file(d / "big.json", (32u << 20) + 1);
         return std::string("big.json");
       },
       "big.json: is 33554433 bytes, more than the 33554432 allowed"},
      {"a file that is not there", [](const fs::path&) { return std::string("gone.json"); },
       "gone.json: cannot be read"},
  };
  for (const auto& c : cases) {
    auto dir = rtt::writeLibrary(R"({"Root": {"kind": "clip"}})");
    const std::string name = c.plant(dir);
    // The good s.json is listed first, so the fault can come from nothing but the planted name.
    std::ofstream(dir / "library.json") << R"({"stage": {}, "root": "Root", "files": ["s.json", ")" << name
                                        << R"("]})";
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    ASSERT_FALSE(lib) << c.what;
    // The prefix shows that the fault is told against the manifest's "files" list, where the name
    // was given, as well as against the file.
    EXPECT_NE(lib.error().find("library.json: files: "), std::string::npos) << c.what << ": " << lib.error();
    EXPECT_NE(lib.error().find(c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
    fs::remove_all(dir);
  }
}

// Fonts come from folders the library does not own, so they are read with
// the same care as its own files.
TEST(LibraryLimits, FontFilesAreReadLikeTheLibrarysOwn) {
  struct Case {
    const char* what;
    // The plant functions return nothing here, since the manifest below names f.ttf in all the
    // cases.
    std::function<void(const fs::path&)> plant;  // makes dir/f.ttf
    std::string message;
  };
  const std::vector<Case> cases = {
      // The search passes over anything but a regular file.
      {"a pipe", [](const fs::path& d) { ::mkfifo((d / "f.ttf").c_str(), 0600); }, "font file f.ttf not found"},
      {"not a font", [](const fs::path& d) { std::ofstream(d / "f.ttf") << "no glyphs here"; },
       "f.ttf: not a font FreeType can read"},
      {"a file past the size limit",
       [](const fs::path& d) {
         std::ofstream(d / "f.ttf") << "x";
         // One byte past 64 MiB: (64 << 20) + 1 = 67108865. The content is no font either, yet the
         // size is the fault expected.
         fs::resize_file(d / "f.ttf", (64u << 20) + 1);
       },
       "more than the 67108864 allowed"},
  };
  for (const auto& c : cases) {
    auto dir = rtt::writeLibrary(R"({"Root": {"kind": "clip"}})");
    c.plant(dir);
    std::ofstream(dir / "library.json") << R"({"stage": {}, "root": "Root", "files": ["s.json"],
                                               "fonts": {"Body": "f.ttf"}})";
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    ASSERT_FALSE(lib) << c.what;
    // The message must carry the name the manifest gives the font, "Body", and not just the file's
    // name.
    EXPECT_NE(lib.error().find("fonts: Body"), std::string::npos) << c.what << ": " << lib.error();
    EXPECT_NE(lib.error().find(c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
    fs::remove_all(dir);
  }
}

// A canonical PCM header over `frames` silent frames, then `edit` applied.
std::string wavBytes(unsigned channels, unsigned rate, unsigned frames) {
  // Builds a 44-byte RIFF header followed by 16-bit samples of zero. The arguments are written
  // unchecked, so callers can ask for headers no player would take, such as 0 channels or a rate
  // of 0.
  std::string b;
  // WAV numbers are little-endian: 44100 is 0xAC44 and goes out as 44 AC. Bits above the given
  // byte count are dropped.
  auto put = [&b](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // Two bytes per sample: 100 stereo frames give 100 * 2 * 2 = 400 bytes.
  const unsigned data = frames * channels * 2;
  b += "RIFF";
  // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
  // data.
  put(36 + data, 4);
  b += "WAVEfmt ";
  put(16, 4);
  // Format tag 1 is plain PCM.
  put(1, 2);
  put(channels, 2);
  put(rate, 4);
  // Bytes per second, followed by bytes per frame: 176400 and 4 for 44100 Hz stereo.
  put(rate * channels * 2, 4);
  put(channels * 2, 2);
  put(16, 2);
  b += "data";
  put(data, 4);
  return b + std::string(data, '\0');
}

TEST(LibraryLimits, SoundsTheGameCouldNotPlayStopLoading) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // "" when the sound loads
  };
  std::string absurd = wavBytes(1, 44100, 4);
  // Bytes 40 to 43 hold the data chunk's size. All set, they claim 4294967295 bytes where 8
  // follow, a value that could wrap if it were added to an offset in 32 bits.
  absurd[40] = absurd[41] = absurd[42] = absurd[43] = '\xFF';
  // Cutting at 60 leaves the header and 16 of the 400 data bytes it promises. The channel cases
  // hold no frames, so the channel count is the fault met and not a short data chunk.
  const Case cases[] = {
      {"a good sound", wavBytes(2, 44100, 100), ""},
      {"not a WAV", "hello", "not a WAV file"},
      {"empty", "", "not a WAV file"},
      {"truncated", wavBytes(2, 44100, 100).substr(0, 60), "runs past the end"},
      {"absurd chunk size", absurd, "runs past the end"},
      {"no channels", wavBytes(0, 44100, 0), "0 channels"},
      {"65535 channels", wavBytes(65535, 44100, 0), "65535 channels"},
      {"rate 0", wavBytes(1, 0, 4), "sample rate 0 Hz"},
      {"rate 1", wavBytes(1, 1, 4), "sample rate 1 Hz"},
  };
  for (const auto& c : cases) {
    auto dir = rtt::writeLibrary(R"({"Root": {"kind": "clip"}})", "Root", R"(, "sounds": {"Tune": "tune.wav"})");
    std::ofstream(dir / "tune.wav", std::ios::binary) << c.bytes;
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    if (!*c.message) {
      EXPECT_TRUE(lib) << c.what << ": " << lib.error();
    } else {
      ASSERT_FALSE(lib) << c.what;
      // The prefix leads from the manifest to its "sounds" section and then to the entry "Tune".
      EXPECT_NE(lib.error().find("library.json: sounds: Tune: "), std::string::npos) << c.what << ": " << lib.error();
      EXPECT_NE(lib.error().find(c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
    }
    fs::remove_all(dir);
  }
}

TEST(JsonText, FaultsNameTheFieldAndDuplicatesCanBeRefused) {
  struct Case {
    std::string body;
    rt::DuplicateKeys duplicates;
    const char* message;  // "" when the text parses
  };
  // A list of n zeros holds n + 1 values.
  const auto zeros = [](size_t n) {
    // The first zero is written outright, so n must be at least 1 for the count to hold.
    std::string s = "[0";
    for (size_t i = 1; i < n; ++i) s += ",0";
    return s + "]";
  };
  // The list itself counts as a value, so kMax - 1 zeros land exactly on the limit and one more
  // passes it. The commas inside a string must not be counted as separators. A trailing comma is
  // reported at a[2], the slot where a third value was due. Names are compared within one object:
  // x.a and y.a may coexist, but x's second "a" is still caught after the nested object b has used
  // the same name.
  const Case cases[] = {
      {zeros(rt::kMaxJsonValues - 1), rt::DuplicateKeys::LastWins, ""},
      {zeros(rt::kMaxJsonValues), rt::DuplicateKeys::LastWins, "f: holds more than the 1000000 values allowed"},
      {"[\"" + std::string(2 * rt::kMaxJsonValues, ',') + "\"]", rt::DuplicateKeys::LastWins, ""},
      {R"({"a": {"b": [1, 2, {"c": 1e999}]}})", rt::DuplicateKeys::LastWins,
       "f: holds a number that fits no field at a.b[2].c"},
      {R"({"a": [1, 2,]})", rt::DuplicateKeys::LastWins, "f: is not valid JSON at a[2]"},
      {R"({"a": 1, "a": 2})", rt::DuplicateKeys::LastWins, ""},
      {R"({"a": 1, "a": 2})", rt::DuplicateKeys::Refuse, "f: names a field twice at a"},
      {R"({"x": {"a": 1}, "y": {"a": 2}})", rt::DuplicateKeys::Refuse, ""},
      {R"({"x": {"a": 1, "b": {"a": 2}, "a": 3}})", rt::DuplicateKeys::Refuse, "names a field twice at x.a"},
  };
  for (const auto& c : cases) {
    // "f" stands in for a file name and opens the error text.
    auto doc = rt::parseJsonText(c.body, "f", c.duplicates);
    if (!*c.message) {
      EXPECT_TRUE(doc) << c.body << ": " << doc.error();
    } else {
      ASSERT_FALSE(doc) << c.body;
      EXPECT_NE(doc.error().find(c.message), std::string::npos) << c.body << "\n  got: " << doc.error();
    }
  }
}

}  // namespace
