/*
 * Shows shared-memory pictures on a layer surface, one for each frame the compositor asks for. The
 * constructor commits the surface without a picture, and the first configure calls OnReady. The
 * owner then fills a buffer from FreeBuffer and hands it to Present, which keeps Ready() false
 * until FrameDone clears Frame and calls OnReady again. Entering an output or a change of its
 * scale calls OnReady too, even while a frame is pending, so the owner must check Ready() before
 * it presents. OnClosed reports that the compositor or the output took the surface away.
 */
#include "LayerSurface.h"

#include <wayland-client.h>
#include <algorithm>
#include <cstdint>

#include "LayerPointer.h"
#include "LayerShell.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace Pinorra {

namespace {

constexpr std::size_t MostBuffers = 3;        // one shown, one on its way, one being filled
constexpr const char* Namespace = "pinorra";  // what the compositor's rules may name it by

}  // namespace

// The compositor is told the logical size, while buffers are scale times larger: 300 by 200 at
// scale 2 asks for a 300 by 200 surface and fills buffers of 600 by 400.
LayerSurface::LayerSurface(LayerShell& shell, Layer layer, QSize size, int scale,
                           PointerTarget* target, std::function<void()> ready,
                           std::function<void()> closed)
    : Shell(shell),
      BufferSize(size * scale),
      OnReady(std::move(ready)),
      OnClosed(std::move(closed)) {
  Q_ASSERT(!size.isEmpty() && scale >= 1);
  Surface = wl_compositor_create_surface(Shell.Compositor());
  wl_surface_set_buffer_scale(Surface, scale);
  static constexpr wl_surface_listener surfaceListener = {Entered, Left};
  wl_surface_add_listener(Surface, &surfaceListener, this);
  LayerPointer::Aim(Surface, target);
  Role = zwlr_layer_shell_v1_get_layer_surface(
      Shell.Shell(), Surface, Shell.OutputFor(),
      layer == Layer::Bottom ? ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM : ZWLR_LAYER_SHELL_V1_LAYER_TOP,
      Namespace);
  static constexpr zwlr_layer_surface_v1_listener listener = {Configure, Close};
  zwlr_layer_surface_v1_add_listener(Role, &listener, this);
  zwlr_layer_surface_v1_set_size(Role, static_cast<uint32_t>(size.width()),
                                 static_cast<uint32_t>(size.height()));
  zwlr_layer_surface_v1_set_anchor(Role, 0);
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      Role, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
  // The first commit carries no picture: the compositor answers it with the surface's
  // configure.
  wl_surface_commit(Surface);
  Shell.Enlist(this);
  Shell.Flush();
}

// The role is destroyed before its wl_surface, as the protocol demands. Destroying a pending Frame
// keeps FrameDone from being called with a surface that no longer exists.
LayerSurface::~LayerSurface() {
  Shell.Delist(this);
  LayerPointer::Forget(Surface);
  if (Frame) wl_callback_destroy(Frame);
  zwlr_layer_surface_v1_destroy(Role);
  wl_surface_destroy(Surface);
  Buffers.clear();
  Shell.Flush();
}

// Once the old sizes are cleared, an idle buffer has the current size. Busy ones of an old size
// still count towards MostBuffers: with two of them held after a resize, only one new buffer can
// be made. Null also means that all three are busy, and the caller tries again at a later OnReady.
ShmBuffer* LayerSurface::FreeBuffer() {
  // Those of an old size go once the compositor is done with them.
  Buffers.erase(std::remove_if(Buffers.begin(), Buffers.end(),
                               [&](const auto& buffer) {
                                 return !buffer->Busy() && buffer->Size() != BufferSize;
                               }),
                Buffers.end());
  for (const auto& buffer : Buffers)
    if (!buffer->Busy()) return buffer.get();
  if (Buffers.size() == MostBuffers) return nullptr;
  auto made = ShmBuffer::Make(Shell.Memory(), BufferSize);
  if (!made) return nullptr;
  Buffers.push_back(std::move(made));
  return Buffers.back().get();
}

void LayerSurface::SetInputRegion(const QRegion& region) {
  Input = region;
  InputPending = true;
}

// These requests take effect at the next commit, which Present makes. BufferSize changes at once,
// so the next FreeBuffer already gives the size that commit needs.
void LayerSurface::Resize(QSize size, int scale) {
  Q_ASSERT(!size.isEmpty() && scale >= 1);
  BufferSize = size * scale;
  wl_surface_set_buffer_scale(Surface, scale);
  zwlr_layer_surface_v1_set_size(Role, static_cast<uint32_t>(size.width()),
                                 static_cast<uint32_t>(size.height()));
  InputPending = true;
}

void LayerSurface::Present(ShmBuffer& buffer, const QRegion& damage) {
  Q_ASSERT(Ready() && buffer.Size() == BufferSize);
  if (InputPending) {
    // A null region stands for the whole surface, whereas an empty wl_region would take no clicks
    // at all.
    wl_region* input = nullptr;
    if (!Input.isEmpty()) {
      input = wl_compositor_create_region(Shell.Compositor());
      for (const QRect& r : Input)
        wl_region_add(input, r.x(), r.y(), r.width(), r.height());
    }
    wl_surface_set_input_region(Surface, input);
    if (input) wl_region_destroy(input);
    InputPending = false;
  }
  wl_surface_attach(Surface, buffer.Buffer(), 0, 0);
  buffer.Hold();
  if (wl_surface_get_version(Surface) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    for (const QRect& r : damage)
      wl_surface_damage_buffer(Surface, r.x(), r.y(), r.width(), r.height());
  } else {
    // An older surface takes damage in logical pixels only, which the buffer rectangles are not,
    // so the whole surface is marked.
    wl_surface_damage(Surface, 0, 0, INT32_MAX, INT32_MAX);
  }
  // Asked for before the commit, because the callback belongs to the picture that commit shows.
  Frame = wl_surface_frame(Surface);
  static constexpr wl_callback_listener listener = {FrameDone};
  wl_callback_add_listener(Frame, &listener, this);
  wl_surface_commit(Surface);
  Shell.Flush();
}

void LayerSurface::Configure(void* data, zwlr_layer_surface_v1* role, uint32_t serial, uint32_t,
                             uint32_t) {
  auto* self = static_cast<LayerSurface*>(data);
  // Acknowledged before OnReady, which may present at once: a buffer committed before the first
  // acknowledgement is a protocol error.
  zwlr_layer_surface_v1_ack_configure(role, serial);
  // A later configure keeps the size the surface asked for: nothing to redraw for it.
  const bool first = !self->Configured;
  self->Configured = true;
  if (first && self->OnReady) self->OnReady();
}

void LayerSurface::Close(void* data, zwlr_layer_surface_v1*) {
  auto* self = static_cast<LayerSurface*>(data);
  if (self->OnClosed) self->OnClosed();
}

int LayerSurface::OutputScale() const {
  return Shell.ScaleOf(On);
}

void LayerSurface::Rescaled(const wl_output* output) {
  if (output == On && OnReady) OnReady();
}

void LayerSurface::OutputGone(const wl_output* output) {
  if (output != On) return;
  // Cleared before the callback, so a second report of the same output does not close the surface
  // twice.
  On = nullptr;
  if (OnClosed) OnClosed();
}

void LayerSurface::Entered(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<LayerSurface*>(data);
  // Set before OnReady, so that a picture drawn from it already sees this output's scale.
  self->On = output;
  self->Shell.Entered(output);
  // The first picture went at the scale of the output it was meant for, or Qt's.
  if (self->OnReady) self->OnReady();
}

void LayerSurface::Left(void* data, wl_surface*, wl_output* output) {
  auto* self = static_cast<LayerSurface*>(data);
  // On a move from one output to another, the new one's enter may come before the old one's leave;
  // the comparison then keeps the new one.
  if (self->On == output) self->On = nullptr;
}

void LayerSurface::FrameDone(void* data, wl_callback* callback, uint32_t) {
  auto* self = static_cast<LayerSurface*>(data);
  wl_callback_destroy(callback);
  // Cleared before OnReady, or Ready() would still be false and the next picture would not go. It
  // also keeps the destructor from destroying the callback a second time.
  self->Frame = nullptr;
  if (self->OnReady) self->OnReady();
}

}  // namespace Pinorra
