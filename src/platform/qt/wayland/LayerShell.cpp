#include "LayerShell.h"

#include <wayland-client.h>
#include <QCoreApplication>
#include <algorithm>
#include <cstring>

#include "LayerPointer.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace Pinorra {

namespace {

constexpr uint32_t CompositorVersion = 4;   // damage in buffer pixels came with the fourth
constexpr uint32_t ShellVersionWanted = 4;  // keyboard focus on demand, and the destructor
constexpr uint32_t SeatVersion = 5;         // the pointer's frame and release came with the fifth

struct Globals {
  wl_compositor** Compositor;
  wl_shm** Shm;
  zwlr_layer_shell_v1** Layers;
  wl_seat** Seat;
};

void Announced(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t version) {
  auto* g = static_cast<Globals*>(data);
  const auto bind = [&](const wl_interface& wanted, uint32_t most) {
    return wl_registry_bind(registry, name, &wanted, std::min(version, most));
  };
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !*g->Compositor)
    *g->Compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, CompositorVersion));
  else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !*g->Shm)
    *g->Shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
  else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && !*g->Layers)
    *g->Layers =
        static_cast<zwlr_layer_shell_v1*>(bind(zwlr_layer_shell_v1_interface, ShellVersionWanted));
  else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !*g->Seat)
    *g->Seat = static_cast<wl_seat*>(bind(wl_seat_interface, SeatVersion));
}

void Gone(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener RegistryListener = {Announced, Gone};

}  // namespace

LayerShell* LayerShell::Get() {
  static LayerShell* shell = []() -> LayerShell* {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return nullptr;
    // Owned by the application: it goes before Qt's own connection does.
    auto* made = new LayerShell(display);
    if (!made->Layers || !made->Surfaces || !made->Shm) {
      delete made;
      return nullptr;
    }
    made->setParent(QCoreApplication::instance());
    return made;
  }();
  return shell;
}

LayerShell::LayerShell(wl_display* display) : Connection(display) {
  Globals globals{&Surfaces, &Shm, &Layers, &Seat};
  wl_registry* registry = wl_display_get_registry(Connection);
  wl_registry_add_listener(registry, &RegistryListener, &globals);
  wl_display_roundtrip(Connection);
  wl_registry_destroy(registry);
  if (Seat) Pointer = std::make_unique<LayerPointer>(Seat);
  wl_display_roundtrip(Connection);
  Readable =
      std::make_unique<QSocketNotifier>(wl_display_get_fd(Connection), QSocketNotifier::Read);
  connect(Readable.get(), &QSocketNotifier::activated, this, [this] { Read(); });
}

LayerShell::~LayerShell() {
  Readable.reset();
  Pointer.reset();
  if (Seat) wl_seat_destroy(Seat);
  // A shell older than its third version knows no destroy request.
  if (Layers &&
      zwlr_layer_shell_v1_get_version(Layers) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
    zwlr_layer_shell_v1_destroy(Layers);
  else if (Layers)
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(Layers));
  if (Shm) wl_shm_destroy(Shm);
  if (Surfaces) wl_compositor_destroy(Surfaces);
  wl_display_disconnect(Connection);
}

void LayerShell::Flush() {
  wl_display_flush(Connection);
}

void LayerShell::Read() {
  // Only this notifier reads the connection, and nothing else dispatches it.
  if (wl_display_prepare_read(Connection) == 0) {
    if (wl_display_read_events(Connection) < 0) {
      // The compositor went: Qt's own connection ends the program.
      Readable->setEnabled(false);
      return;
    }
  }
  if (wl_display_dispatch_pending(Connection) < 0) Readable->setEnabled(false);
  wl_display_flush(Connection);
}

bool LayerShellOffered(const std::string& socketPath) {
  if (socketPath.empty()) return false;
  wl_display* display = wl_display_connect(socketPath.c_str());
  if (!display) return false;
  bool offered = false;
  wl_registry* registry = wl_display_get_registry(display);
  static constexpr wl_registry_listener listener = {
      [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
        if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
          *static_cast<bool*>(data) = true;
      },
      Gone};
  wl_registry_add_listener(registry, &listener, &offered);
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return offered;
}

}  // namespace Pinorra
