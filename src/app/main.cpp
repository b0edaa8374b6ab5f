// The two programs differ in one choice, made when each is built.
#include <cstdio>

#include "app/CommandLine.h"
#include "app/Module1.h"
#include "platform/qt/QtPlatformApi.h"
#include "platform/qt/start/WindowSystem.h"

#ifdef PINORRA_WIN98_ME_2000
constexpr Pinorra::BuildVariant Variant = Pinorra::BuildVariant::Win98MeAnd2000;
constexpr const char* ProgramName = "PinorraWin98_ME_2000";
#else
constexpr Pinorra::BuildVariant Variant = Pinorra::BuildVariant::Pinorra;
constexpr const char* ProgramName = "Pinorra";
#endif

// Exit statuses: a mistake on the command line, and a window system that cannot be opened.
constexpr int UsageStatus = 2;
constexpr int NoDisplayStatus = 1;

int main(int argc, char** argv) {
  // The command line is read before any window system is opened: help needs no display.
  const Pinorra::CommandLine line = Pinorra::ReadCommandLine(argc, argv);
  switch (line.What) {
    case Pinorra::CommandLine::Request::Help:
      std::fputs(Pinorra::UsageText(ProgramName, Variant).c_str(), stdout);
      return 0;
    case Pinorra::CommandLine::Request::Version:
      std::fputs(Pinorra::VersionText(ProgramName).c_str(), stdout);
      return 0;
    case Pinorra::CommandLine::Request::Mistake:
      std::fputs(Pinorra::MistakeText(ProgramName, line.Mistake).c_str(), stderr);
      return UsageStatus;
    case Pinorra::CommandLine::Request::Run:
      break;
  }
  if (!Pinorra::CanOpenWindowSystem(argc, argv, ProgramName)) return NoDisplayStatus;
  auto platform = Pinorra::MakeQtPlatform(argc, argv, ProgramName);
  Pinorra::Module1 program(*platform, Variant);
  platform->Start([&] { program.Main(); });
  return platform->Run();
}
