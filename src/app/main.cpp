// The two programs differ in one choice, made when each is built.
#include "app/Module1.h"
#include "platform/qt/QtPlatform.h"

#ifdef PINORRA_WIN98_ME_2000
constexpr Pinorra::BuildVariant Variant = Pinorra::BuildVariant::Win98MeAnd2000;
constexpr const char* ProgramName = "PinorraWin98_ME_2000";
#else
constexpr Pinorra::BuildVariant Variant = Pinorra::BuildVariant::Pinorra;
constexpr const char* ProgramName = "Pinorra";
#endif

int main(int argc, char** argv) {
  auto platform = Pinorra::MakeQtPlatform(argc, argv, ProgramName);
  Pinorra::Module1 program(*platform, Variant);
  platform->Start([&] { program.Main(); });
  return platform->Run();
}
