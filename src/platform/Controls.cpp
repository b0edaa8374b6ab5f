/*
 * Setters store the new value first and then call the virtual Sync or Rearm, where a platform
 * subclass reads it back to update its widget or clock.
 */
#include "Controls.h"

namespace Pinorra {

bool Control::SetVisible(bool visible) {
  if (!HasVisibility()) return false;
  IsVisible = visible;
  Sync();
  return true;
}

void Control::SetLeft(float twips) {
  BoxLeft = twips;
  Sync();
}

void Control::SetTop(float twips) {
  BoxTop = twips;
  Sync();
}

void Control::SetWidth(float twips) {
  BoxWidth = twips;
  Sync();
}

void Control::SetHeight(float twips) {
  BoxHeight = twips;
  Sync();
}

void Timer::SetEnabled(bool enabled) {
  // Enabling a running timer does not restart its count.
  if (enabled == IsEnabled) return;
  IsEnabled = enabled;
  Rearm();
}

void Timer::SetInterval(int ms) {
  Ms = ms;
  // Unlike SetEnabled, setting the same value again still restarts the count.
  Rearm();
}

void Timer::Tick() {
  if (InTick || !IsEnabled || !OnTimer) return;
  struct Leave {
    bool& Flag;
    ~Leave() { Flag = false; }
  } leave{InTick};
  // Leave clears the flag even when the handler throws; otherwise each later tick would be
  // dropped.
  InTick = true;
  OnTimer();
}

void PictureBox::SetWidth(float twips) {
  Canvas.SetSizeTwips(twips, Height());
  Control::SetWidth(twips);
}

void PictureBox::SetHeight(float twips) {
  Canvas.SetSizeTwips(Width(), twips);
  Control::SetHeight(twips);
}

void Label::SetCaption(std::string caption) {
  Text = std::move(caption);
  Sync();
}

}  // namespace Pinorra
