#pragma once

#include <memory>
#include <string>

#include "platform/FormSlot.h"
#include "tree/Form1State.h"

namespace Pinorra {

// The small rounded window that stands as the splash while the tree paints and later as
// the About window: a gradient star that gives way to a live view of the tree, a link to
// the maker's site, a Close button and an End button.
class Form2 {
 public:
  Form2(Platform& sys, FormSlot<Form2>& slot, Form1State& main, std::string webSiteUrl);

  void Form_Load();
  void Unloading();
  void DrawAboutStar();
  void Timer1_Timer();
  void Label2_Click();
  void Image1_Click();
  void ImageClose_Click();

  Platform& Sys;
  std::unique_ptr<Window> Win;
  Timer& Timer1;
  Label& Label2;
  ImageButton& ImageClose;
  ImageButton& Image1;

 private:
  FormSlot<Form2>& Slot;
  Form1State& Main;
  const std::string Url;
};

// The canvas's click opens the About window, or only brings it to the front.
void Picture1_Click(FormSlot<Form2>& form2);
void Picture1_DblClick();
void Picture1_MouseDown();

}  // namespace Pinorra
