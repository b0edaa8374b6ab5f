// The window system chosen before Qt starts, and the one line where it cannot be opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/start/WindowSystem.h"

namespace Pinorra {
namespace {

using Settings = std::map<std::string, std::string>;  // an empty value: unset

// The destructor clears only these names before it restores, so a variable a test sets that is not
// listed here would outlive its Environment.
const char* const Read[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                            "XDG_RUNTIME_DIR"};

// Sets the variables the choice reads for the life of the object, then puts them back.
class Environment {
 public:
  explicit Environment(const Settings& settings) {
    for (const char* name : Read) {
      // The value is copied before unsetenv, as the pointer getenv returns need not stay good once
      // the environment changes. A variable that is set but empty is kept too, and comes back as
      // set but empty.
      if (const char* value = std::getenv(name)) Saved[name] = value;
      unsetenv(name);
    }
    for (const auto& [name, value] : settings)
      if (!value.empty()) setenv(name.c_str(), value.c_str(), 1);
  }
  ~Environment() {
    // Clearing comes first: a variable the test set but that was unset before has no entry in
    // Saved, so only this loop removes it.
    for (const char* name : Read)
      unsetenv(name);
    for (const auto& [name, value] : Saved)
      setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  Settings Saved;
};

// Puts a program name in front, as argv[0], so a case lists only what a user would type. The
// vector has no closing null pointer, so the callee must go by the count.
WindowSystem Choose(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "Pinorra");
  return ChooseWindowSystem(static_cast<int>(arguments.size()),
                            const_cast<char**>(arguments.data()));
}

struct ChoiceCase {
  const char* Name;
  Settings Before;
  std::vector<const char*> Arguments;
  std::vector<std::string> Platforms;
  std::string XDisplay;
  std::string Chosen;  // what the program asks Qt for; empty where the user named it
};

TEST(WindowSystem, TheChoiceIsTheUsersElseXWhereThereIsAnXDisplay) {
  const std::vector<ChoiceCase> cases = {
      {"a Wayland desktop with XWayland",
       {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}},
       {},
       {"xcb"},
       ":1",
       "xcb"},
      {"Wayland alone", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, {"wayland"}, "", "wayland"},
      {"nothing at all", {}, {}, {"xcb"}, "", "xcb"},
      {"-display asks for X",
       {{"WAYLAND_DISPLAY", "wayland-0"}},
       {"-display", ":2"},
       {"xcb"},
       ":2",
       "xcb"},
      {"the user's list, names lowered and arguments left out",
       {{"DISPLAY", ":1"}, {"QT_QPA_PLATFORM", "Wayland:foo=1;;xcb"}},
       {},
       {"wayland", "xcb"},
       ":1",
       ""},
      {"-platform over the environment, with two dashes",
       {{"DISPLAY", ":1"}, {"QT_QPA_PLATFORM", "wayland"}},
       {"--platform", "offscreen", "--display", ":3"},
       {"offscreen"},
       ":3",
       ""},
  };
  for (const ChoiceCase& c : cases) {
    Environment environment(c.Before);
    const WindowSystem chosen = Choose(c.Arguments);
    EXPECT_EQ(chosen.Platforms, c.Platforms) << c.Name;
    EXPECT_EQ(chosen.XDisplay, c.XDisplay) << c.Name;
    EXPECT_EQ(chosen.Chosen, c.Chosen) << c.Name;
    // The choice reaches Qt through its arguments alone.
    const char* setting = std::getenv("QT_QPA_PLATFORM");
    const auto users = c.Before.find("QT_QPA_PLATFORM");
    // An unset variable compares as an empty string. The user's value must come through as it was
    // written: 'Wayland:foo=1;;xcb' stays so although the choice reads it as wayland and xcb.
    EXPECT_EQ(setting ? setting : "", users == c.Before.end() ? "" : users->second) << c.Name;
  }
}

TEST(WindowSystem, QtIsAskedForTheChosenPlatformAfterTheProgramsName) {
  char name[] = "Pinorra", display[] = "-display", where[] = ":1";
  char* argv[] = {name, display, where, nullptr};
  using Arguments = std::vector<std::string>;
  // A platform in the last field goes straight after the program's name, ahead of the user's own
  // arguments. With that field empty, as in the next check, the arguments pass unchanged although
  // the list names wayland.
  EXPECT_EQ(QtArguments(3, argv, {{"xcb"}, ":1", "xcb"}),
            (Arguments{"Pinorra", "-platform", "xcb", "-display", ":1"}));
  EXPECT_EQ(QtArguments(3, argv, {{"wayland"}, ":1", ""}),
            (Arguments{"Pinorra", "-display", ":1"}));
}

TEST(WindowSystem, EachPlatformTriedIsNamedAndOneThatOpensIsEnough) {
  // mkdtemp writes the new name over the X's, so this must be a writable array. The directory is
  // new and empty, so no socket called wayland-none is in it.
  char runtime[] = "/tmp/pinorra-ws-XXXXXX";
  ASSERT_NE(mkdtemp(runtime), nullptr);
  // DISPLAY is left out and so unset, which the X message below depends on.
  Environment environment({{"XDG_RUNTIME_DIR", runtime}, {"WAYLAND_DISPLAY", "wayland-none"}});
  const std::string noCompositor =
      "cannot open the Wayland display '" + std::string(runtime) + "/wayland-none'";
  EXPECT_EQ(WindowSystemProblem({{"wayland", "xcb"}, "", ""}),
            noCompositor + "; cannot open an X display: DISPLAY is not set");
  EXPECT_EQ(WindowSystemProblem({{"wayland-egl"}, "", ""}), noCompositor);
  EXPECT_EQ(WindowSystemProblem({{"xcb"}, "not a display", ""}),
            "cannot open the display 'not a display'");
  // The empty string means no problem: offscreen opens, so the failure of wayland before it is not
  // reported.
  EXPECT_EQ(WindowSystemProblem({{"wayland", "offscreen"}, "", ""}), "");
  // A platform Qt lacks is named, with the ones it has; one Qt has is then tried.
  const std::string problem = WindowSystemProblem({{"bogus"}, "", ""});
  EXPECT_EQ(problem.rfind("Qt has no platform 'bogus'; it has ", 0), 0u) << problem;
  EXPECT_NE(problem.find("offscreen"), std::string::npos) << problem;
  EXPECT_NE(problem.find(", xcb"), std::string::npos) << problem;
  EXPECT_EQ(WindowSystemProblem({{"bogus", "offscreen"}, "", ""}), "");
  rmdir(runtime);
}

}  // namespace
}  // namespace Pinorra
