#include "PlasmaSurface.h"

#ifdef PINORRA_PLASMA_SHELL
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformscreen.h>
#include <wayland-client.h>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "plasma-shell-client-protocol.h"
#endif

namespace Pinorra {

#ifdef PINORRA_PLASMA_SHELL

namespace {

// The skip-switcher request came with the protocol's fifth version.
constexpr uint32_t WantedVersion = 5;

// The compositor's Plasma shell, bound once on a queue of the program's own, so that Qt's
// dispatching of its own queue never sees it; none off KWin. It lives to the program's end.
struct PlasmaShell {
  wl_event_queue* Queue = nullptr;
  org_kde_plasma_shell* Shell = nullptr;
};

PlasmaShell Bind(wl_display* display) {
  PlasmaShell bound{wl_display_create_queue(display), nullptr};
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), bound.Queue);
  wl_registry* registry = wl_display_get_registry(wrapped);
  static const wl_registry_listener listener = {
      [](void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t version) {
        if (std::strcmp(interface, org_kde_plasma_shell_interface.name) != 0) return;
        static_cast<PlasmaShell*>(data)->Shell =
            static_cast<org_kde_plasma_shell*>(wl_registry_bind(
                r, name, &org_kde_plasma_shell_interface, std::min(version, WantedVersion)));
      },
      [](void*, wl_registry*, uint32_t) {}};
  wl_registry_add_listener(registry, &listener, &bound);
  wl_display_roundtrip_queue(display, bound.Queue);
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(wrapped);
  if (!bound.Shell) {
    wl_event_queue_destroy(bound.Queue);
    bound.Queue = nullptr;
  }
  return bound;
}

org_kde_plasma_shell* Shell(wl_display* display) {
  static const PlasmaShell shell = Bind(display);
  return shell.Shell;
}

// A window's Plasma surface lives as long as its widget, or until the window's next show
// brings a new surface.
class PlasmaSurfaceOf : public QObject {
 public:
  PlasmaSurfaceOf(QWidget& widget, org_kde_plasma_surface* surface)
      : QObject(&widget), Surface(surface) {}
  ~PlasmaSurfaceOf() override { org_kde_plasma_surface_destroy(Surface); }

 private:
  org_kde_plasma_surface* Surface;
};

}  // namespace

bool PlasmaSurfacesBuiltIn() {
  return true;
}

void PlaceOffTaskLists(QWidget& widget, QPoint topLeft) {
  QWindow* window = widget.windowHandle();
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (!window || !native || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    return;
  auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  auto* surface = static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
  if (!display || !surface) return;
  org_kde_plasma_shell* shell = Shell(display);
  if (!shell) return;
  // The last show's Plasma surface goes. A copy of the list: deleting a child takes it out
  // of the widget's own.
  const QObjectList children = widget.children();
  for (QObject* child : children)
    if (dynamic_cast<PlasmaSurfaceOf*>(child)) delete child;
  org_kde_plasma_surface* plasma = org_kde_plasma_shell_get_surface(shell, surface);
  org_kde_plasma_surface_set_skip_taskbar(plasma, 1);
  if (org_kde_plasma_surface_get_version(plasma) >=
      ORG_KDE_PLASMA_SURFACE_SET_SKIP_SWITCHER_SINCE_VERSION)
    org_kde_plasma_surface_set_skip_switcher(plasma, 1);
  // The position is in the compositor's own pixels. An output's scale is the compositor's
  // and Qt's alike; a scale factor of Qt's own (QT_SCALE_FACTOR) stands between them.
  const QPlatformScreen* screen = window->screen() ? window->screen()->handle() : nullptr;
  const qreal factor = window->devicePixelRatio() / (screen ? screen->devicePixelRatio() : 1.0);
  org_kde_plasma_surface_set_position(plasma,
                                      static_cast<int32_t>(std::lround(topLeft.x() * factor)),
                                      static_cast<int32_t>(std::lround(topLeft.y() * factor)));
  new PlasmaSurfaceOf(widget, plasma);
  wl_display_flush(display);
}

#else

bool PlasmaSurfacesBuiltIn() {
  return false;
}

void PlaceOffTaskLists(QWidget&, QPoint) {}

#endif

}  // namespace Pinorra
