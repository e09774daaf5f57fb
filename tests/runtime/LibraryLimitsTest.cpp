/*
 * Builds small libraries on disk, mostly faulty ones, and checks that loading refuses them with a
 * message naming the file, the place and the fault. The load tests are tables that take one path:
 * write a folder, plant or rewrite what the case needs, load it, look for the expected text in the
 * error, remove the folder. Whatever a case plants must be on disk before the load call. Messages
 * are matched as substrings, so a case may give just the part it cares about. A few cases sit on
 * the allowed side of a limit and must load. The last test skips the disk and hands text straight
 * to the JSON parser.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "RuntimeFixture.h"
#include "support/FontFolders.h"
#include "runtime/JsonText.h"

namespace {

namespace fs = std::filesystem;

// A chain Root -> c1 -> ... -> c<n> -> a shape: n + 2 levels of symbols.
std::string chain(int n) {
  // The outer object stays open here and is closed by the return line, so the links can be
  // appended in between. Root names c1 whatever n is, so n must be at least 1 for that symbol to
  // exist.
  std::string s = R"({"Root": {"kind": "clip", "layers": [{"keys": [{"frame": 1, "symbol": "c1"}]}]})";
  for (int i = 1; i <= n; ++i) {
    // The last link names the leaf and the others the next link. With n = 2, c1 shows c2 and c2
    // shows leaf, which gives four levels: Root, c1, c2, leaf.
    const std::string next = i == n ? std::string("leaf") : std::string("c").append(std::to_string(i + 1));
    s.append(", \"c").append(std::to_string(i));
    s.append(R"(": {"kind": "clip", "layers": [{"keys": [{"frame": 1, "symbol": ")").append(next).append("\"}]}]}");
  }
  return s + R"(, "leaf": {"kind": "shape", "items": [{"rect": [0, 0, 1, 1]}]}})";
}

// Two kinds of number are refused at different points. 1e999 and -1e400 are too large for a
// double, so the fault is told by its JSON path. 4294967297 and 3e9 are fine as doubles but not as
// a 32-bit int, so the fault is told by symbol and field. 4294967297 is 2^32 + 1 and would wrap to
// 1, a valid frame, if it were narrowed before the range check.
TEST(LibraryLimits, NumbersThatFitNoFieldAreRefusedWhereTheyAreRead) {
  struct Case {
    const char* what;
    std::string symbols;
    // Part of the expected error. Some cases leave out the file name in front, others the upper
    // bound at the end.
    std::string message;
  };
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
    // An ASSERT, because the next line reads the error, which is there to read when the load has
    // failed.
    ASSERT_FALSE(lib) << c.what;
    EXPECT_NE(lib.error().find(c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
    fs::remove_all(dir);
  }
}

// 1e999 fails while the JSON is read, so it is named by path (stage.width), while 3e9 reaches the
// check of the stage itself. 4097 is one past the cap, and 10.5 is in range but not whole.
TEST(LibraryLimits, TheStageMeasuresInWholePixelsUpToThePictureCap) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("width": 1e999)", "library.json: holds a number that fits no field at stage.width"},
      {R"("width": 3e9)", "library.json: stage: \"width\" must be a whole number from 1 to 4096"},
      {R"("height": 4097)", "\"height\" must be a whole number from 1 to 4096"},
      {R"("width": 10.5)", "\"width\" must be a whole number"},
  };
  for (const auto& [field, message] : cases) {
    auto dir = rtt::writeLibrary(R"({"Root": {"kind": "clip"}})");
    // Replaces the manifest writeLibrary made. The stream is a temporary, so it is flushed and
    // closed at the end of this statement, before the load reads the file.
    std::ofstream(dir / "library.json") << R"({"stage": {)" << field << R"(}, "root": "Root", "files": ["s.json"]})";
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    ASSERT_FALSE(lib) << field;
    EXPECT_NE(lib.error().find(message), std::string::npos) << field << "\n  got: " << lib.error();
    fs::remove_all(dir);
  }
}

// Tests both sides of the limit: 62 links are 64 levels and load, 63 links are 65 levels and do
// not. The 20000 case must come back as an ordinary error, so the depth check itself may not
// recurse once per level without a stop.
TEST(LibraryLimits, NestingIsCheckedAtLoadWithoutRecursingWithoutBound) {
  struct Case {
    int links;
    bool loads;
  };
  // 62 links make 64 levels with the root and the leaf; 20000 once overflowed the stack.
  for (const Case& c : {Case{62, true}, Case{63, false}, Case{20000, false}}) {
    auto dir = rtt::writeLibrary(chain(c.links));
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    // An EXPECT, since either outcome is valid here and the branch below checks the one that came.
    EXPECT_EQ(lib.ok(), c.loads) << c.links;
    if (!lib) {
      EXPECT_NE(lib.error().find("more than 64"), std::string::npos) << c.links << ": " << lib.error();
    } else {
      // A load that succeeds is not enough: the deepest chain allowed must also be buildable, so
      // it is put through a runtime with the same empty registry.
      rt::Runtime runtime(lib.value(), none, rt::Services{});
      runtime.start();  // builds all 64 levels
      EXPECT_TRUE(runtime.root());
    }
    fs::remove_all(dir);
  }
}

// The kind and size of a file have to be settled before its contents are read. /dev/zero never
// ends, and opening a pipe that has no writer blocks, so a loader that read first would hang this
// test instead of failing it.
TEST(LibraryLimits, OnlyRegularFilesOfBoundedSizeAreRead) {
  struct Case {
    const char* what;
    // Called with the library's folder. The name it returns may be relative to that folder or
    // absolute, as /dev/zero is.
    std::function<std::string(const fs::path&)> plant;  // gives the name to list as a symbol file
    std::string message;
  };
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
         // resize_file needs an existing file, hence the write before it. The size is 32 * 1048576
         // + 1 = 33554433 bytes, one more than allowed, and the added bytes read as zeros.
         fs::resize_file(d / "big.json", (32u << 20) + 1);
         return std::string("big.json");
       },
       "big.json: is 33554433 bytes, more than the 33554432 allowed"},
      {"a file that is not there", [](const fs::path&) { return std::string("gone.json"); },
       "gone.json: cannot be read"},
  };
  for (const auto& c : cases) {
    auto dir = rtt::writeLibrary(R"({"Root": {"kind": "clip"}})");
    // Has to run before the manifest is written, because the manifest lists the name it returns.
    const std::string name = c.plant(dir);
    // The sound s.json stays first in the list, so the fault can only come from the planted second
    // entry.
    std::ofstream(dir / "library.json") << R"({"stage": {}, "root": "Root", "files": ["s.json", ")" << name
                                        << R"("]})";
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    ASSERT_FALSE(lib) << c.what;
    // This prefix is common to the whole table and shows that the manifest's list is blamed; the
    // case's own message then names the entry and what is wrong with it.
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
    // Returns nothing, unlike the symbol file cases, because the manifest below names f.ttf in
    // each of them.
    std::function<void(const fs::path&)> plant;  // makes dir/f.ttf
    // A pipe counts as not found, while a regular file that is unreadable as a font or too large
    // is found and then refused for what it is.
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
         // 64 * 1048576 + 1 = 67108865 bytes, one past the font limit, which is twice the limit
         // for symbol files.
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
    // The error must name the font entry, Body, as well as the file behind it, so a reader can
    // find the line of the manifest to change.
    EXPECT_NE(lib.error().find("fonts: Body"), std::string::npos) << c.what << ": " << lib.error();
    EXPECT_NE(lib.error().find(c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
    fs::remove_all(dir);
  }
}

// A canonical PCM header over `frames` silent frames, then `edit` applied.
std::string wavBytes(unsigned channels, unsigned rate, unsigned frames) {
  std::string b;
  // Appends the low `bytes` bytes of v, lowest first, as RIFF wants: put(44100, 4) gives 44 AC 00
  // 00 in hex. Higher bits are dropped, so 65535 channels still fit the two-byte field but their
  // frame size of 131070 does not.
  auto put = [&b](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // Samples are 16 bits, so a frame takes two bytes per channel: 100 stereo frames are 400 bytes.
  const unsigned data = frames * channels * 2;
  b += "RIFF";
  // The RIFF size leaves out its own eight bytes: 44 bytes of header less 8, plus the samples.
  put(36 + data, 4);
  b += "WAVEfmt ";
  // A 16-byte format chunk follows: format 1 (PCM), channels, rate, bytes per second, bytes per
  // frame, bits per sample. The order and widths are fixed by the format.
  put(16, 4);
  put(1, 2);
  put(channels, 2);
  put(rate, 4);
  put(rate * channels * 2, 4);
  put(channels * 2, 2);
  put(16, 2);
  b += "data";
  put(data, 4);
  // The header above is 44 bytes long, so the samples begin at offset 44; the tests that cut or
  // patch the bytes count on this.
  return b + std::string(data, '\0');
}

// The faults are told apart by message, so their order matters: the cases with 0 and 65535
// channels also hold no samples, yet must be refused for their channel count.
TEST(LibraryLimits, SoundsTheGameCouldNotPlayStopLoading) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // "" when the sound loads
  };
  std::string absurd = wavBytes(1, 44100, 4);
  // Bytes 40 to 43 are the size of the data chunk: 12 bytes of RIFF header, 24 of format chunk and
  // 4 of "data" come before them. All ones claims almost 4 GiB where 8 bytes follow.
  absurd[40] = absurd[41] = absurd[42] = absurd[43] = '\xFF';
  // The truncated case keeps 60 of 444 bytes, so 16 bytes of samples stand where the header claims
  // 400. The second data chunk is given an explicit length of 6 because its text holds zero bytes,
  // at which a plain literal would end. The long sound has 7200000 frames at 8000 Hz, which is 900
  // seconds.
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
      {"no samples", wavBytes(2, 44100, 0), "the data chunk holds no whole frame"},
      {"a second data chunk", wavBytes(1, 8000, 4) + "data" + std::string("\x02\0\0\0\0\0", 6), "two data chunks"},
      // Fifteen minutes of 8 kHz mono: 15 MB as a file, a gigabyte once played.
      {"too long to hold as played", wavBytes(1, 8000, 15 * 60 * 8000), "900 seconds long: played, it would take"},
  };
  for (const auto& c : cases) {
    // The extra manifest fields begin with a comma, since they are added after the fields
    // writeLibrary writes itself.
    auto dir = rtt::writeLibrary(R"({"Root": {"kind": "clip"}})", "Root", R"(, "sounds": {"Tune": "tune.wav"})");
    // Binary mode keeps the bytes as they are on platforms that translate line ends.
    std::ofstream(dir / "tune.wav", std::ios::binary) << c.bytes;
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    // The empty message marks the one sound that must load. It guards against a check so strict
    // that good files fail too.
    if (!*c.message) {
      EXPECT_TRUE(lib) << c.what << ": " << lib.error();
    } else {
      ASSERT_FALSE(lib) << c.what;
      EXPECT_NE(lib.error().find("library.json: sounds: Tune: "), std::string::npos) << c.what << ": " << lib.error();
      EXPECT_NE(lib.error().find(c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
    }
    fs::remove_all(dir);
  }
}

// A root clip showing one inline item.
std::string itemRoot(const std::string& item) {
  // The item is given as a whole JSON object, and lands at layer 0, key 0, item 0, the place the
  // expected messages name.
  return R"({"Root": {"kind": "clip", "layers": [{"keys": [{"frame": 1, "items": [)" + item + "]}]}]}}";
}

// Adds nothing to Clip. It is there so that a class can be registered as the game's root.
class GameRoot : public rt::Clip {
 public:
  explicit GameRoot(const rt::ClipInit& init) : Clip(init) {}
};

// Libraries made to break the loader, each refused with a message that names
// its file, where in it the fault lies, and the fault; the same message
// reaches --check-assets, the window and the page, which all load this way.
TEST(LibraryLimits, HostileLibrariesAreRefusedNamingFileAndFault) {
  struct Case {
    const char* what;
    std::string symbols;
    std::string root = "Root";
    // Either more fields, beginning with a comma, or a whole manifest, beginning with a brace; the
    // loop tells them apart by that first character.
    std::string manifest;  // more fields of library.json
    std::string message;
  };
  // These prefixes spell out the path from file to item, so the cases check the place of a fault
  // as well as its text.
  const std::string key = "s.json: symbol Root: layer 0: key 0";
  const std::string item = key + ": item 0: ";
  // Makes Tune the library's music too, which is what bars it from being used as a frame or button
  // sound.
  const std::string tune = R"(, "sounds": {"Tune": "tune.wav"}, "music": "Tune")";
  const std::string soundRoot =
      R"({"Root": {"kind": "clip", "frames": 2, "sounds": [{"frame": 2, "sound": "Tune"}]}})";
  // Three relative steps of 40000 end at 120000. Each step is within the 100000 px limit, so only
  // a check on the summed position catches it. The quotes are part of the string, as it is pasted
  // in as a JSON value.
  const std::string farSteps = R"("M0 0)" + [] {
    std::string d;
    for (int i = 0; i < 3; ++i) d += " l 40000 0";
    return d;
  }() + R"(")";
  // Some cases are in range field by field and fail only when combined: the rectangle starts at
  // 90000 and is 90000 wide, so its far edge lies at 180000. The fps of 5e-324 is above zero, so a
  // test for a positive number would let it through; it appears as 4.94066e-324 because it is the
  // smallest double, printed to six digits.
  const std::vector<Case> cases = {
      {"arc rotation past any turn", itemRoot(R"({"d": "M0 0 A 5 5 1e308 1 1 20 20"})"), "Root", "",
       item + "path data: an arc rotation beyond 360 degrees"},
      {"arc radius past the art", itemRoot(R"({"d": "M0 0 A 1e300 5 0 1 1 20 20"})"), "Root", "",
       item + "path data: an arc radius beyond 100000 px"},
      {"huge control point", itemRoot(R"({"d": "M0 0 Q 1e200 1e200 20 20"})"), "Root", "",
       item + "path data: a point beyond the 100000 px either way that art may reach"},
      {"relative steps adding up", itemRoot("{\"d\": " + farSteps + "}"), "Root", "",
       item + "path data: a point beyond the 100000 px"},
      {"huge circle", itemRoot(R"({"circle": [0, 0, 1e300]})"), "Root", "",
       item + "\"circle\" must hold numbers from -100000 to 100000, not 1e+300"},
      {"rectangle reaching past the art", itemRoot(R"({"rect": [90000, 0, 90000, 10]})"), "Root", "",
       item + "a point of its outline lies at (180000, 0)"},
      {"huge gradient", itemRoot(R"({"circle": [0, 0, 5], "fill": {"linear": [0, 0, 1e300, 0], "stops": [[0, "#FFF"]]}})"),
       "Root", "", item + "\"linear\" must hold numbers from"},
      {"huge stroke", itemRoot(R"({"circle": [0, 0, 5], "width": 1e300})"), "Root", "",
       item + "\"width\" must be from 0 to 100000, not 1e+300"},
      {"text size no font draws", itemRoot(R"({"text": "Hi", "size": 1e20})"), "Root", "",
       item + "\"size\" must be from 0 to 4096, not 1e+20"},
      {"text running past the art", itemRoot(R"({"text": ")" + std::string(200, 'W') + R"(", "size": 4000})"), "Root",
       R"(, "fonts": {"regular": "Comfortaa-Regular.ttf"})", item + "a point of its outline lies at"},
      {"huge key scale", R"({"Root": {"kind": "clip", "layers": [{"keys": [{"frame": 1, "sx": 1e300, "items": []}]}]}})",
       "Root", "", key + ": \"sx\" must be from -1000 to 1000, not 1e+300"},
      {"key far away", R"({"Root": {"kind": "clip", "layers": [{"keys": [{"frame": 1, "x": -1e9, "items": []}]}]}})",
       "Root", "", key + ": \"x\" must be from -100000 to 100000, not -1e+09"},
      {"frame rate that never ticks", R"({"Root": {"kind": "clip"}})", "Root",
       R"({"stage": {"fps": 5e-324}, "root": "Root", "files": ["s.json"]})",
       "library.json: stage: \"fps\" must be from 1 to 240, not 4.94066e-324"},
      {"symbol defined twice", R"({"Root": {"kind": "clip"}, "Root": {"kind": "clip", "frames": 2}})", "Root", "",
       "s.json: names a field twice at symbols.Root"},
      {"field given twice in a key",
       R"({"Root": {"kind": "clip", "layers": [{"keys": [{"frame": 1, "x": 1, "x": 2, "items": []}]}]}})", "Root", "",
       "s.json: names a field twice at symbols.Root.layers[0].keys[0].x"},
      {"field given twice in the manifest", R"({"Root": {"kind": "clip"}})", "Root", R"(, "root": "Root")",
       "library.json: names a field twice at root"},
      {"music as a frame sound", soundRoot, "Root", tune,
       "s.json: symbol Root: sounds: entry 0: names sound \"Tune\", which is the library's \"music\""},
      {"music on a button's look",
       R"({"Root": {"kind": "clip", "layers": [{"keys": [{"frame": 1, "symbol": "B"}]}]},
           "B": {"kind": "button", "up": {"items": []}, "sounds": {"down": "Tune"}}})",
       "Root", tune, "s.json: symbol B: sounds: down: names sound \"Tune\", which is the library's \"music\""},
      {"root that is not the game",
       R"({"Main": {"kind": "clip", "class": "Main"}, "IntroBackdrop": {"kind": "clip"}})", "IntroBackdrop", "",
       "library.json: root \"IntroBackdrop\" does not run the game's class Main (symbol \"Main\" does)"},
  };
  rt::ClassRegistry game;
  // The last case needs a registered root class to compare the library's root with. The other
  // cases run with the same registry and must still report their own fault.
  game.add<GameRoot>("Main");
  game.setGameRootClass("Main");
  for (const auto& c : cases) {
    // A manifest of its own, or more fields for the usual one.
    const bool whole = c.manifest.starts_with("{");
    // With a whole manifest the extra fields are left empty, as the next line overwrites the file
    // anyway.
    auto dir = rtt::writeLibrary(c.symbols, c.root, whole ? "" : c.manifest);
    if (whole) std::ofstream(dir / "library.json") << c.manifest;
    // Eight silent frames, a sound that loads, so the music cases fail for how Tune is used and
    // not for the file itself.
    std::ofstream(dir / "tune.wav", std::ios::binary) << wavBytes(1, 8000, 8);
    // The case with 200 letters at size 4000 needs a real font to be measured, so this load is
    // also given the system's fonts.
    auto lib = rt::Library::load(dir.string(), game, testing_support::withSystemFonts());
    ASSERT_FALSE(lib) << c.what;
    EXPECT_NE(lib.error().find(c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
    fs::remove_all(dir);
  }
}

// A sound or a config file that is no file is named for what it is.
TEST(LibraryLimits, ASoundOrConfigThatIsNoFileIsNamedForWhatItIs) {
  struct Case {
    const char* what;
    // The manifest section to fill and the file listed there under the name Tune.
    std::string section, file;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a device as a sound", "sounds", "/dev/null", "sounds: Tune: file /dev/null is a device, not a file"},
      {"a pipe as a config", "configs", "pipe", "configs: Tune: file pipe is a pipe, not a file"},
      {"a folder as a sound", "sounds", "art", "sounds: Tune: file art is a folder, not a file"},
      {"a sound not there", "sounds", "gone.wav", "sounds: Tune: file gone.wav not found"},
  };
  for (const auto& c : cases) {
    // For the first case this adds , "sounds": {"Tune": "/dev/null"} to the manifest.
    auto dir = rtt::writeLibrary(R"({"Root": {"kind": "clip"}})", "Root",
                                 ", \"" + c.section + R"(": {"Tune": ")" + c.file + "\"}");
    ::mkfifo((dir / "pipe").c_str(), 0600);
    // The pipe and the folder are made for every case, though just one case names each; the
    // missing sound is found missing with both present.
    fs::create_directory(dir / "art");
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    ASSERT_FALSE(lib) << c.what;
    EXPECT_NE(lib.error().find("library.json: " + c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
    fs::remove_all(dir);
  }
}

// Covers three rules of the parser: a cap on the number of values, a path to the fault in each
// message, and repeated names that are accepted or refused as the caller asks.
TEST(JsonText, FaultsNameTheFieldAndDuplicatesCanBeRefused) {
  struct Case {
    std::string body;
    rt::DuplicateKeys duplicates;
    const char* message;  // "" when the text parses
  };
  // A list of n zeros holds n + 1 values.
  const auto zeros = [](size_t n) {
    // The first zero is written before the loop, so n must be at least 1: zeros(3) is [0,0,0],
    // four values with the list.
    std::string s = "[0";
    for (size_t i = 1; i < n; ++i) s += ",0";
    return s + "]";
  };
  // The first two cases straddle the cap: one zero fewer than it makes exactly the cap with the
  // list itself, and one more zero is refused. The string of commas is a single value, so counting
  // separators in the raw text would wrongly refuse it. Equal names in sibling objects are no
  // duplicate, but x.a is one even with a nested object that has its own "a" in between.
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
    // "f" is the name the text goes by, and it opens the error messages.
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
