/*
 * Feeds argument lists to ReadCommandLine and compares the request and mistake text that come
 * back, then checks the usage text of both build variants. A table drives the first test, each row
 * passing through Read, which builds the argv.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace Pinorra {
namespace {

using Request = CommandLine::Request;

struct LineCase {
  const char* Name;
  std::vector<const char*> Arguments;  // after the program's name
  Request What;
  // Empty where no mistake is expected, so those rows also check that no text is set.
  const char* Mistake;  // of a mistake, the whole of it
};

CommandLine Read(const LineCase& c) {
  // The name takes argv[0], so a row holding just "-x" arrives with a count of 2. No null pointer
  // follows the last argument; only the count marks the end.
  std::vector<const char*> argv{"Pinorra"};
  argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
  return ReadCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(ReadCommandLine, EachArgumentListAsksForWhatItSays) {
  // Order matters in these rows: "--help" before "--bogus" gives Help, the reverse gives Mistake.
  // A "--help" right after "-display" is taken as its value.
  const std::vector<LineCase> cases = {
      {"nothing runs it", {}, Request::Run, ""},
      {"help", {"--help"}, Request::Help, ""},
      {"short help", {"-h"}, Request::Help, ""},
      {"version", {"--version"}, Request::Version, ""},
      {"Qt's platform and display run it",
       {"-platform", "xcb", "-display", ":1"},
       Request::Run,
       ""},
      {"Qt's options with two dashes", {"--platform", "xcb", "--display", ":1"}, Request::Run, ""},
      {"a value that looks like an option", {"-display", "--help"}, Request::Run, ""},
      {"the first request wins", {"--help", "--bogus"}, Request::Help, ""},
      {"a mistake before help",
       {"--bogus", "--help"},
       Request::Mistake,
       "unknown option '--bogus'"},
      {"an unknown short option", {"-x"}, Request::Mistake, "unknown option '-x'"},
      {"Qt's option with an equals sign",
       {"-platform=xcb"},
       Request::Mistake,
       "unknown option '-platform=xcb'"},
      {"a stray argument", {"tree"}, Request::Mistake, "unexpected argument 'tree'"},
      {"a lone dash", {"-"}, Request::Mistake, "unexpected argument '-'"},
      {"an empty argument", {""}, Request::Mistake, "unexpected argument ''"},
      {"an argument after the options end",
       {"--", "--help"},
       Request::Mistake,
       "unexpected argument '--help'"},
      {"the options' end alone", {"--"}, Request::Run, ""},
      {"a platform without its name",
       {"-platform", "xcb", "-platform"},
       Request::Mistake,
       "option '-platform' needs a value"},
      {"a display without its name",
       {"--display"},
       Request::Mistake,
       "option '--display' needs a value"},
  };
  for (const LineCase& c : cases) {
    // A failed expectation does not end the loop, so the remaining rows still run.
    const CommandLine line = Read(c);
    EXPECT_EQ(line.What, c.What) << c.Name;
    EXPECT_EQ(line.Mistake, c.Mistake) << c.Name;
  }
}

TEST(ReadCommandLine, OnlyTheOlderDesktopsBuildSaysWhatSetsItApart) {
  const std::string apart = "leaves the baubles out";
  EXPECT_EQ(UsageText("Pinorra", BuildVariant::Pinorra).find(apart), std::string::npos);
  const std::string older = UsageText("PinorraWin98_ME_2000", BuildVariant::Win98MeAnd2000);
  EXPECT_NE(older.find(apart), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(older.rfind("Usage: PinorraWin98_ME_2000 [OPTION]...\n", 0), 0u);
}

}  // namespace
}  // namespace Pinorra
