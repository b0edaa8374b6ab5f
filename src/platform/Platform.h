#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Window.h"

namespace Pinorra {

// Everything the program needs of the outside world: windows, the event loop and its
// yield, ending, the screen, chance and time, the single-instance test and the URL
// handler. One implementation runs on Qt; the other is the deterministic double.
class Platform {
 public:
  virtual ~Platform();

  virtual std::unique_ptr<Window> NewWindow(const WindowDesign& design) = 0;

  // Handles every pending event (ticks, clicks, repaints), then returns.
  virtual void DoEvents() = 0;
  // The yield between two steps of a drawing loop, some 15,000 times a tree: it may let
  // calls go by without looking, so long as nothing pending waits more than about a
  // millisecond. Everywhere else a yield is DoEvents.
  virtual void DoEventsWhileDrawing() { DoEvents(); }
  // Stops the program at once with status 0: no handler runs and nothing is drawn after.
  [[noreturn]] virtual void End() = 0;

  virtual void Randomize() = 0;    // seeds the random source from the clock
  virtual float Rnd() = 0;         // uniform in [0, 1), single precision
  virtual double TimeOfDay() = 0;  // local time in seconds since midnight, with fractions
  // Milliseconds on a clock that never jumps and runs on across midnight.
  virtual long long UptimeMs() = 0;

  // 1440 divided by the screen's DPI setting on each axis: 15 at 96 DPI.
  virtual double TwipsPerPixelX() const = 0;
  virtual double TwipsPerPixelY() const = 0;

  // True when another copy runs for this user and desktop session. The first call takes
  // the single-instance lock when it is free, and this copy holds it until it ends.
  virtual bool PrevInstance() = 0;

  // Hands a web address to the desktop's URL handler, which runs apart from the program.
  // False when no handler took it.
  virtual bool OpenUrl(const std::string& url) = 0;

  // Runs an event handler. Windows unloaded while handlers run (or lie suspended in a
  // yield) are kept until the outermost handler returns, so nothing they own dangles.
  template <class F>
  void Dispatch(F&& handler) {
    ++Depth;
    struct Leave {
      Platform& P;
      ~Leave() {
        if (--P.Depth == 0 && !P.Retired.empty()) P.BuryLater();
      }
    } leave{*this};
    handler();
  }
  void Retire(std::shared_ptr<void> unloaded);
  int DispatchDepth() const { return Depth; }

 protected:
  // Destroys the retired windows; only when no handler runs.
  void Bury();
  // Called when the last handler returns with windows retired. The Qt platform waits for
  // the event loop, as Qt may still be inside an event of the window that went.
  virtual void BuryLater() { Bury(); }

 private:
  int Depth = 0;
  std::vector<std::shared_ptr<void>> Retired;
};

}  // namespace Pinorra
