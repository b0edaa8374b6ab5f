#pragma once

// Copies of the real program started the way a careful tester starts them: every test with a
// runtime folder and a temporary folder (where the lock's fallback lies) of its own, every
// copy's standard error kept, and all of it printed when the test fails.

#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "X11Session.h"

namespace Pinorra::X11::Scenario {

using Environment = std::map<std::string, std::string>;

class Copies : public ::testing::Test {
 protected:
  Copies();
  ~Copies() override;
  void TearDown() override;

  // over, with the test's own runtime folder and temporary folder.
  Environment Folders(Environment over = {}) const;
  // Starts the program, through wrapper (a command and its arguments, the program's path
  // following them) when one is given. An empty value in environment unsets the variable.
  Process& Start(const Environment& environment, const std::vector<std::string>& wrapper = {},
                 const std::string& program = "Pinorra");
  // What the copy has written to standard error so far.
  std::string Said(const Process& copy) const;

  std::string Root;
  std::string Runtime;  // XDG_RUNTIME_DIR, 0700
  std::string Tmp;      // TMPDIR

 private:
  std::vector<std::unique_ptr<Process>> Started;
  std::vector<std::string> Logs;
};

// How many lines of text hold what.
int LinesHolding(const std::string& text, const std::string& what);

// Wrappers that run a program in a mount namespace of its own, in which folder is read-only,
// or a file system so full that no file can be made in it. Empty where this machine lets no
// test make a mount namespace.
std::vector<std::string> WithReadOnly(const std::string& folder);
std::vector<std::string> WithFull(const std::string& folder);

// True while the process's main thread sits in a wait that no timer ends: a futex, or a
// poll with no time-out, as when the X server it waits on is stopped.
bool WaitsForGood(pid_t pid);

// Pixels of the tree's bright green in a screenshot.
long TreePixels(const QImage& shot);

// Destroys a window of another client, as a hostile or careless program may.
void DestroyWindow(Connection& x, unsigned long window);

}  // namespace Pinorra::X11::Scenario
