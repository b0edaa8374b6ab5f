/*
 * Turns the argument list into one request and composes the texts that answer it. The reader goes
 * through the arguments from left to right and returns at the first request for help or the
 * version, or at the first mistake; a list that passes to its end means a normal run. Nothing is
 * printed here and argv stays as it was, so the caller picks the output stream and the exit
 * status, and Qt can still find its own options.
 */
#include "CommandLine.h"

#include <cstring>

#ifndef PINORRA_VERSION
#error "PINORRA_VERSION is the project's version, set by the build"
#endif

namespace Pinorra {

namespace {

// Qt reads these itself, each with the argument after it, and takes "--" for "-" as well.
bool IsQtOptionWithValue(const char* argument) {
  // Skipping one dash lets --platform compare equal to -platform.
  if (std::strncmp(argument, "--", 2) == 0) ++argument;
  return std::strcmp(argument, "-platform") == 0 || std::strcmp(argument, "-display") == 0;
}

CommandLine Mistake(const std::string& what) {
  return {CommandLine::Request::Mistake, what};
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // An empty argument and a lone "-" are too short to be options. After "--" everything counts
    // as unexpected, so "-- --help" is a mistake and not a request for help.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-')
      return Mistake("unexpected argument '" + argument + "'");
    if (argument == "--help" || argument == "-h") return {CommandLine::Request::Help, {}};
    if (argument == "--version") return {CommandLine::Request::Version, {}};
    if (argument == "--") {
      optionsEnded = true;
    } else if (IsQtOptionWithValue(argv[i])) {
      // Steps over the value without looking at it, so in "-platform --help" the second word is
      // the platform's name. When nothing follows, i reaches argc; the message still names the
      // option, because argument is a copy made before the step.
      if (++i == argc) return Mistake("option '" + argument + "' needs a value");
    } else {
      return Mistake("unknown option '" + argument + "'");
    }
  }
  // The default members mean Run with no mistake text, which is also the result when there are no
  // arguments.
  return {};
}

std::string UsageText(const std::string& program, BuildVariant variant) {
  std::string text = "Usage: " + program +
                     " [OPTION]...\n"
                     "A decorated fir tree for the desktop. The window is cut to the tree, so\n"
                     "that only the tree shows; its baubles and stars twinkle, and from the\n"
                     "21st second on snow piles up on it. A click on the tree opens a small\n"
                     "About window.\n";
  if (variant == BuildVariant::Win98MeAnd2000)
    text +=
        "This build, for older desktops, leaves the baubles out when it repaints the\n"
        "whole tree at normal brightness.\n";
  text +=
      "\n"
      "To quit, click the tree, then the red End button of the About window. It also\n"
      "ends with the session, and on SIGTERM, SIGINT or SIGHUP. A second copy on the\n"
      "same display ends at once; on X it first brings the running tree, and its About\n"
      "window if open, to the front.\n"
      "\n"
      "Options:\n"
      "  -h, --help         print this help and end\n"
      "      --version      print the program's name and version and end\n"
      "  -platform NAME     Qt's platform (xcb, wayland, ...), over QT_QPA_PLATFORM\n"
      "  -display DISPLAY   the X display to open, over DISPLAY\n"
      "\n"
      "Environment:\n"
      "  QT_QPA_PLATFORM    Qt's platform; when it is unset, Wayland where the compositor\n"
      "                     offers the wlr layer shell (sway, KWin) or is Weston, else X\n"
      "                     (xcb) where DISPLAY is set, else Wayland\n"
      "  DISPLAY            the X display\n"
      "  WAYLAND_DISPLAY    the Wayland socket's name in XDG_RUNTIME_DIR, or its path\n"
      "  XDG_RUNTIME_DIR    holds the Wayland socket and, natively on Wayland, the lock\n"
      "                     that stops a second copy (kept in a folder in /tmp too)\n";
  return text;
}

std::string VersionText(const std::string& program) {
  // The macro must expand to a quoted string, since the compiler joins it to the literals beside
  // it.
  return program + " " PINORRA_VERSION "\n";
}

std::string MistakeText(const std::string& program, const std::string& mistake) {
  return program + ": " + mistake + "; see '" + program + " --help'\n";
}

}  // namespace Pinorra
