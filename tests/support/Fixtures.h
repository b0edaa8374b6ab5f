#pragma once

#include "Recording.h"
#include "app/Module1.h"
#include "platform/fake/FakePlatform.h"

namespace Pinorra::Testing {

// The whole program started on the double, as the executables start it on Qt.
struct Program {
  explicit Program(double tppX = 15, double tppY = 15, BuildVariant variant = BuildVariant::Pinorra)
      : Sys(tppX, tppY), App(Sys, variant) {
    Sys.Fire([this] { App.Main(); });
  }
  Form1& Main() { return App.Form1Slot.Get(); }
  Form1State& State() { return Main().State; }
  TreePainter& Tree() { return Main().State.Tree; }
  Surface& Canvas() { return Main().Picture1.Canvas; }
  FakeWindow& MainWindow() { return static_cast<FakeWindow&>(*Main().Win); }

  FakePlatform Sys;
  Module1 App;
};

}  // namespace Pinorra::Testing
