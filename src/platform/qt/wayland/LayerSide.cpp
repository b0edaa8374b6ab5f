/*
 * Puts a widget on a new LayerWindow, top layer with ownSurface, bottom without; returns null
 * where the build or the connection has no layer shell.
 */
#include "LayerSide.h"

#ifdef PINORRA_LAYER_SHELL
#include "LayerShell.h"
#include "LayerWindow.h"
#endif

namespace Pinorra {

WindowSide* LayerSideOf(QWidget& widget, bool ownSurface) {
#ifdef PINORRA_LAYER_SHELL
  LayerShell* shell = LayerShell::Get();
  if (!shell) return nullptr;
  return new LayerWindow(widget, *shell,
                         ownSurface ? LayerSurface::Layer::Top : LayerSurface::Layer::Bottom);
#else
  (void)widget;
  (void)ownSurface;
  return nullptr;
#endif
}

}  // namespace Pinorra
