// The two programs differ in one choice, made when each is built.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CommandLine.h"
#include "app/Module1.h"
#include "platform/qt/QtPlatformApi.h"
#include "platform/qt/start/Descriptors.h"
#include "platform/qt/start/QtMessages.h"
#include "platform/qt/start/SignalEnding.h"
#include "platform/qt/start/WindowSystem.h"

#ifdef PINORRA_WIN98_ME_2000
constexpr Pinorra::BuildVariant Variant = Pinorra::BuildVariant::Win98MeAnd2000;
constexpr const char* ProgramName = "PinorraWin98_ME_2000";
#else
constexpr Pinorra::BuildVariant Variant = Pinorra::BuildVariant::Pinorra;
constexpr const char* ProgramName = "Pinorra";
#endif

// Exit statuses besides 0.
constexpr int UsageStatus = 2;   // a mistake on the command line
constexpr int FailedStatus = 1;  // no window system to open, or output that cannot be written

// Prints the help or the version. Output that cannot be written (a full disk, a closed
// pipe) is an error, with one line on standard error.
int PrintOut(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", ProgramName,
               std::strerror(errno));
  return FailedStatus;
}

int main(int argc, char** argv) {
  // Before anything that takes time: a signal from now on ends the program as it should.
  Pinorra::CatchEndingSignals();
  // The command line is read before any window system is opened: help needs no display.
  const Pinorra::CommandLine line = Pinorra::ReadCommandLine(argc, argv);
  switch (line.What) {
    case Pinorra::CommandLine::Request::Help:
      return PrintOut(Pinorra::UsageText(ProgramName, Variant));
    case Pinorra::CommandLine::Request::Version:
      return PrintOut(Pinorra::VersionText(ProgramName));
    case Pinorra::CommandLine::Request::Mistake:
      std::fputs(Pinorra::MistakeText(ProgramName, line.Mistake).c_str(), stderr);
      return UsageStatus;
    case Pinorra::CommandLine::Request::Run:
      break;
  }
  // Before anything holds a descriptor that it could do without.
  if (std::string why; !Pinorra::EnoughDescriptors(why)) {
    std::fprintf(stderr, "%s: %s\n", ProgramName, why.c_str());
    return FailedStatus;
  }
  // Qt aborts when it cannot open its platform: the program tries first, and says why. Qt
  // already speaks while the program looks for its platforms.
  Pinorra::FilterQtMessages(ProgramName);
  const Pinorra::WindowSystem system = Pinorra::ChooseWindowSystem(argc, argv);
  if (const std::string problem = Pinorra::WindowSystemProblem(system); !problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", ProgramName, problem.c_str());
    return FailedStatus;
  }
  auto platform = Pinorra::MakeQtPlatform(argc, argv, ProgramName, system);
  Pinorra::Module1 program(*platform, Variant);
  platform->Start([&] { program.Main(); });
  return platform->Run();
}
