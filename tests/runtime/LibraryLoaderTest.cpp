/*
 * Checks that a library loaded step by step ends up the same as one loaded at once, in what it
 * holds and in how it is refused. The loader is driven in a fixed order: begin, then step until
 * Done, then finish, with early asked for once the first file is in. Files are written between
 * steps to play the part of files that arrive late, and nextFile tells which one the next step
 * would read. Library::load on the same folder serves as the reference, and error texts are
 * compared whole.
 */
#include "runtime/LibraryLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RuntimeFixture.h"

namespace {

namespace fs = std::filesystem;

// Has no behaviour of its own; it gives the registry a class whose frame requirement a symbol can
// fail.
class Needy : public rt::Clip {
 public:
  explicit Needy(const rt::ClipInit& init) : Clip(init) {}
};

rt::ClassRegistry needs() {
  rt::ClassRegistry r;
  r.add<Needy>("Needy", 2);
  // A symbol the game asks for by name, which no clip need mention. A library without Made is
  // refused at the end, but may already start from its first part.
  r.requireSymbol("Made", rt::SymbolKind::Clip);
  return r;
}

// A library of the symbol files `files` (a.json, b.json, ...), each a
// "symbols" object's inside; only the manifest is written.
fs::path manifestFor(size_t files) {
  auto dir = rtt::writeLibrary("{}");
  std::string list;
  // Names files by letter, so two files give "a.json", "b.json". writeFile derives the same names
  // from the same index, and the two must stay in step.
  for (size_t i = 0; i < files; ++i) list += std::string(i ? ", " : "") + "\"" + static_cast<char>('a' + i) + ".json\"";
  std::ofstream(dir / "library.json") << R"({"stage": {"width": 800, "height": 600, "fps": 30}, "root": "Root", )"
                                      << R"("files": [)" << list << "]}";
  return dir;
}

// Takes the symbols without braces around them, and n counts from 0 in the manifest's order.
void writeFile(const fs::path& dir, size_t n, const std::string& symbols) {
  std::ofstream(dir / (std::string(1, static_cast<char>('a' + n)) + ".json")) << R"({"symbols": {)" << symbols << "}}";
}

// Steps while the next step reads no file or reads one that is in place;
// true once nothing is left.
bool stepWhile(rt::LibraryLoader& loader, size_t filesIn) {
  for (;;) {
    // An empty optional means the next step reads no file, so it may run. With filesIn = 1 the
    // loop stops as soon as file 1 is wanted, before a step could look for it.
    if (auto next = loader.nextFile(); next && *next >= filesIn) return false;
    auto r = loader.step();
    EXPECT_TRUE(r) << r.error();
    // A failed step also returns true, after the EXPECT above has recorded it; otherwise the loop
    // would go on stepping a refused loader.
    if (!r || r.value() == rt::LibraryLoader::Progress::Done) return true;
  }
}

// Many symbols, so that a file takes several steps.
std::string many(const std::string& prefix) {
  std::string out;
  // Each entry starts with a comma, so the result can only follow another symbol. The last name is
  // the prefix with 49, which the tests look up to see that the whole file was read.
  for (int i = 0; i < 50; ++i) out += ", \"" + prefix + std::to_string(i) + R"(": {"kind": "clip", "frames": 1})";
  return out;
}

TEST(LibraryLoader, TheFirstFileStartsTheGameWhileTheRestIsStillToCome) {
  const auto dir = manifestFor(2);
  writeFile(dir, 0,
            R"("Root": {"kind": "clip", "frames": 1, "layers": [{"keys": [{"frame": 1, "symbol": "Kid"}]}]},
               "Kid": {"kind": "clip", "frames": 1})" + many("A"));
  const auto classes = needs();
  rt::LibraryLoader loader(dir.string(), classes);
  ASSERT_TRUE(loader.begin());
  EXPECT_EQ(loader.fileCount(), 2u);
  // False means it stopped for want of the second file, which does not exist yet.
  EXPECT_FALSE(stepWhile(loader, 1));
  EXPECT_EQ(loader.nextFile(), std::optional<size_t>(1));
  auto early = loader.early();
  ASSERT_TRUE(early) << early.error();
  // Two checks: the result is no error, and the library in it is not null. Null stands for "cannot
  // start yet".
  ASSERT_TRUE(early.value());
  EXPECT_TRUE(early.value()->find("A49"));
  // Made is required by the registry but still missing, and that must not hold up the early start.
  EXPECT_FALSE(early.value()->find("Made"));

  writeFile(dir, 1, R"("Made": {"kind": "clip", "frames": 1})" + many("B"));
  EXPECT_TRUE(stepWhile(loader, 2));
  auto whole = loader.finish();
  ASSERT_TRUE(whole) << whole.error();
  // The same object, not an equal one: later symbols are added to the library already handed out,
  // so a game started from it finds them without swapping libraries.
  EXPECT_EQ(whole.value(), early.value());
  EXPECT_TRUE(early.value()->find("Made"));
  EXPECT_TRUE(early.value()->find("B49"));
}

// The first part starts nothing until what it names is in, and a fault in
// it is the one the whole library would be refused with.
TEST(LibraryLoader, TheFirstPartWaitsForWhatItNamesAndIsRefusedAsTheWholeWouldBe) {
  struct Case {
    const char* what;
    std::string first, second;
    std::string fault;  // of early(), else ""
  };
  // Supplied in the second file so that the registry's demand for Made is met and cannot mask the
  // fault under test.
  const std::string made = R"("Made": {"kind": "clip", "frames": 1})";
  const std::vector<Case> cases = {
      {"the root comes later", R"("Kid": {"kind": "clip", "frames": 1})",
       R"("Root": {"kind": "clip", "frames": 1}, )" + made, ""},
      {"the root names a later symbol",
       R"("Root": {"kind": "clip", "frames": 1, "layers": [{"keys": [{"frame": 1, "symbol": "Kid"}]}]})",
       R"("Kid": {"kind": "clip", "frames": 1}, )" + made, ""},
      {"a class check fails in the first part",
       R"("Root": {"kind": "clip", "frames": 1}, "X": {"kind": "clip", "class": "Needy", "frames": 1})", made,
       "symbol X: class Needy needs at least 2 frames"},
      {"a self-containing clip in the first part",
       R"("Root": {"kind": "clip", "frames": 1, "layers": [{"keys": [{"frame": 1, "symbol": "Root"}]}]})", made,
       "symbol Root: contains itself"},
  };
  const auto classes = needs();
  for (const auto& c : cases) {
    const auto dir = manifestFor(2);
    writeFile(dir, 0, c.first);
    rt::LibraryLoader loader(dir.string(), classes);
    ASSERT_TRUE(loader.begin()) << c.what;
    stepWhile(loader, 1);
    auto early = loader.early();
    // Written after early() was asked, so that answer rests on the first file alone, and before
    // the full load below, which needs both files.
    writeFile(dir, 1, c.second);
    if (!c.fault.empty()) {
      ASSERT_FALSE(early) << c.what;
      EXPECT_NE(early.error().find(c.fault), std::string::npos) << c.what << "\n  got: " << early.error();
      auto whole = rt::Library::load(dir.string(), classes);
      ASSERT_FALSE(whole) << c.what;
      // The whole text must match, so a user sees one message whichever way the library was
      // loaded.
      EXPECT_EQ(early.error(), whole.error()) << c.what;
      EXPECT_FALSE(loader.step()) << c.what << ": a refused loader stays refused";
      continue;
    }
    ASSERT_TRUE(early) << c.what << ": " << early.error();
    // Waiting is a success with a null library, unlike a fault; the root, or a symbol it shows, is
    // still to come.
    EXPECT_FALSE(early.value()) << c.what;
    stepWhile(loader, 2);
    EXPECT_TRUE(loader.finish()) << c.what;
  }
}

// What the game creates by name, and faults in the later files, refuse the
// library at the end as loading it at once does, with the same message.
TEST(LibraryLoader, LaterFaultsRefuseTheLibraryAsLoadingItAtOnceDoes) {
  const std::string root = R"("Root": {"kind": "clip", "frames": 1})";
  // In turn: Made is absent, Made has a kind that does not exist, and Made shows a symbol that no
  // file defines.
  const std::vector<std::string> seconds = {
      R"("Other": {"kind": "clip", "frames": 1})",
      R"("Made": {"kind": "sprite"})",
      R"("Made": {"kind": "clip", "frames": 1, "layers": [{"keys": [{"frame": 1, "symbol": "Ghost"}]}]})",
  };
  const auto classes = needs();
  for (const auto& second : seconds) {
    const auto dir = manifestFor(2);
    writeFile(dir, 0, root);
    writeFile(dir, 1, second);
    auto whole = rt::Library::load(dir.string(), classes);
    ASSERT_FALSE(whole) << second;
    rt::LibraryLoader loader(dir.string(), classes);
    ASSERT_TRUE(loader.begin());
    stepWhile(loader, 1);
    auto early = loader.early();
    // The first file is sound by itself, so the game could already be running when the fault in
    // the second one turns up.
    ASSERT_TRUE(early && early.value()) << second;
    std::string fault;
    for (;;) {
      auto r = loader.step();
      // A fault may show up in a step or only in finish, depending on its kind. Either is
      // accepted, as long as the text is the same.
      if (!r) fault = r.error();
      if (!r || r.value() == rt::LibraryLoader::Progress::Done) break;
    }
    if (fault.empty()) {
      auto done = loader.finish();
      ASSERT_FALSE(done) << second;
      fault = done.error();
    }
    EXPECT_EQ(fault, whole.error()) << second;
  }
}

// A file read a few symbols at a time yields the library, or the refusal,
// that reading it whole does: its faults are told as the whole text's,
// whichever symbol they lie in.
TEST(LibraryLoader, AFileReadInPiecesIsReadAndRefusedAsAWholeOne) {
  // The run of 60000 spaces makes the symbol large as text while its content stays one rectangle,
  // so it is splitting by size that gets tested.
  const std::string big = R"({"kind": "shape", "items": [)" + std::string(60000, ' ') + R"({"rect": [0, 0, 1, 1], "fill": "#FFF"}]})";
  const std::vector<std::string> texts = {
      // Read as a whole would: out of order, odd spacing, escapes, large symbols.
      "{ \"symbols\" :{\"Root\":{\"kind\":\"clip\",\"frames\":1},\n \"B\" : " + big + ", \"A\": " + big +
          R"(, "W": {"kind": "clip", "frames": 1, "layers": [{"name": "a\"b}", "keys": []}]}}})",
      // Refused.
      R"({"symbols": {"Root": {"kind": "clip", "frames": 1}, "A": {"kind": "sprite"}, "B": )" + big + R"(, "C": {"kind": }}})",
      R"({"symbols": {"Root": {"kind": "clip", "frames": 1}, "A": {"kind": "clip", "frames": 1}, "A": {"kind": "clip", "frames": 1}}})",
      R"({"symbols": {"Root": {"kind": "clip", "frames": 1, "frames": 2}}})",
      R"({"symbols": {"Root": {"kind": "clip", "frames": 1e999}}})",
      R"({"symbols": {"Root": {"kind": "clip", "frames": 1}, "A": [1, 2]]}})",
      R"({"symbols": {"Root": {"kind": "clip", "frames": 1}}, "other": 1})",
      R"({"symbols": {"Ro\u006ft": {"kind": "clip", "frames": 1}}})",
      R"({"symbols": {"Root": {"kind": "clip", "frames": 1}}} x)",
      R"({"symbols": [{"Root": {"kind": "clip", "frames": 1}}]})",
  };
  rt::ClassRegistry none;
  for (size_t i = 0; i < texts.size(); ++i) {
    const auto dir = manifestFor(1);
    // Written raw and not through writeFile, because several texts are faulty in or after the
    // outer object that writeFile would add.
    std::ofstream(dir / "a.json") << texts[i];
    auto whole = rt::Library::load(dir.string(), none);
    rt::LibraryLoader loader(dir.string(), none);
    ASSERT_TRUE(loader.begin());
    std::string fault;
    int steps = 0;
    // Counts the steps before the last one, since the break leaves the loop ahead of the
    // increment.
    for (;; ++steps) {
      auto r = loader.step();
      if (!r) fault = r.error();
      if (!r || r.value() == rt::LibraryLoader::Progress::Done) break;
    }
    // Wraps a fault from a step as a failed result, so that it and a refusal by finish are
    // compared by the same code below.
    auto parts = fault.empty() ? loader.finish() : rt::Result<std::shared_ptr<const rt::Library>>(rt::Error{fault});
    // Whether a text is refused is not written down here; the load at once decides, and the loader
    // must agree with it.
    ASSERT_EQ(parts.ok(), whole.ok()) << "text " << i << ": " << (parts ? whole.error() : parts.error());
    if (!whole) {
      EXPECT_EQ(parts.error(), whole.error()) << "text " << i;
      continue;
    }
    if (i == 0) {
      EXPECT_GT(steps, 3) << "the large symbols take steps of their own";
    }
    std::vector<std::string> a, b;
    for (const auto& [name, sym] : parts.value()->symbols()) a.push_back(name);
    for (const auto& [name, sym] : whole.value()->symbols()) b.push_back(name);
    // Compares the names in the order the two libraries list them, so a difference in order fails
    // as well as a missing symbol.
    EXPECT_EQ(a, b);
  }
}

}  // namespace
