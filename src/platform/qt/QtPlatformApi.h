#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/qt/start/WindowSystem.h"

namespace Pinorra {

// The real platform: Qt's widgets and event loop. Its header shows no Qt, so that the
// executables stay on this side of the boundary.
class QtPlatformApi : public Platform {
 public:
  // Runs the program's start as its first handler: an error there ends the program with one
  // line and status 1, as in any handler.
  virtual void Start(const std::function<void()>& main) = 0;
  // Runs the event loop until the program ends; returns the exit status.
  virtual int Run() = 0;
};

// program names the single-instance lock. Makes the Qt application on the window system
// chosen (see ChooseWindowSystem); call once, before the program starts any thread.
std::unique_ptr<QtPlatformApi> MakeQtPlatform(int argc, char** argv, const std::string& program,
                                              const WindowSystem& system);
// The same, choosing the window system itself.
std::unique_ptr<QtPlatformApi> MakeQtPlatform(int argc, char** argv, const std::string& program);

}  // namespace Pinorra
