#pragma once

#include <memory>

#include "Form1State.h"
#include "anim/BuildVariant.h"
#include "platform/FormSlot.h"
#include "shell/Form2.h"
#include "shell/RegionTable.h"

namespace Pinorra {

// The main window: a borderless canvas that, once painted, is cut to the tree. Its hidden
// command buttons stand for the named subroutines the scene calls.
class Form1 {
 public:
  Form1(Platform& sys, RegionTable& regions, FormSlot<Form2>& form2, BuildVariant variant);

  void Form_Load();
  void Unloading();
  void Form_QueryUnload();
  void TimerMain_Timer();
  void TimerAnimTree_Timer();

  void Command14_Click();  // "cls"
  void Command8_Click();   // "Tree"
  void Command4_Click();   // "Anim"
  void Command18_Click();  // "hide Region"

  Platform& Sys;
  std::unique_ptr<Window> Win;
  PictureBox& Picture1;
  Timer& TimerMain;
  Timer& TimerAnimTree;
  Form1State State;

 private:
  RegionTable& Regions;
  FormSlot<Form2>& Form2Slot;
  const BuildVariant Variant;
};

}  // namespace Pinorra
