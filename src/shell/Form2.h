#pragma once

#include <memory>
#include <string>

#include "RegionTable.h"
#include "platform/FormSlot.h"

namespace Pinorra {

// The small rounded window that stands as the splash while the tree paints and later as
// the About window: a gradient star that gives way to a live view of the tree, a link to
// the maker's site, a Close button and an End button.
class Form2 {
 public:
  // mainForm and mainCanvas are the main window and its canvas, which the live view copies.
  Form2(Platform& sys, RegionTable& regions, FormSlot<Form2>& slot, const Window& mainForm,
        const Surface& mainCanvas, std::string webSiteUrl);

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
  RegionTable& Regions;
  FormSlot<Form2>& Slot;
  const Window& MainForm;
  const Surface& MainCanvas;
  const std::string Url;
};

// The canvas's click opens the About window, or only brings it to the front.
void Picture1_Click(FormSlot<Form2>& form2);
void Picture1_DblClick();
void Picture1_MouseDown();

}  // namespace Pinorra
