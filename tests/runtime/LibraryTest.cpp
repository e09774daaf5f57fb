/*
 * Loads whole libraries from disk and checks either that they load or that the error names the
 * file, the symbol and the fault. Most cases write a temporary library with one fault in it, load
 * it and search the error for the expected fragment. The class registry matters in just one test,
 * where needs() sets the frame counts, elements and symbols a library must supply; the others pass
 * an empty one. Two further tests fix the order in which faults are told and the folders searched
 * for a font.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "support/FontFolders.h"

namespace {

// Adds nothing to Clip; it gives the registry a class to attach requirements to.
class Needy : public rt::Clip {
 public:
  explicit Needy(const rt::ClipInit& init) : Clip(init) {}
};

// The numbers after the class name are the least frame count and the exact one, where 0 sets no
// exact count. So Needy takes 2 frames or more and Exact takes just 3. The braces list named
// elements with the frames they must be present on and their kind: "knob" a clip on frame 2,
// "press" a button on frame 1.
rt::ClassRegistry needs() {
  rt::ClassRegistry r;
  r.add<Needy>("Needy", 2, 0, {{"knob", {2}, rt::ElementKind::Clip}, {"press", {1}, rt::ElementKind::Button}});
  r.add<Needy>("Exact", 1, 3);
  // Asks for a symbol that no timeline need mention, so its absence can be found at load.
  r.requireSymbol("Made", rt::SymbolKind::Clip);
  return r;
}

// A run of members without outer braces, to be joined after Root. It supplies "Made" and the two
// elements Needy asks for, so cases built on it fail for their own reason alone.
const std::string kGood = R"("Made": {"kind": "clip", "frames": 1, "layers": []},
  "Knob": {"kind": "clip", "frames": 1, "layers": []},
  "Press": {"kind": "button", "up": {"items": [{"circle": [0, 0, 10], "fill": "#FFF"}]}})";

TEST(Library, TheDemonstrationLibraryLoadsAndChecks) {
  rt::ClassRegistry none;
  // The fixture path is a string literal from the build, joined to "/demo" by the compiler. The
  // font folders are handed over because the loader does not search the system by itself.
  auto lib = rt::Library::load(MAKEOVER_FIXTURES "/demo", none, testing_support::withSystemFonts());
  ASSERT_TRUE(lib) << lib.error();
  EXPECT_EQ(lib.value()->rootSymbol(), "DemoRoot");
  EXPECT_DOUBLE_EQ(lib.value()->fps(), 30);
}

TEST(Library, EachFaultStopsLoadingWithAMessageNamingFileSymbolAndFault) {
  struct Case {
    const char* what;
    std::string symbols;
    std::string message;  // expected within the error
  };
  const std::string root = R"("Root": {"kind": "clip", "frames": 1, "layers": []})";
  // Many cases leave out "Made" as well, yet expect their own fault, so faults within symbols,
  // unknown classes and a missing root have to be told ahead of a missing required symbol. Where a
  // class's needs are under test, kGood is joined in. A key holds until the next key on its layer:
  // "knob" set on frame 1 is gone on frame 2 because an empty key follows, while in the wrong-kind
  // case it lasts to frame 2 and leaves "press" as the one fault.
  const std::vector<Case> cases = {
      {"broken JSON", "{" + root, "s.json: is not valid JSON"},
      {"unknown kind", "{" + root + R"(, "X": {"kind": "sprite"}})", "s.json: symbol X: \"kind\" must be"},
      {"bad colour", "{" + root + R"(, "X": {"kind": "shape", "items": [{"rect": [0,0,1,1], "fill": "pink"}]}})",
       "s.json: symbol X: item 0: colour \"pink\""},
      {"bad path", "{" + root + R"(, "X": {"kind": "shape", "items": [{"d": "M0 0 L", "fill": "#000"}]}})",
       "s.json: symbol X: item 0: path data"},
      {"unknown font", "{" + root + R"(, "X": {"kind": "shape", "items": [{"text": "hi", "font": "fancy"}]}})",
       "symbol X: item 0: unknown font \"fancy\""},
      {"missing reference",
       R"({"Root": {"kind": "clip", "frames": 1, "layers": [{"keys": [{"frame": 1, "symbol": "Ghost"}]}]}})",
       "symbol Root: layer 0: key 0: names symbol \"Ghost\""},
      {"key past the last frame",
       R"({"Root": {"kind": "clip", "frames": 2, "layers": [{"keys": [{"frame": 3, "items": []}]}]}})",
       "symbol Root: layer 0: key 0: \"frame\" must be a whole number from 1 to 2"},
      {"keys out of order",
       R"({"Root": {"kind": "clip", "frames": 5, "layers": [{"keys": [{"frame": 3, "items": []}, {"frame": 2}]}]}})",
       "key 1: keys must come in increasing frame order"},
      {"a clip that contains itself",
       R"({"Root": {"kind": "clip", "frames": 1, "layers": [{"keys": [{"frame": 1, "symbol": "Root"}]}]}})",
       "symbol Root: contains itself"},
      {"unknown class", "{" + root + R"(, "X": {"kind": "clip", "class": "Nope", "frames": 1}})",
       "symbol X: names class \"Nope\""},
      {"too few frames", "{" + root + ", " + kGood + R"(, "X": {"kind": "clip", "class": "Needy", "frames": 1}})",
       "symbol X: class Needy needs at least 2 frames"},
      {"wrong exact frames", "{" + root + ", " + kGood + R"(, "X": {"kind": "clip", "class": "Exact", "frames": 2}})",
       "symbol X: class Exact needs exactly 3 frames"},
      {"missing element on its frame",
       "{" + root + ", " + kGood +
           R"(, "X": {"kind": "clip", "class": "Needy", "frames": 2, "layers": [{"keys": [{"frame": 1, "symbol": "Knob", "name": "knob"}, {"frame": 2, "empty": true}]}, {"keys": [{"frame": 1, "symbol": "Press", "name": "press"}]}]}})",
       "symbol X: element \"knob\" is missing on frame 2"},
      {"element of the wrong kind",
       "{" + root + ", " + kGood +
           R"(, "X": {"kind": "clip", "class": "Needy", "frames": 2, "layers": [{"keys": [{"frame": 1, "symbol": "Knob", "name": "knob"}]}, {"keys": [{"frame": 1, "symbol": "Knob", "name": "press"}]}]}})",
       "symbol X: element \"press\" on frame 1 must be a button"},
      {"symbol the game creates is missing", "{" + root + "}", "the library has no symbol \"Made\""},
      {"root missing", R"({"X": {"kind": "clip", "frames": 1}})", "root \"Root\" is not a clip"},
  };
  for (const auto& c : cases) {
    auto dir = rtt::writeLibrary(c.symbols);
    auto lib = rt::Library::load(dir.string(), needs());
    ASSERT_FALSE(lib) << c.what;
    // Searching for a fragment lets a case check just the part that matters, with or without the
    // file name in front.
    EXPECT_NE(lib.error().find(c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
    std::filesystem::remove_all(dir);
  }
}

// The symbol files are read side by side; the fault told is still the one
// that reading them in the manifest's order meets first.
TEST(Library, OfFaultsInSeveralFilesTheFirstInTheManifestsOrderIsTold) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // a.json, b.json, ...; "-" for a file that is not there
    std::string message;
  };
  const std::string root = R"({"symbols": {"Root": {"kind": "clip", "frames": 1, "layers": []}}})";
  // A long file whose one fault comes last is still being read when the short ones after it are.
  std::string slow = R"({"symbols": {)";
  // Three thousand sound clips, S0 to S2999, come before the faulty X, so the whole text has to be
  // worked through to meet the fault.
  for (int i = 0; i < 3000; ++i) slow += R"("S)" + std::to_string(i) + R"(": {"kind": "clip", "frames": 1}, )";
  slow += R"("X": {"kind": "sprite"}}})";
  // In the first three cases the expected fault is in b.json and a later file is bad too, so
  // reporting whichever reader finishes first would name c.json. The last case has the fault in
  // a.json and the missing file second, so a check of all the files' existence up front would tell
  // the wrong one.
  const std::vector<Case> cases = {
      {"a symbol before broken text", {root, slow, "{"}, "b.json: symbol X: \"kind\" must be"},
      {"broken text before a symbol", {root, "{", slow}, "b.json: is not valid JSON"},
      {"a missing file before broken text", {root, "-", "{"}, "files: b.json: cannot be read"},
      {"broken text before a missing file", {"{", "-"}, "a.json: is not valid JSON"},
  };
  for (const auto& c : cases) {
    auto dir = rtt::writeLibrary(R"({"Root": {"kind": "clip", "frames": 1}})");
    std::string list;
    // Index 0 becomes a.json, 1 becomes b.json and so on. A "-" entry is still put in the
    // manifest's list but not written, which makes it the missing file.
    for (size_t i = 0; i < c.files.size(); ++i) {
      const std::string name = std::string(1, static_cast<char>('a' + i)) + ".json";
      list += (i ? ", \"" : "\"") + name + "\"";
      if (c.files[i] != "-") std::ofstream(dir / name) << c.files[i];
    }
    // Replaces the manifest from writeLibrary, so its s.json is no longer listed and takes no
    // part.
    std::ofstream(dir / "library.json") << R"({"stage": {"width": 800, "height": 600, "fps": 30}, "root": "Root", )"
                                        << R"("files": [)" << list << "]}";
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    ASSERT_FALSE(lib) << c.what;
    EXPECT_NE(lib.error().find(c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
  }
}

TEST(Library, ManifestFaultsNameTheManifest) {
  struct Case {
    const char* what;
    std::string extra;
    std::string message;
  };
  // The first entry is well formed but names a file that does not exist; the second gives a number
  // where a file name belongs. Both are told under the section and key that hold them.
  const std::vector<Case> cases = {
      {"missing sound file", R"(, "sounds": {"Tune": "nowhere.wav"})",
       "library.json: sounds: Tune: file nowhere.wav not found"},
      {"missing config", R"(, "configs": {"links": 4})", "library.json: configs: links: must be a file name"},
  };
  for (const auto& c : cases) {
    auto dir = rtt::writeLibrary(R"({"Root": {"kind": "clip", "frames": 1}})", "Root", c.extra);
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none);
    ASSERT_FALSE(lib) << c.what;
    EXPECT_NE(lib.error().find(c.message), std::string::npos) << c.what << "\n  got: " << lib.error();
  }
  rt::ClassRegistry none;
  // A folder that does not exist shows up as an unreadable manifest, since that is the file the
  // loader reports on.
  auto lib = rt::Library::load("/nonexistent/folder", none);
  ASSERT_FALSE(lib);
  EXPECT_NE(lib.error().find("library.json: cannot be read"), std::string::npos) << lib.error();
}

// The loader looks for a font in the library's "fonts" folder, then in the
// library folder, then in the folders it is handed, and nowhere else.
TEST(Library, FontsComeFromTheLibraryOrTheFoldersItIsHanded) {
  std::filesystem::path font;
  const rt::LoadOptions system = testing_support::withSystemFonts();
  // If several folders hold the font the last one wins; any copy will do, as it is just the source
  // for the copies made below.
  for (const std::string& folder : system.fontFolders)
    if (std::filesystem::is_regular_file(std::filesystem::path(folder) / "Comfortaa-Regular.ttf"))
      font = std::filesystem::path(folder) / "Comfortaa-Regular.ttf";
  // Without a font to copy, the cases meant to load would fail for a reason that has nothing to do
  // with the search.
  ASSERT_FALSE(font.empty()) << "the build's font folders hold Comfortaa";
  const std::string text = R"({"Root": {"kind": "clip", "frames": 1, "layers": [{"keys": [{"frame": 1,
      "items": [{"text": "Hi", "font": "regular", "size": 20, "fill": "#4A2C40"}]}]}]}})";
  const std::string manifest = R"(, "fonts": {"regular": "Comfortaa-Regular.ttf"})";
  enum class Where { LibraryFonts, LibraryFolder, HandedFolder, Nowhere };
  struct Case {
    const char* what;
    Where where;
    bool hand;  // whether the folder holding the font is handed to the loader
    bool loads;
  };
  // The two HandedFolder cases put the font in the same place and differ just in whether the
  // folder is handed over, so the option alone decides the outcome. The Nowhere case shows that a
  // font present on the system is not picked up unasked.
  const Case cases[] = {
      {"in the library's fonts folder, no folders handed", Where::LibraryFonts, false, true},
      {"beside the manifest, no folders handed", Where::LibraryFolder, false, true},
      {"in a folder that is handed", Where::HandedFolder, true, true},
      {"in a folder that is not handed", Where::HandedFolder, false, false},
      {"nowhere, though the system has it", Where::Nowhere, false, false},
  };
  for (const auto& c : cases) {
    const auto dir = rtt::writeLibrary(text, "Root", manifest);
    // A sibling of the library folder, not a child, so that finding the font there cannot be
    // credited to a search inside the library.
    const auto extra = dir.string() + "-fonts";
    // Both folders exist in all the cases, so a failed search means that the font is absent from
    // the places searched, not that a folder is.
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::create_directories(extra);
    if (c.where == Where::LibraryFonts) std::filesystem::copy_file(font, dir / "fonts" / font.filename());
    if (c.where == Where::LibraryFolder) std::filesystem::copy_file(font, dir / font.filename());
    if (c.where == Where::HandedFolder)
      std::filesystem::copy_file(font, std::filesystem::path(extra) / font.filename());
    rt::LoadOptions options;
    // Otherwise the options keep their defaults, which must not lead the loader to the extra
    // folder.
    if (c.hand) options.fontFolders = {extra};
    rt::ClassRegistry none;
    auto lib = rt::Library::load(dir.string(), none, options);
    // The error is read just when loading failed; on success an empty string is added to the
    // message.
    EXPECT_EQ(lib.ok(), c.loads) << c.what << (lib ? "" : ": " + lib.error());
    // Makes sure a refusal is due to the missing font and not to some other fault in the library.
    // If the load wrongly succeeded, the check above has already failed and there is no error to
    // read.
    if (!c.loads && !lib) {
      EXPECT_NE(lib.error().find("font file Comfortaa-Regular.ttf not found"), std::string::npos) << lib.error();
    }
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(extra);
  }
}

}  // namespace
