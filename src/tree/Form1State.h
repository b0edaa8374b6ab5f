#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace Pinorra {

// The main window's state, which the start-up, the tree painter, the animation, the
// snowfall and the window shell all share. It lives as long as the main window; every
// field is read and written on the event-loop thread only.
struct Form1State {
  Form1State(Platform& sys, Window& form, PictureBox& picture1, Timer& timerMain,
             Timer& timerAnimTree)
      : Sys(sys),
        Form(form),
        Picture1(picture1),
        Canvas(picture1.Canvas),
        TimerMain(timerMain),
        TimerAnimTree(timerAnimTree) {}

  Platform& Sys;
  Window& Form;
  PictureBox& Picture1;
  Surface& Canvas;  // Picture1's drawing surface
  Timer& TimerMain;
  Timer& TimerAnimTree;

  // Multipliers of the shade colour.
  double RedFactor = 0;
  double GreenFactor = 0;
  double BlueFactor = 0;
  // The working brightness fed to the shade colour; each drawing step moves it.
  double Shade = 0;
  double DecorShadeBase = 0;  // resting decoration shade
  double DecorShade = 0;      // decoration shade in force
  double BranchShade = 0;     // first shade of every tier's branch outlines
  double FillShade = 0;       // first shade of every tier's fill
  bool YieldWhileDrawing = false;
  // The animation's previous choice; none compares unequal to every choice.
  std::optional<int> LastAnimChoice;
  std::string SceneMode;
  float SceneStartTime = 0;          // time of day, seconds since midnight
  long long SceneStartUptimeMs = 0;  // the same moment, on the clock that runs across midnight
  float TopX = 0;                    // the tree top on the canvas
  float TopY = 0;
  std::array<float, 151> SnowX{};
  std::array<float, 151> SnowY{};
  double SnowRadius = 0;
  float CanvasScaleWidth = 0;
  float CanvasScaleHeight = 0;
};

}  // namespace Pinorra
