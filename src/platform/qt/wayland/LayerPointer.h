#pragma once

#include <QPointF>

struct wl_seat;
struct wl_pointer;
struct wl_surface;

// The seat's pointer on the program's own connection: a press or release of its left button
// on one of the program's layer surfaces goes to what that surface shows.
namespace Pinorra {

class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  // At a point of the surface, in its own (logical) pixels.
  virtual void PointerButton(QPointF at, bool pressed) = 0;
};

class LayerPointer {
 public:
  explicit LayerPointer(wl_seat* seat);
  ~LayerPointer();
  LayerPointer(const LayerPointer&) = delete;
  LayerPointer& operator=(const LayerPointer&) = delete;

  // Where each surface's presses go; a surface that goes first forgets its target.
  static void Aim(wl_surface* surface, PointerTarget* target);
  static void Forget(wl_surface* surface);

  // The listeners', for libwayland.
  void SeatChanged(bool hasPointer);
  void Entered(wl_surface* surface, QPointF at);
  void Moved(QPointF at) { Where = at; }
  void Left() { Over = nullptr; }
  void Button(uint32_t button, bool pressed);

 private:
  wl_seat* Seat;
  wl_pointer* Pointer = nullptr;
  wl_surface* Over = nullptr;  // the surface under the pointer, where it is one of ours
  QPointF Where;
};

}  // namespace Pinorra
