#pragma once

#include <QRegion>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

#include "ShmBuffer.h"

struct wl_surface;
struct wl_output;
struct wl_callback;
struct zwlr_layer_surface_v1;

// A surface of the program's own on one of the compositor's layers, anchored to nothing:
// the compositor centres it on the output the shell names for it. It takes no keyboard
// focus. Each picture goes once the compositor has asked for one, at the output's pace.
namespace Pinorra {

class LayerShell;
class PointerTarget;

class LayerSurface {
 public:
  enum class Layer { Bottom, Top };  // under windows, as a decoration; above them, as a dialog

  // size in logical pixels, scale the buffer pixels to each. ready says when a picture may
  // go, or the scale of the surface's output changed; closed, that the compositor took the
  // surface away.
  LayerSurface(LayerShell& shell, Layer layer, QSize size, int scale, PointerTarget* target,
               std::function<void()> ready, std::function<void()> closed);
  ~LayerSurface();
  LayerSurface(const LayerSurface&) = delete;
  LayerSurface& operator=(const LayerSurface&) = delete;

  // Configured, and the last picture's frame has come.
  bool Ready() const { return Configured && !Frame; }
  // The compositor took it: it configured it once.
  bool Taken() const { return Configured; }
  // A buffer the compositor holds none of; null where memory ran out.
  ShmBuffer* FreeBuffer();
  // Clicks go to the region only, in logical pixels; an empty one gives them the whole
  // surface. Holds from the next picture on.
  void SetInputRegion(const QRegion& region);
  // The surface's new size, which the compositor learns with the next picture, of that size:
  // it shows no buffer of one size on a surface of another.
  void Resize(QSize size, int scale);
  // Shows the buffer; damage in buffer pixels.
  void Present(ShmBuffer& buffer, const QRegion& damage);
  // The scale of the output the surface stands on; 0 before it stands on one.
  int OutputScale() const;
  // The output's scale changed: a surface on it asks for a picture at the new one.
  void Rescaled(const wl_output* output);
  // The output went: a surface on it counts as closed, whether or not the compositor says
  // so.
  void OutputGone(const wl_output* output);

 private:
  static void Configure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t, uint32_t);
  static void Close(void* data, zwlr_layer_surface_v1*);
  static void FrameDone(void* data, wl_callback* callback, uint32_t);
  static void Entered(void* data, wl_surface*, wl_output* output);
  static void Left(void* data, wl_surface*, wl_output* output);

  LayerShell& Shell;
  QSize BufferSize;
  wl_surface* Surface = nullptr;
  zwlr_layer_surface_v1* Role = nullptr;
  wl_callback* Frame = nullptr;
  wl_output* On = nullptr;  // the output it last came onto
  bool Configured = false;
  QRegion Input;
  bool InputPending = false;
  std::vector<std::unique_ptr<ShmBuffer>> Buffers;
  std::function<void()> OnReady, OnClosed;
};

}  // namespace Pinorra
