#pragma once

#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace Pinorra {

// Thrown by the double's End: the whole handler chain stops at once.
struct ProgramEnded {};

class FakePlatform;

class FakeTimer : public Timer {
 public:
  FakeTimer(FakePlatform& sys, const std::string& name, int intervalMs);
  ~FakeTimer() override;
  double DueAt = 0;  // virtual ms

 protected:
  void Rearm() override;

 private:
  FakePlatform& Sys;
};

class FakeWindow : public Window {
 public:
  FakeWindow(FakePlatform& sys, const WindowDesign& design);

  void SetVisible(bool visible) override;
  bool Visible() const override { return IsVisible; }
  void BringToFront() override;
  void CentreOnScreen() override { Centred = true; }
  void SetShape(std::optional<Region> shape) override;

  PictureBox& AddPictureBox(const std::string& name, Colour back) override;
  Timer& AddTimer(const std::string& name, int intervalMs) override;
  Label& AddLabel(const std::string& name, const std::string& caption,
                  const LabelStyle& style) override;
  ImageButton& AddImageButton(const std::string& name, const std::string& picture,
                              const std::string& toolTip) override;

  bool Centred = false;
  int FrontCount = 0;  // how often it was brought to the front
  int ShapeCount = 0;  // how often it was given a shape

 protected:
  void SyncSize() override {}

 private:
  FakePlatform& Sys;
  bool IsVisible = false;
  bool EverShown = false;
};

// The deterministic double: a virtual clock that drives the timers, scripted random
// numbers, counted yields with a hook (and, if asked, a clock that moves in them),
// recorded URLs and an End that unwinds.
class FakePlatform : public Platform {
 public:
  explicit FakePlatform(double twipsPerPixelX = 15, double twipsPerPixelY = 15);
  ~FakePlatform() override;

  std::unique_ptr<Window> NewWindow(const WindowDesign& design) override;
  void DoEvents() override;
  // As the real platform paces it: the ticks that fall due run once the clock has moved a
  // millisecond on since the event loop last looked, not on every call.
  void DoEventsWhileDrawing() override;
  [[noreturn]] void End() override;
  void Randomize() override { ++Randomized; }
  float Rnd() override;
  double TimeOfDay() override;
  long long UptimeMs() override { return static_cast<long long>(NowMs); }
  double TwipsPerPixelX() const override { return TppX; }
  double TwipsPerPixelY() const override { return TppY; }
  bool PrevInstance() override { return AnotherCopyRuns; }
  bool OpenUrl(const std::string& url) override;

  // Moves the virtual clock on by ms, running every tick that falls due on the way, in
  // order of time. Does nothing once the program has ended.
  void Advance(double ms);
  // Runs an event handler as the event loop would; End inside it is caught here.
  void Fire(const std::function<void()>& handler);

  // The random source: scripted values first, then a fixed-seed generator.
  void Script(std::vector<float> values) { Scripted.assign(values.begin(), values.end()); }
  long RandomsTaken = 0;
  int Randomized = 0;

  double NowMs = 0;
  double DayStart = 36000;  // the time of day when the clock read 0: ten o'clock
  // How far the clock moves on in each yield, before the ticks that fall due run. 0 (the
  // default) makes drawing take no time; a real tree's 15,000 yields take some
  // milliseconds, so a tick can fall due in the middle of one.
  double MsPerYield = 0;
  long Yields = 0;                                 // of both kinds
  long DrawingYields = 0;                          // of those, the drawing loops'
  std::function<void()> OnYield;                   // runs inside every yield, before the due ticks
  static constexpr double DrawingYieldPaceMs = 1;  // the longest a due tick waits in drawing
  bool AnotherCopyRuns = false;
  bool UrlHandlerPresent = true;
  std::vector<std::string> OpenedUrls;
  bool Ended = false;

 private:
  friend class FakeTimer;
  void RunDue();
  double LookedAtMs = 0;  // when the event loop last looked for due ticks
  double TppX;
  double TppY;
  std::deque<float> Scripted;
  std::mt19937 Generator{12345};
  std::vector<FakeTimer*> Timers;
};

}  // namespace Pinorra
