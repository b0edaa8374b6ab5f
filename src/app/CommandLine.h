#pragma once

#include <string>

#include "anim/BuildVariant.h"

namespace Pinorra {

// What the command line asks for. It is read before the window system is opened, so that
// --help and a mistake never need a display.
struct CommandLine {
  enum class Request { Run, Help, Version, Mistake };
  Request What = Request::Run;
  // Of a mistake: what is wrong, naming the argument.
  std::string Mistake;
};

// The options are --help (-h), --version, and Qt's -platform NAME and -display NAME, which
// stay in argv for Qt to take. Read in order: the first request that ends the program wins.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// The text of --help, of --version, and of the one line a mistake prints.
std::string UsageText(const std::string& program, BuildVariant variant);
std::string VersionText(const std::string& program);
std::string MistakeText(const std::string& program, const std::string& mistake);

}  // namespace Pinorra
