/*
 * Runs the program's windows, timers and clock without a display, on virtual time held in NowMs.
 * Timers list themselves with the platform, and RunDue ticks the due ones, earliest first, whether
 * a yield or Advance moved the clock. End throws ProgramEnded, which unwinds the handlers up to
 * the Fire that catches it; after that Fire, RunDue and Advance do nothing. The platform must
 * outlive its windows and timers, which hold references to it.
 */
#include "FakePlatform.h"

#include <algorithm>
#include <cmath>

namespace Pinorra {

FakeTimer::FakeTimer(FakePlatform& sys, const std::string& name, int intervalMs)
    : Timer(name, intervalMs), Sys(sys) {
  Sys.Timers.push_back(this);
}

FakeTimer::~FakeTimer() {
  auto& all = Sys.Timers;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void FakeTimer::Rearm() {
  DueAt = Sys.NowMs + Interval();
}

FakeWindow::FakeWindow(FakePlatform& sys, const WindowDesign& design)
    : Window(design, sys.TwipsPerPixelX(), sys.TwipsPerPixelY()), Sys(sys) {}

void FakeWindow::SetVisible(bool visible) {
  // Only the first showing centres the window; a later one leaves its place alone.
  if (visible && !EverShown) {
    EverShown = true;
    CentreOnScreen();
  }
  IsVisible = visible;
}

void FakeWindow::BringToFront() {
  ++FrontCount;
}

void FakeWindow::SetShape(std::optional<Region> shape) {
  ++ShapeCount;
  CurrentShape = std::move(shape);
}

PictureBox& FakeWindow::AddPictureBox(const std::string& name, Colour back) {
  return Adopt(std::make_unique<PictureBox>(name, TppX, TppY, back));
}

Timer& FakeWindow::AddTimer(const std::string& name, int intervalMs) {
  return Adopt(std::make_unique<FakeTimer>(Sys, name, intervalMs));
}

Label& FakeWindow::AddLabel(const std::string& name, const std::string& caption,
                            const LabelStyle& style) {
  return Adopt(std::make_unique<Label>(name, caption, style));
}

ImageButton& FakeWindow::AddImageButton(const std::string& name, const std::string& picture,
                                        const std::string& toolTip) {
  auto& image = Adopt(std::make_unique<ImageButton>(name, picture, toolTip));
  image.SetWidth(static_cast<float>(20 * TppX));  // the pictures are 20 × 20 pixels
  image.SetHeight(static_cast<float>(20 * TppY));
  return image;
}

FakePlatform::FakePlatform(double twipsPerPixelX, double twipsPerPixelY)
    : TppX(twipsPerPixelX), TppY(twipsPerPixelY) {}

FakePlatform::~FakePlatform() = default;

std::unique_ptr<Window> FakePlatform::NewWindow(const WindowDesign& design) {
  return std::make_unique<FakeWindow>(*this, design);
}

void FakePlatform::DoEvents() {
  ++Yields;
  NowMs += MsPerYield;
  if (OnYield) OnYield();
  RunDue();
}

void FakePlatform::DoEventsWhileDrawing() {
  ++Yields;
  ++DrawingYields;
  NowMs += MsPerYield;
  if (OnYield) OnYield();
  // At 0.25 ms a yield, the due ticks run on every fourth call, since only RunDue moves
  // LookedAtMs.
  if (NowMs - LookedAtMs >= DrawingYieldPaceMs) RunDue();
}

void FakePlatform::End() {
  Ended = true;
  throw ProgramEnded{};
}

float FakePlatform::Rnd() {
  ++RandomsTaken;
  if (!Scripted.empty()) {
    float value = Scripted.front();
    Scripted.pop_front();
    return value;
  }
  // Dropping the low 8 of 32 bits leaves 24, which a float holds exactly, so the result stays
  // below 1: at most 16777215/16777216.
  return static_cast<float>(Generator() >> 8) * (1.0f / 16777216.0f);
}

double FakePlatform::TimeOfDay() {
  return std::fmod(DayStart + NowMs / 1000.0, 86400.0);
}

bool FakePlatform::OpenUrl(const std::string& url) {
  OpenedUrls.push_back(url);
  return UrlHandlerPresent;
}

void FakePlatform::Fire(const std::function<void()>& handler) {
  if (Ended || !handler) return;
  try {
    Dispatch(handler);
  } catch (const ProgramEnded&) {
    // The program has stopped; every handler in the chain was left.
  }
}

void FakePlatform::RunDue() {
  LookedAtMs = NowMs;
  for (;;) {
    if (Ended) return;
    FakeTimer* next = nullptr;
    // No handler runs during this scan, so ticks may add or remove timers between scans. Equal due
    // times go to the timer created first.
    for (FakeTimer* t : Timers)
      if (t->Enabled() && t->DueAt <= NowMs && (!next || t->DueAt < next->DueAt)) next = t;
    if (!next) return;
    // The next tick counts from this one, unless the handler re-arms it. A timer whose
    // handler is suspended in a yield drops the tick itself, as on the real platform.
    next->DueAt = NowMs + next->Interval();
    // A nested tick goes without Fire, so that End inside it also unwinds the handler that
    // yielded.
    if (DispatchDepth() == 0) {
      Fire([next] { next->Tick(); });
    } else {
      Dispatch([next] { next->Tick(); });
    }
  }
}

void FakePlatform::Advance(double ms) {
  const double target = NowMs + ms;
  for (;;) {
    if (Ended) return;
    // A value past target means nothing is due. With one 40 ms timer armed at 0, Advance(100)
    // stops at 40 and 80, then ends at 100.
    double due = target + 1;
    for (FakeTimer* t : Timers)
      if (t->Enabled() && t->DueAt < due) due = t->DueAt;
    if (due > target) break;
    // A tick held back by a drawing yield may be overdue; the clock must not go back to it.
    NowMs = std::max(NowMs, due);
    RunDue();
  }
  // Handlers that yield may have moved the clock past target already.
  NowMs = std::max(NowMs, target);
}

}  // namespace Pinorra
