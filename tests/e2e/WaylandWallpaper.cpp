/*
 * Puts a surface of one colour on a compositor's background layer and counts the button presses
 * that reach it. Construction does it all in one go: connect, bind the globals, then show the
 * surface, waiting for the compositor's answers in between. Events are handled only during those
 * waits or a call of Presses. Built without PINORRA_WLR_CLIENTS, it reports that nothing is up and
 * counts no presses.
 */
#include "WaylandWallpaper.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#ifdef PINORRA_WLR_CLIENTS
#include <wayland-client.h>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#endif

namespace Pinorra::Wayland {

#ifdef PINORRA_WLR_CLIENTS
struct Wallpaper::Client {
  Client(const std::string& socket, QRgb colour) {
    Display = wl_display_connect(socket.c_str());
    if (!Display) return;
    wl_registry* registry = wl_display_get_registry(Display);
    // Static, because the library keeps the pointer and calls through it later.
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
          auto* self = static_cast<Client*>(data);
          const std::string is = interface;
          if (is == wl_compositor_interface.name)
            self->Compositor =
                static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 1));
          if (is == wl_shm_interface.name)
            self->Shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
          if (is == zwlr_layer_shell_v1_interface.name)
            self->Layers = static_cast<zwlr_layer_shell_v1*>(
                wl_registry_bind(r, name, &zwlr_layer_shell_v1_interface, 1));
          // The first seat announced is kept; later ones are left alone.
          if (is == wl_seat_interface.name && !self->Seat)
            self->Seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 1));
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    // Returns once the compositor has announced its globals, so the pointers are filled, or stay
    // null where it offers none.
    wl_display_roundtrip(Display);
    wl_registry_destroy(registry);
    if (Compositor && Shm && Layers && Seat) Shown = Show(colour);
  }
  // Construction may have stopped early, so each pointer is checked. The role goes before its
  // surface, and the objects before the connection.
  ~Client() {
    if (Role) zwlr_layer_surface_v1_destroy(Role);
    if (Surface) wl_surface_destroy(Surface);
    if (Picture) wl_buffer_destroy(Picture);
    if (Pointer) wl_pointer_destroy(Pointer);
    if (Seat) wl_seat_destroy(Seat);
    // Bound at its first version, which has no destroy request; the connection goes next.
    if (Layers) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(Layers));
    if (Shm) wl_shm_destroy(Shm);
    if (Compositor) wl_compositor_destroy(Compositor);
    if (Display) wl_display_disconnect(Display);
  }

  bool Show(QRgb colour) {
    Pointer = wl_seat_get_pointer(Seat);
    // The last five stay null: their events came with later versions, and a seat bound at version
    // 1 gives a pointer that never gets them.
    static const wl_pointer_listener pointer = {
        [](void* data, wl_pointer*, uint32_t, wl_surface* s, wl_fixed_t, wl_fixed_t) {
          static_cast<Client*>(data)->Over = s == static_cast<Client*>(data)->Surface;
        },
        [](void* data, wl_pointer*, uint32_t, wl_surface*) {
          static_cast<Client*>(data)->Over = false;
        },
        [](void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {},
        [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
          auto* self = static_cast<Client*>(data);
          // One click counts once: its release comes with another state.
          if (self->Over && state == WL_POINTER_BUTTON_STATE_PRESSED) ++self->Pressed;
        },
        [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {},
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    wl_pointer_add_listener(Pointer, &pointer, this);
    Surface = wl_compositor_create_surface(Compositor);
    Role = zwlr_layer_shell_v1_get_layer_surface(Layers, Surface, nullptr,
                                                 ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "wallpaper");
    static const zwlr_layer_surface_v1_listener role = {
        [](void* data, zwlr_layer_surface_v1* l, uint32_t serial, uint32_t width, uint32_t height) {
          zwlr_layer_surface_v1_ack_configure(l, serial);
          static_cast<Client*>(data)->Width = static_cast<int>(width);
          static_cast<Client*>(data)->Height = static_cast<int>(height);
        },
        [](void*, zwlr_layer_surface_v1*) {}};
    zwlr_layer_surface_v1_add_listener(Role, &role, this);
    zwlr_layer_surface_v1_set_anchor(
        Role, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                  ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // -1 stretches it to the edges even where panels have reserved room.
    zwlr_layer_surface_v1_set_exclusive_zone(Role, -1);
    // Without a picture yet: this asks for a size, and the configure that answers must be
    // acknowledged before a buffer may be attached.
    wl_surface_commit(Surface);
    wl_display_roundtrip(Display);
    if (Width <= 0 || Height <= 0) return false;
    // One colour all over, as the output the compositor sized it to.
    const int stride = Width * 4;
    // At 1280 × 720 the stride is 5120 and the whole 3,686,400 bytes.
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(Height);
    const int fd = memfd_create("wallpaper", MFD_CLOEXEC);
    if (fd < 0) return false;
    // A new memfd is empty, so it must grow before it is mapped; either failure ends as
    // MAP_FAILED.
    void* memory = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                       ? mmap(nullptr, bytes, PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
      close(fd);
      return false;
    }
    auto* pixels = static_cast<uint32_t*>(memory);
    std::fill(pixels, pixels + bytes / 4, static_cast<uint32_t>(colour) | 0xff000000u);
    munmap(memory, bytes);
    wl_shm_pool* pool = wl_shm_create_pool(Shm, fd, static_cast<int32_t>(bytes));
    // The request took its own duplicate of fd. Likewise the buffer keeps the memory alive once
    // the pool is destroyed.
    close(fd);
    Picture = wl_shm_pool_create_buffer(pool, 0, Width, Height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    wl_surface_attach(Surface, Picture, 0, 0);
    wl_surface_damage(Surface, 0, 0, Width, Height);
    wl_surface_commit(Surface);
    // Waits until the compositor has handled the commit, so Shown is not set before that.
    wl_display_roundtrip(Display);
    return true;
  }

  wl_display* Display = nullptr;
  wl_compositor* Compositor = nullptr;
  wl_shm* Shm = nullptr;
  zwlr_layer_shell_v1* Layers = nullptr;
  wl_seat* Seat = nullptr;
  wl_pointer* Pointer = nullptr;
  wl_surface* Surface = nullptr;
  zwlr_layer_surface_v1* Role = nullptr;
  wl_buffer* Picture = nullptr;
  int Width = 0, Height = 0;
  bool Shown = false, Over = false;
  int Pressed = 0;
};

Wallpaper::Wallpaper(const std::string& socket, QRgb colour)
    : Connection(std::make_unique<Client>(socket, colour)) {}

bool Wallpaper::Up() const {
  return Connection->Shown;
}

int Wallpaper::Presses() {
  // Brings in the presses still waiting, so the total since construction is up to date.
  if (Connection->Display) wl_display_roundtrip(Connection->Display);
  return Connection->Pressed;
}
#else
struct Wallpaper::Client {};

Wallpaper::Wallpaper(const std::string&, QRgb) {}

bool Wallpaper::Up() const {
  return false;
}

int Wallpaper::Presses() {
  return 0;
}
#endif

// Defined here, where Client is complete, as unique_ptr needs to delete it.
Wallpaper::~Wallpaper() = default;

}  // namespace Pinorra::Wayland
