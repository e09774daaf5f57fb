/*
 * Picks the script's source, a file or standard input, and hands it to a HarnessSession whose
 * result becomes the exit status.
 */
#include "headless/HeadlessApp.h"

#include <fstream>
#include <iostream>

#include "headless/HarnessSession.h"

namespace platform {

int runHeadless(std::shared_ptr<const rt::Library> library, const rt::ClassRegistry& classes,
                const HeadlessOptions& options) {
  // Declared out here because script may point to it until run returns.
  std::ifstream file;
  std::istream* script = &std::cin;
  if (!options.script.empty() && options.script != "-") {
    file.open(options.script);
    if (!file) {
      // Line number 0, since no script line was read.
      std::cout << "0 error cannot open the script " << options.script << '\n' << std::flush;
      std::cerr << options.script << ": cannot open the script\n" << std::flush;
      return 1;
    }
    script = &file;
  }
  HarnessSession session(std::move(library), classes, options, std::cout, std::cerr);
  return session.run(*script);
}

}  // namespace platform
