// The real programs as a shell starts them: their command line, their one line where no
// window system can be opened, and a normal run that says nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Scenario.h"
#include "X11Session.h"

#ifndef PINORRA_VERSION
#error "PINORRA_VERSION is the project's version, set by the build"
#endif

namespace Pinorra {
namespace {

using namespace std::chrono_literals;
using namespace X11::Scenario;
using X11::Connection;
using X11::Process;
using X11::VirtualScreen;
using X11::WindowInfo;
namespace fs = std::filesystem;

using Environment = std::map<std::string, std::string>;

// No window system at all: an empty value unsets the variable.
const Environment NoDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of the test's own, gone with it.
struct Scratch {
  Scratch() {
    char name[] = "/tmp/pinorra-cli-XXXXXX";
    if (!mkdtemp(name)) throw std::runtime_error("mkdtemp");
    Path = name;
  }
  ~Scratch() { fs::remove_all(Path); }
  std::string Path;
};

struct Ran {
  std::optional<int> Status;  // none: still running after a minute
  std::string Out, Err;
};

Ran RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
             const Environment& environment) {
  Scratch scratch;
  const std::string out = scratch.Path + "/out", err = scratch.Path + "/err";
  // The harness keeps standard error; the shell keeps standard output.
  std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" >'" + out + "'", program};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  Process run("/bin/sh", environment, err, shell);
  Ran ran{run.Wait(60s), {}, {}};
  ran.Out = Slurp(out);
  ran.Err = Slurp(err);
  return ran;
}

TEST(CommandLine, HelpAndVersionNeedNoDisplay) {
  for (const std::string program : {"Pinorra", "PinorraWin98_ME_2000"}) {
    const Ran help = RunToEnd(BinDir() + "/" + program, {"--help"}, NoDisplay);
    EXPECT_EQ(help.Status, 0) << program;
    EXPECT_EQ(help.Out.rfind("Usage: " + program + " [OPTION]...\n", 0), 0u) << help.Out;
    EXPECT_EQ(help.Err, "") << program;
    EXPECT_EQ(RunToEnd(BinDir() + "/" + program, {"-h"}, NoDisplay).Out, help.Out) << program;

    const Ran version = RunToEnd(BinDir() + "/" + program, {"--version"}, NoDisplay);
    EXPECT_EQ(version.Status, 0) << program;
    EXPECT_EQ(version.Out, program + " " PINORRA_VERSION "\n");
    EXPECT_EQ(version.Err, "") << program;
  }
}

TEST(CommandLine, OutputThatCannotBeWrittenIsAnErrorWithOneLine) {
  for (const char* option : {"--help", "--version"}) {
    Scratch scratch;
    Process run("/bin/sh", NoDisplay, scratch.Path + "/err",
                {"-c", "exec \"$0\" \"$1\" >/dev/full", BinDir() + "/Pinorra", option});
    EXPECT_EQ(run.Wait(60s), 1) << option;
    EXPECT_EQ(Slurp(scratch.Path + "/err"),
              "Pinorra: cannot write to standard output: No space left on device\n")
        << option;
  }
}

TEST(CommandLine, AMistakeSaysSoInOneLineAndEndsWithTwoBeforeAnyWindow) {
  VirtualScreen screen;  // where a window would show
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--no-such-option"}, {"stray"}, {"-display"}}) {
    const Ran ran = RunToEnd(BinDir() + "/Pinorra", arguments, Session(screen));
    EXPECT_EQ(ran.Status, 2) << arguments[0];
    EXPECT_EQ(ran.Out, "") << arguments[0];
    EXPECT_EQ(ran.Err.find('\n'), ran.Err.size() - 1) << ran.Err;
    EXPECT_NE(ran.Err.find("'" + arguments[0] + "'"), std::string::npos) << ran.Err;
    EXPECT_NE(ran.Err.find("'Pinorra --help'"), std::string::npos) << ran.Err;
  }
}

TEST(CommandLine, QtsPlatformAndDisplayOptionsComeBeforeTheEnvironment) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Scratch runtime;
  // The environment points at a Wayland compositor that is not there.
  const Environment elsewhere = {{"DISPLAY", ""},
                                 {"QT_QPA_PLATFORM", "wayland"},
                                 {"WAYLAND_DISPLAY", "wayland-none"},
                                 {"XDG_RUNTIME_DIR", runtime.Path}};
  Process program(BinDir() + "/Pinorra", elsewhere, runtime.Path + "/err",
                  {"-platform", "xcb", "-display", screen.Name()});
  EXPECT_NE(WaitForTree(x, program).Id, 0u) << Slurp(runtime.Path + "/err");
}

// A display number that no server holds, nor is likely to take during the test: virtual
// screens take the lowest free numbers.
std::string DeadDisplay() {
  for (int n = 900; n < 1000; ++n)
    if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock") &&
        !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)))
      return ":" + std::to_string(n);
  return ":999";
}

struct NoWindowSystemCase {
  const char* Name;
  Environment Settings;  // over NoDisplay; $R stands for a runtime folder with no socket
  std::string Said;      // after "Pinorra: "; $R as above
};

// Qt's platforms here, as the program names them.
constexpr char QtsPlatforms[] =
    "eglfs, linuxfb, minimal, minimalegl, offscreen, vkkhrdisplay, vnc, wayland, wayland-egl, xcb";

std::string WithRuntime(std::string text, const std::string& runtime) {
  if (const std::size_t at = text.find("$R"); at != std::string::npos) text.replace(at, 2, runtime);
  if (const std::size_t at = text.find("$P"); at != std::string::npos)
    text.replace(at, 2, QtsPlatforms);
  return text;
}

TEST(NoWindowSystem, OneLineNamesWhatWasTriedAndTheStatusIsOne) {
  const std::string dead = DeadDisplay();
  const std::vector<NoWindowSystemCase> cases = {
      {"a display with no server", {{"DISPLAY", dead}}, "cannot open the display '" + dead + "'"},
      {"no display set", {}, "cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"a host that does not exist",
       {{"DISPLAY", "nosuchhost.invalid:0"}},
       "cannot open the display 'nosuchhost.invalid:0'"},
      {"Wayland asked for, with no socket",
       {{"QT_QPA_PLATFORM", "wayland"},
        {"WAYLAND_DISPLAY", "wayland-none"},
        {"XDG_RUNTIME_DIR", "$R"}},
       "cannot open the Wayland display '$R/wayland-none'"},
      {"a platform Qt lacks, in the environment",
       {{"DISPLAY", dead}, {"QT_QPA_PLATFORM", "bogus"}},
       "Qt has no platform 'bogus'; it has $P"},
      {"Wayland by default, with no socket",
       {{"WAYLAND_DISPLAY", "wayland-none"}, {"XDG_RUNTIME_DIR", "$R"}},
       "cannot open the Wayland display '$R/wayland-none'"},
  };
  for (const NoWindowSystemCase& c : cases) {
    Scratch runtime;
    Environment environment = NoDisplay;
    for (const auto& [name, value] : c.Settings)
      environment[name] = WithRuntime(value, runtime.Path);
    const Ran ran = RunToEnd(BinDir() + "/Pinorra", {}, environment);
    EXPECT_EQ(ran.Status, 1) << c.Name;  // neither Qt's abort (134) nor a hang
    EXPECT_EQ(ran.Err, "Pinorra: " + WithRuntime(c.Said, runtime.Path) + "\n") << c.Name;
    EXPECT_EQ(ran.Out, "") << c.Name;
  }
  VirtualScreen screen;  // a display that opens: the platform alone is wrong
  const Ran ran = RunToEnd(BinDir() + "/Pinorra", {"-platform", "Bogus"}, Session(screen));
  EXPECT_EQ(ran.Status, 1);
  EXPECT_EQ(ran.Err,
            "Pinorra: Qt has no platform 'bogus'; it has " + std::string(QtsPlatforms) + "\n");
}

// A stand-in for the desktop's URL handler, first on the PATH. It says something on each of
// its outputs, as handlers with no browser do, and writes down its address and environment.
void FakeUrlHandler(const std::string& folder) {
  std::ofstream(folder + "/xdg-open")
      << "#!/bin/sh\necho out; echo err >&2\n"
      << "echo \"$1\" >'" << folder << "/address'\nenv >'" << folder << "/environment'\n"
      << "mv '" << folder << "/environment' '" << folder << "/opened'\n";
  chmod((folder + "/xdg-open").c_str(), 0755);
}

// Start, the tree, the About window and its link, the About window again and its End
// button, with the runtime folder unset and set.
TEST(QuietStart, ANormalRunWritesNothingToStandardError) {
  for (const bool runtimeSet : {false, true}) {
    VirtualScreen screen;
    Connection x(screen.Name());
    Scratch scratch;
    FakeUrlHandler(scratch.Path);
    Environment environment = Session(screen);
    environment["PATH"] = scratch.Path + ":" + std::getenv("PATH");
    const std::string runtime = scratch.Path + "/runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    environment["XDG_RUNTIME_DIR"] = runtimeSet ? runtime : "";
    environment["QT_QPA_PLATFORM"] = "";  // the program chooses, and tells Qt
    const std::string err = scratch.Path + "/err";
    Process program(BinDir() + "/Pinorra", environment, err);

    const WindowInfo tree = WaitForTree(x, program);
    ASSERT_NE(tree.Id, 0u) << Slurp(err);
    x.Click(tree.X + BaubleX, tree.Y + BaubleY);
    ASSERT_TRUE(WaitFor([&] { return AboutWindow(x, program).has_value(); }, 15s));
    WindowInfo about = *AboutWindow(x, program);
    x.Click(about.X + 66, about.Y + 40);  // the link
    EXPECT_TRUE(WaitFor([&] { return fs::exists(scratch.Path + "/opened"); }, 15s));
    // The handler has the user's environment: none of the settings the program gives Qt.
    const std::string handlersEnvironment = Slurp(scratch.Path + "/opened");
    EXPECT_NE(handlersEnvironment.find("\nPATH=" + environment["PATH"] + "\n"), std::string::npos);
    for (const char* setting : {"QT_QPA_PLATFORM=", "QT_ENABLE_HIGHDPI_SCALING="})
      EXPECT_EQ(handlersEnvironment.find(setting), std::string::npos) << handlersEnvironment;
    EXPECT_EQ(Slurp(scratch.Path + "/address").rfind("https://", 0), 0u);
    ASSERT_TRUE(WaitFor([&] { return !AboutWindow(x, program); }, 15s));
    x.Click(tree.X + BaubleX, tree.Y + BaubleY);
    ASSERT_TRUE(WaitFor([&] { return AboutWindow(x, program).has_value(); }, 15s));
    about = *AboutWindow(x, program);
    x.Click(about.X + 1492 / 15 + 10, about.Y + 48 / 15 + 10);  // the red End button
    EXPECT_EQ(program.Wait(10s), 0);
    EXPECT_EQ(Slurp(err), "") << (runtimeSet ? "with" : "without") << " XDG_RUNTIME_DIR";
  }
}

// Runtime and temporary folders Qt complains of, where the program still works: its start
// and its end say nothing, and it leaves no runtime folder of Qt's in the temporary folder.
TEST(QuietStart, QtsNoticesOnItsRuntimeFolderStayOffStandardError) {
  VirtualScreen screen;
  Connection x(screen.Name());
  Scratch scratch;
  const std::string open = scratch.Path + "/open";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const std::string temporary = scratch.Path + "/tmp";
  fs::create_directory(temporary);
  const std::vector<std::pair<std::string, Environment>> cases = {
      {"a runtime folder that does not exist", {{"XDG_RUNTIME_DIR", scratch.Path + "/none"}}},
      {"a runtime folder others can enter", {{"XDG_RUNTIME_DIR", open}}},
      {"no runtime folder", {{"XDG_RUNTIME_DIR", ""}}},
      {"a relative runtime folder", {{"XDG_RUNTIME_DIR", "run"}}},
      {"no runtime folder and no temporary folder",
       {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", scratch.Path + "/none"}}},
  };
  for (const auto& [name, settings] : cases) {
    Environment environment = Session(screen);
    environment["TMPDIR"] = temporary;
    for (const auto& [variable, value] : settings)
      environment[variable] = value;
    const std::string err = scratch.Path + "/err";
    Process program(BinDir() + "/Pinorra", environment, err);
    EXPECT_NE(WaitForTree(x, program).Id, 0u) << name << ":\n" << Slurp(err);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(10s), 0) << name;
    EXPECT_EQ(Slurp(err), "") << name;
    for (const auto& entry : fs::directory_iterator(temporary))
      EXPECT_NE(entry.path().filename().string().rfind("runtime-", 0), 0u)
          << name << ": " << entry.path();
  }
}

}  // namespace
}  // namespace Pinorra
