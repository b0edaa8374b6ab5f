/*
 * Keeps a private Wayland connection with the globals that layer surfaces need, and tracks the
 * outputs they may stand on. The constructor binds the globals through Announced, and from then on
 * a socket notifier calls Read, which dispatches the listeners on Qt's event loop. Output events
 * gather in the Outputs entries and take effect in OutputDone, which wakes waiting windows and
 * tells the enlisted surfaces of a new scale. Home, set by the first surface to enter an output,
 * steers later surfaces to the same one until that output is withdrawn. LayerShellOffered stands
 * apart: it probes a socket over a short-lived connection.
 */
#include "LayerShell.h"

#include <wayland-client.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "LayerPointer.h"
#include "LayerSurface.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace Pinorra {

namespace {

constexpr uint32_t CompositorVersion = 4;   // damage in buffer pixels came with the fourth
constexpr uint32_t ShellVersionWanted = 4;  // keyboard focus on demand, and the destructor
constexpr uint32_t SeatVersion = 5;         // the pointer's frame and release came with the fifth

constexpr uint32_t OutputVersion = 4;  // the output's name came with the fourth

void Gone(void*, wl_registry*, uint32_t) {}

// The release request came with the output's third version; sending it to an older one is a
// protocol error, so there only the client's proxy is destroyed.
void Release(wl_output* output) {
  if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
    wl_output_release(output);
  else
    wl_output_destroy(output);
}

}  // namespace

// The lambda runs once, and its result is kept, null included: a failed connection is not tried
// again.
LayerShell* LayerShell::Get() {
  static LayerShell* shell = []() -> LayerShell* {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return nullptr;
    // Owned by the application: it goes before Qt's own connection does.
    auto* made = new LayerShell(display);
    // The constructor's round trips have filled these by now. A seat is not required: without one
    // the surfaces show but take no clicks.
    if (!made->Layers || !made->Surfaces || !made->Shm) {
      delete made;
      return nullptr;
    }
    made->setParent(QCoreApplication::instance());
    return made;
  }();
  return shell;
}

// Binds each global at the lower of the version offered and the one wanted, since binding above
// the offer is a protocol error: a compositor at version 6 is bound at 4, a shell at version 3
// stays at 3. Of the single globals the first announced is kept; every output gets an entry.
void LayerShell::Announced(void* data, wl_registry* registry, uint32_t name, const char* interface,
                           uint32_t version) {
  auto* self = static_cast<LayerShell*>(data);
  const auto bind = [&](const wl_interface& wanted, uint32_t most) {
    return wl_registry_bind(registry, name, &wanted, std::min(version, most));
  };
  const auto is = [&](const wl_interface& wanted) {
    return std::strcmp(interface, wanted.name) == 0;
  };
  if (is(wl_compositor_interface) && !self->Surfaces) {
    self->Surfaces = static_cast<wl_compositor*>(bind(wl_compositor_interface, CompositorVersion));
  } else if (is(wl_shm_interface) && !self->Shm) {
    self->Shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
  } else if (is(zwlr_layer_shell_v1_interface) && !self->Layers) {
    self->Layers =
        static_cast<zwlr_layer_shell_v1*>(bind(zwlr_layer_shell_v1_interface, ShellVersionWanted));
  } else if (is(wl_seat_interface) && !self->Seat) {
    self->Seat = static_cast<wl_seat*>(bind(wl_seat_interface, SeatVersion));
  } else if (is(wl_output_interface)) {
    auto output = std::make_unique<Output>();
    output->Global = name;
    output->Handle = static_cast<wl_output*>(bind(wl_output_interface, OutputVersion));
    static constexpr wl_output_listener listener = {
        [](void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
           int32_t) {},
        [](void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {},
        OutputDone,
        OutputScaled,
        OutputNamed,
        [](void*, wl_output*, const char*) {}};
    wl_output_add_listener(output->Handle, &listener, self);
    // Copied out because the entry is moved into Outputs next, and OutputDone finds an output only
    // once it is in that list.
    wl_output* handle = output->Handle;
    self->Outputs.push_back(std::move(output));
    // One older than the second version says nothing more of itself.
    if (wl_output_get_version(handle) < WL_OUTPUT_DONE_SINCE_VERSION) OutputDone(self, handle);
  }
}

// The entry and Home go before the surfaces are told, so nothing they ask of the shell in answer
// can name this output again. The handle is released last, as OutputGone still compares against
// it.
void LayerShell::Withdrawn(void* data, wl_registry*, uint32_t name) {
  auto* self = static_cast<LayerShell*>(data);
  auto& outputs = self->Outputs;
  const auto gone = std::find_if(outputs.begin(), outputs.end(),
                                 [&](const auto& output) { return output->Global == name; });
  if (gone == outputs.end()) return;
  wl_output* handle = (*gone)->Handle;
  if (self->Home == handle) self->Home = nullptr;
  outputs.erase(gone);
  for (LayerSurface* surface : self->Shown)
    surface->OutputGone(handle);
  Release(handle);
}

void LayerShell::OutputNamed(void* data, wl_output* output, const char* name) {
  for (const auto& known : static_cast<LayerShell*>(data)->Outputs)
    if (known->Handle == output) known->Name = QString::fromUtf8(name);
}

// The scale only waits in PendingScale until done, so surfaces are not told of a half-described
// output. The floor of 1 keeps a zero or negative scale out of the buffer sizes.
void LayerShell::OutputScaled(void* data, wl_output* output, int32_t scale) {
  auto* self = static_cast<LayerShell*>(data);
  for (const auto& known : self->Outputs)
    if (known->Handle == output) known->PendingScale = std::max(1, scale);
  // An output older than the second version sends no done: its scale holds at once.
  if (wl_output_get_version(output) < WL_OUTPUT_DONE_SINCE_VERSION) OutputDone(data, output);
}

// With Scale at 1, an announced scale of 2 sets PendingScale to 2; done copies it and calls
// Rescaled on the surfaces shown. A done that changed something else finds the two equal and tells
// no one.
void LayerShell::OutputDone(void* data, wl_output* output) {
  auto* self = static_cast<LayerShell*>(data);
  for (const auto& known : self->Outputs) {
    if (known->Handle != output) continue;
    if (!known->Described) {
      // Named and scaled: a window waiting for an output can stand on it.
      known->Described = true;
      // The exchange empties the list first, so each waiter is called for one output only. Owners
      // that died meanwhile read as null and are dropped.
      for (auto& [owner, then] : std::exchange(self->Awaiting, {}))
        if (owner) QMetaObject::invokeMethod(owner, std::move(then), Qt::QueuedConnection);
    }
    if (known->Scale == known->PendingScale) continue;
    known->Scale = known->PendingScale;
    for (LayerSurface* surface : self->Shown)
      surface->Rescaled(output);
  }
}

// Even with outputs present nothing runs at once: the waiter is kept for the next output to be
// described for the first time.
void LayerShell::AwaitOutput(QObject* owner, std::function<void()> then) {
  Awaiting.emplace_back(owner, std::move(then));
}

LayerShell::LayerShell(wl_display* display) : Connection(display) {
  Registry = wl_display_get_registry(Connection);
  static constexpr wl_registry_listener listener = {Announced, Withdrawn};
  wl_registry_add_listener(Registry, &listener, this);
  // The first round trip brings the globals, which Announced binds; the second brings what the
  // bound objects say of themselves. The pointer is made between them so that its seat listener is
  // in place for the capabilities.
  wl_display_roundtrip(Connection);
  if (Seat) Pointer = std::make_unique<LayerPointer>(Seat);
  wl_display_roundtrip(Connection);
  Readable =
      std::make_unique<QSocketNotifier>(wl_display_get_fd(Connection), QSocketNotifier::Read);
  connect(Readable.get(), &QSocketNotifier::activated, this, [this] { Read(); });
}

// The notifier goes first so that nothing reads a dying connection, the pointer before the seat it
// came from, and every proxy before the disconnect, which frees the connection they belong to.
LayerShell::~LayerShell() {
  Readable.reset();
  Pointer.reset();
  if (Seat) wl_seat_destroy(Seat);
  for (const auto& output : Outputs)
    Release(output->Handle);
  wl_registry_destroy(Registry);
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

wl_output* LayerShell::OutputFor() const {
  if (Home) return Home;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary || primary->name().isEmpty()) return nullptr;
  for (const auto& output : Outputs)
    if (output->Name == primary->name()) return output->Handle;
  return nullptr;
}

void LayerShell::Entered(wl_output* output) {
  if (Home) return;
  for (const auto& known : Outputs)
    if (known->Handle == output) Home = output;
}

// The handle is only compared, never used, so one already withdrawn gives 0 as well.
int LayerShell::ScaleOf(const wl_output* output) const {
  for (const auto& known : Outputs)
    if (output && known->Handle == output) return known->Scale;
  return 0;
}

void LayerShell::Enlist(LayerSurface* surface) {
  Shown.push_back(surface);
}

void LayerShell::Delist(LayerSurface* surface) {
  Shown.erase(std::remove(Shown.begin(), Shown.end(), surface), Shown.end());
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
  // Listeners run by the dispatch may have made requests, such as a configure's acknowledgement;
  // this sends them without waiting for the next event.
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
  // The listener writes to a local variable, which is sound because the registry is destroyed
  // before this function returns.
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return offered;
}

}  // namespace Pinorra
