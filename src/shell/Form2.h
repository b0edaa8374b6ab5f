#pragma once

#include <memory>
#include <optional>
#include <string>

#include "RegionTable.h"
#include "platform/FormSlot.h"

namespace Pinorra {

// When the link last handed the address on, kept across About windows: the clicks of one
// burst are one intent and open the site once.
struct LinkLaunches {
  std::optional<long long> LastMs;  // on the platform's uptime clock
};

// The small rounded window that stands as the splash while the tree paints and later as
// the About window: a gradient star that gives way to a live view of the tree, a link to
// the maker's site, a Close button and an End button.
class Form2 {
 public:
  // mainForm and mainCanvas are the main window and its canvas, which the live view copies.
  Form2(Platform& sys, RegionTable& regions, FormSlot<Form2>& slot, const Window& mainForm,
        const Surface& mainCanvas, std::string webSiteUrl, LinkLaunches& launches);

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
  void OpenWebSite();

  RegionTable& Regions;
  FormSlot<Form2>& Slot;
  const Window& MainForm;
  const Surface& MainCanvas;
  const std::string Url;
  LinkLaunches& Launches;
};

// The canvas's click opens the About window, or only brings it to the front.
void Picture1_Click(FormSlot<Form2>& form2);
void Picture1_DblClick();
void Picture1_MouseDown();

}  // namespace Pinorra
