#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <string>

struct wl_display;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct zwlr_layer_shell_v1;

// The program's own connection to a compositor that offers the wlr layer shell, for the
// layer surfaces it draws itself. A connection of its own, beside Qt's, read from Qt's
// event loop: Qt's frame thread never sees its requests or its answers.
namespace Pinorra {

class LayerPointer;

class LayerShell : public QObject {
 public:
  // The connection, made at the first ask and kept to the application's end; none where
  // the compositor offers no layer shell.
  static LayerShell* Get();
  ~LayerShell() override;

  wl_display* Display() const { return Connection; }
  wl_compositor* Compositor() const { return Surfaces; }
  wl_shm* Memory() const { return Shm; }
  zwlr_layer_shell_v1* Shell() const { return Layers; }
  // Sends what was asked so far.
  void Flush();

 private:
  explicit LayerShell(wl_display* display);
  void Read();

  wl_display* Connection;
  wl_compositor* Surfaces = nullptr;
  wl_shm* Shm = nullptr;
  zwlr_layer_shell_v1* Layers = nullptr;
  wl_seat* Seat = nullptr;
  std::unique_ptr<LayerPointer> Pointer;
  std::unique_ptr<QSocketNotifier> Readable;
};

// Whether the compositor at the socket's path offers the wlr layer shell: one round trip
// on a connection of its own.
bool LayerShellOffered(const std::string& socketPath);

}  // namespace Pinorra
