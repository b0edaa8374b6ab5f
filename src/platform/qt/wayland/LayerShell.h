#pragma once

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_output;
struct zwlr_layer_shell_v1;

// The program's own connection to a compositor that offers the wlr layer shell, for the
// layer surfaces it draws itself. A connection of its own, beside Qt's, read from Qt's
// event loop: Qt's frame thread never sees its requests or its answers.
namespace Pinorra {

class LayerPointer;
class LayerSurface;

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

  // Where the program's next surface goes: the output its surfaces stand on, once one
  // stands on one; before that the output of Qt's primary screen, where the X side centres
  // too; null, for the compositor to pick, where none goes by that screen's name.
  wl_output* OutputFor() const;
  // One of the program's surfaces came onto the output: the first keeps the others with it.
  void Entered(wl_output* output);
  // The output's scale, buffer pixels to each of its own; 0 for none the shell knows.
  int ScaleOf(const wl_output* output) const;
  // Whether any output remains to stand on.
  bool HasOutputs() const { return !Outputs.empty(); }
  // Runs then from Qt's event loop once an output comes, while the owner lives: for a
  // window that had none to stand on.
  void AwaitOutput(QObject* owner, std::function<void()> then);
  // The surfaces shown, told when their output's scale changes or it goes.
  void Enlist(LayerSurface* surface);
  void Delist(LayerSurface* surface);

 private:
  struct Output {
    uint32_t Global;
    wl_output* Handle;
    QString Name;   // as the compositor calls it (HEADLESS-1, DP-2): Qt's screens go by it too
    int Scale = 1;  // buffer pixels to each of its own, whole, as of its last done
    int PendingScale = 1;    // as the compositor said since
    bool Described = false;  // the compositor said all it has to say of it once
  };

  explicit LayerShell(wl_display* display);
  void Read();
  static void Announced(void* data, wl_registry* registry, uint32_t name, const char* interface,
                        uint32_t version);
  static void Withdrawn(void* data, wl_registry* registry, uint32_t name);
  static void OutputNamed(void* data, wl_output* output, const char* name);
  static void OutputScaled(void* data, wl_output* output, int32_t scale);
  static void OutputDone(void* data, wl_output* output);

  wl_display* Connection;
  wl_registry* Registry = nullptr;  // kept: outputs come and go
  wl_compositor* Surfaces = nullptr;
  wl_shm* Shm = nullptr;
  zwlr_layer_shell_v1* Layers = nullptr;
  wl_seat* Seat = nullptr;
  std::vector<std::unique_ptr<Output>> Outputs;
  wl_output* Home = nullptr;         // the output the program's surfaces stand on
  std::vector<LayerSurface*> Shown;  // the program's surfaces, owned by their windows
  std::vector<std::pair<QPointer<QObject>, std::function<void()>>> Awaiting;
  std::unique_ptr<LayerPointer> Pointer;
  std::unique_ptr<QSocketNotifier> Readable;
};

// Whether the compositor at the socket's path offers the wlr layer shell: one round trip
// on a connection of its own.
bool LayerShellOffered(const std::string& socketPath);

}  // namespace Pinorra
