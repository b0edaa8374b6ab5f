#pragma once

#include <memory>

#include "Form1.h"

namespace Pinorra {

// The program: its two windows, each loaded by its first use.
class Module1 {
 public:
  Module1(Platform& sys, BuildVariant variant);
  // Shows the main window; the event loop then runs the program until it ends.
  void Main();

  // The window system's regions that the region calls hand out and take back.
  RegionTable Regions;
  LinkLaunches Launches;
  FormSlot<Form1> Form1Slot;
  FormSlot<Form2> Form2Slot;
};

}  // namespace Pinorra
