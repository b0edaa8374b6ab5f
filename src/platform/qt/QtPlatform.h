#pragma once

// The Qt application: the event loop, the clock, chance, the screen, one copy and endings.
// Qt lives in this folder and its rooms, nowhere else in the program.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "QtPlatformApi.h"
#include "platform/qt/onecopy/OneCopy.h"
#include "platform/qt/start/WindowSystem.h"

namespace Pinorra {

class QtPlatform : public QtPlatformApi {
 public:
  QtPlatform(int argc, char** argv, std::string program, const WindowSystem& system);
  ~QtPlatform() override;

  std::unique_ptr<Window> NewWindow(const WindowDesign& design) override;
  void DoEvents() override;
  void DoEventsWhileDrawing() override;
  [[noreturn]] void End() override;
  void Randomize() override;
  float Rnd() override;
  double TimeOfDay() override;
  long long UptimeMs() override;
  double TwipsPerPixelX() const override { return TppX; }
  double TwipsPerPixelY() const override { return TppY; }
  bool PrevInstance() override;
  bool OpenUrl(const std::string& url) override;
  void Start(const std::function<void()>& main) override;
  int Run() override;

  // Runs an event handler from Qt. An error no handler caught is reported and ends the
  // program, since nothing can be trusted after it.
  template <class F>
  void Handle(F&& handler) {
    try {
      Dispatch(std::forward<F>(handler));
    } catch (const std::exception& e) {
      Fail(e.what());
    } catch (...) {
      Fail("unknown error");
    }
  }
  // Prints why, in one line, and ends the program with status 1.
  [[noreturn]] void EndWithError(const std::string& why);
  // Sends what Qt has queued for the X server now, rather than when the loop next idles.
  void Flush();
  bool OnX11() const { return X11; }
  bool OnWayland() const { return Wayland; }
  // The top-level windows a later start brings back, from the first made to the last.
  void Enlist(QWidget* window) { Windows.push_back(window); }
  void Delist(QWidget* window) {
    Windows.erase(std::remove(Windows.begin(), Windows.end(), window), Windows.end());
  }

 protected:
  void BuryLater() override;

 private:
  [[noreturn]] void Fail(const char* what);
  void GiveQtAPrivateRuntimeFolder();

  // Qt's own copy of the command line, which it keeps for the life of the application.
  std::vector<std::string> Arguments;
  std::vector<char*> ArgumentPointers;
  int ArgumentCount = 0;
  std::unique_ptr<QApplication> App;
  std::string Program;
  SessionEnvironment Session;
  double TppX = 15;
  double TppY = 15;
  bool X11 = false;
  bool Wayland = false;
  long DrawingYields = 0;
  std::chrono::steady_clock::time_point LastPump;
  std::chrono::steady_clock::time_point Started;
  std::mt19937 Generator{1};
  OneCopy Copies;
  std::vector<QWidget*> Windows;
  bool LockTried = false;
  bool AnotherCopy = false;
};

}  // namespace Pinorra
