#pragma once

#include <array>
#include <string>

#include "anim/TreeAnimation.h"
#include "platform/Platform.h"
#include "tree/TreePainter.h"

namespace Pinorra {

// The main window's state. It lives as long as the main window; every field is read and
// written on the event-loop thread only. The tree painter and the animation see only their
// own parts of it.
struct Form1State {
  Form1State(Platform& sys, Window& form, PictureBox& picture1, Timer& timerMain,
             Timer& timerAnimTree)
      : Sys(sys),
        Form(form),
        Picture1(picture1),
        TimerMain(timerMain),
        TimerAnimTree(timerAnimTree),
        Tree(picture1.Canvas, sys.TwipsPerPixelX(), sys.TwipsPerPixelY(),
             [&sys] { sys.DoEventsWhileDrawing(); }),
        Anim(sys, timerAnimTree, Tree) {}
  Form1State(const Form1State&) = delete;
  Form1State& operator=(const Form1State&) = delete;

  Platform& Sys;
  Window& Form;
  PictureBox& Picture1;
  Timer& TimerMain;
  Timer& TimerAnimTree;

  TreePainter Tree;    // the canvas, the shades and factors, the yield flag, the tree top
  TreeAnimation Anim;  // DecorShadeBase and LastAnimChoice

  std::string SceneMode;
  float SceneStartTime = 0;          // time of day, seconds since midnight
  long long SceneStartUptimeMs = 0;  // the same moment, on the clock that runs across midnight
  std::array<float, 151> SnowX{};
  std::array<float, 151> SnowY{};
  double SnowRadius = 0;
  float CanvasScaleWidth = 0;
  float CanvasScaleHeight = 0;
};

}  // namespace Pinorra
