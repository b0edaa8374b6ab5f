/*
 * Routes left-button presses and releases from a seat's pointer to the PointerTarget aimed at for
 * the surface under it. The seat listener creates or drops the wl_pointer as the capability comes
 * and goes, and the pointer listener keeps the surface and position last reported. A button event
 * then looks that surface up in a map shared by the whole process. The map owns neither side, so
 * Forget must run before a surface or its target goes.
 */
#include "LayerPointer.h"

#include <wayland-client.h>
#include <map>

namespace Pinorra {

namespace {

constexpr uint32_t LeftButton = 0x110;  // BTN_LEFT of the kernel's input codes

std::map<wl_surface*, PointerTarget*>& Targets() {
  static std::map<wl_surface*, PointerTarget*> targets;
  return targets;
}

LayerPointer* Self(void* data) {
  return static_cast<LayerPointer*>(data);
}

QPointF At(wl_fixed_t x, wl_fixed_t y) {
  return {wl_fixed_to_double(x), wl_fixed_to_double(y)};
}

// The slots follow the protocol's event order: enter, leave, motion, button, axis, frame, axis
// source, axis stop, axis discrete. libwayland aborts on an event whose slot is null, so the
// ignored ones need empty functions too.
constexpr wl_pointer_listener PointerListener = {
    [](void* data, wl_pointer*, uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
      Self(data)->Entered(surface, At(x, y));
    },
    [](void* data, wl_pointer*, uint32_t, wl_surface*) { Self(data)->Left(); },
    [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
      Self(data)->Moved(At(x, y));
    },
    [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
      Self(data)->Button(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
    },
    [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
    [](void*, wl_pointer*) {},
    [](void*, wl_pointer*, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, uint32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
    [](void*, wl_pointer*, uint32_t, int32_t) {},
};

constexpr wl_seat_listener SeatListener = {
    [](void* data, wl_seat*, uint32_t capabilities) {
      Self(data)->SeatChanged((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0);
    },
    [](void*, wl_seat*, const char*) {}};

// A seat older than its third version knows no release.
void Release(wl_pointer* pointer) {
  if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
    wl_pointer_release(pointer);
  else
    wl_pointer_destroy(pointer);
}

}  // namespace

LayerPointer::LayerPointer(wl_seat* seat) : Seat(seat) {
  wl_seat_add_listener(Seat, &SeatListener, this);
}

LayerPointer::~LayerPointer() {
  if (Pointer) Release(Pointer);
}

// Capabilities may be announced again unchanged: both branches compare with Pointer, so a repeat
// neither leaks nor releases twice. Over is cleared because a released pointer sends no leave.
void LayerPointer::SeatChanged(bool hasPointer) {
  if (hasPointer && !Pointer) {
    Pointer = wl_seat_get_pointer(Seat);
    wl_pointer_add_listener(Pointer, &PointerListener, this);
  } else if (!hasPointer && Pointer) {
    Release(Pointer);
    Pointer = nullptr;
    Over = nullptr;
  }
}

void LayerPointer::Aim(wl_surface* surface, PointerTarget* target) {
  Targets()[surface] = target;
}

void LayerPointer::Forget(wl_surface* surface) {
  Targets().erase(surface);
}

void LayerPointer::Entered(wl_surface* surface, QPointF at) {
  Over = surface;
  Where = at;
}

// A button event carries no position, so the target gets the one from the last enter or motion. A
// surface without an entry in the map drops the click.
void LayerPointer::Button(uint32_t button, bool pressed) {
  if (button != LeftButton || !Over) return;
  const auto target = Targets().find(Over);
  if (target != Targets().end()) target->second->PointerButton(Where, pressed);
}

}  // namespace Pinorra
