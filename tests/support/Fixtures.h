#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/Module1.h"
#include "platform/FakePlatform.h"

namespace Pinorra::Testing {

// Records what the drawing code asks a surface to do.
struct Recording : SurfaceRecorder {
  std::vector<SurfaceOp> Ops;
  void Record(const SurfaceOp& op) override { Ops.push_back(op); }
  std::vector<SurfaceOp> Of(SurfaceOp::Kind kind) const {
    std::vector<SurfaceOp> some;
    std::copy_if(Ops.begin(), Ops.end(), std::back_inserter(some),
                 [kind](const SurfaceOp& op) { return op.What == kind; });
    return some;
  }
  long Count(SurfaceOp::Kind kind) const {
    return std::count_if(Ops.begin(), Ops.end(),
                         [kind](const SurfaceOp& op) { return op.What == kind; });
  }
};

// The whole program started on the double, as the executables start it on Qt.
struct Program {
  explicit Program(double tppX = 15, double tppY = 15, BuildVariant variant = BuildVariant::Pinorra)
      : Sys(tppX, tppY), App(Sys, variant) {
    Sys.Fire([this] { App.Main(); });
  }
  Form1& Main() { return App.Form1Slot.Get(); }
  Form1State& State() { return Main().State; }
  Surface& Canvas() { return Main().State.Canvas; }
  FakeWindow& MainWindow() { return static_cast<FakeWindow&>(*Main().Win); }

  FakePlatform Sys;
  Module1 App;
};

}  // namespace Pinorra::Testing
