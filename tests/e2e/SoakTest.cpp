// Ten minutes of the real program on Xvfb with its About window opened and closed a
// thousand times by clicks: it stays up, its memory stays put, and it holds no more X
// resources at the end than after the first minute. PINORRA_SOAK_MINUTES shortens it (at
// least two minutes; a hundred About windows a minute), as the sanitized build does.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "Scenario.h"

namespace Pinorra {
namespace {

using namespace std::chrono_literals;
using namespace X11::Scenario;

long RssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The X resources (windows, GCs, pixmaps, ...) of the client whose resources start at
// base, as xrestop reports them; empty when it does not.
std::map<std::string, long> ResourcesOf(const std::string& display, unsigned long base) {
  std::map<std::string, long> counts;
  FILE* out = popen(("xrestop -d " + display + " -b -m 1 2>/dev/null").c_str(), "r");
  if (!out) return counts;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;)
    text.append(buffer, n);
  pclose(out);
  std::istringstream lines(text);
  bool ours = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '\t') {
      ours = false;
      continue;
    }
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(1, line.find_last_not_of(' ', colon - 1));
    const std::string value = line.substr(colon + 1);
    if (key == "res_base")
      ours = std::stoul(value, nullptr, 16) == base;
    else if (ours && key != "res_mask" && key.find("bytes") == std::string::npos)
      counts[key] = std::stol(value);
  }
  return counts;
}

int SoakMinutes() {
  const char* minutes = std::getenv("PINORRA_SOAK_MINUTES");
  return std::max(2, minutes && *minutes ? std::atoi(minutes) : 10);
}

TEST(Soak, TenMinutesAndAThousandAboutWindows) {
  const int minutes = SoakMinutes();
  const int openings = 100 * minutes;
  const auto length = std::chrono::minutes(minutes);
  X11::VirtualScreen screen;
  X11::Connection x(screen.Name());
  X11::Process program = Launch(screen);
  // Should it fail, what the program's windows were and what it said.
  struct Report {
    X11::Connection& X;
    X11::Process& Program;
    ~Report() {
      if (::testing::Test::HasFailure()) std::cerr << Seen(X, Program) << '\n';
    }
  } report{x, program};
  const X11::WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u) << "the tree did not come up";  // and the report says what stood
  const auto aboutGone = [&] {
    // The window closed is deleted a moment later, not only hidden.
    for (const X11::WindowInfo& w : x.WindowsOf(program.Pid()))
      if (w.Width < 200) return false;
    return true;
  };
  const unsigned long base = tree.Id & ~0x1FFFFFul;

  const auto start = std::chrono::steady_clock::now();
  long rssAtMinute1 = -1;
  std::map<std::string, long> xAtMinute1;
  std::size_t windowsAtMinute1 = 0;
  for (int opening = 0; opening < openings; ++opening) {
    // Paced so that the thousand spread over the ten minutes.
    std::this_thread::sleep_until(start + length * opening / openings);
    x.Click(tree.X + BaubleX, tree.Y + BaubleY);
    ASSERT_TRUE(WaitFor([&] { return AboutWindow(x, program).has_value(); })) << opening;
    const X11::WindowInfo about = *AboutWindow(x, program);
    x.Click(about.X + CloseX, about.Y + CloseY);
    ASSERT_TRUE(WaitFor([&] { return !AboutWindow(x, program); })) << opening;
    ASSERT_TRUE(program.Running()) << opening;
    if (rssAtMinute1 < 0 && std::chrono::steady_clock::now() - start >= 1min) {
      ASSERT_TRUE(WaitFor(aboutGone)) << opening;
      rssAtMinute1 = RssKb(program.Pid());
      xAtMinute1 = ResourcesOf(screen.Name(), base);
      windowsAtMinute1 = x.WindowsOf(program.Pid()).size();
    }
  }
  std::this_thread::sleep_until(start + length);
  ASSERT_TRUE(WaitFor(aboutGone));
  ASSERT_TRUE(program.Running());
  const long rss = RssKb(program.Pid());
  const auto xNow = ResourcesOf(screen.Name(), base);
  std::printf("soak: RSS %ld kB at minute 1, %ld kB at minute %d; X resources:", rssAtMinute1, rss,
              minutes);
  for (const auto& [kind, count] : xNow)
    std::printf(" %s %ld (%ld)", kind.c_str(), count, xAtMinute1[kind]);
  std::printf("\n");

#if !defined(__SANITIZE_ADDRESS__)  // which holds freed memory back on purpose, to catch reuse
  EXPECT_LT(rss - rssAtMinute1, 2048) << "kB grown from minute 1 to the end";
#endif
  ASSERT_FALSE(xAtMinute1.empty()) << "xrestop did not report the program";
  for (const auto& [kind, count] : xAtMinute1)
    EXPECT_LE(xNow.count(kind) ? xNow.at(kind) : -1, count) << kind;
  EXPECT_EQ(x.WindowsOf(program.Pid()).size(), windowsAtMinute1);
  // and it ends cleanly: a sanitized program reports its leaks here
  program.Signal(SIGTERM);
  program.Wait(5s);
  EXPECT_EQ(program.State(), "ended with 0");
}

}  // namespace
}  // namespace Pinorra
