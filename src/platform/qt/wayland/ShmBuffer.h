#pragma once

#include <QImage>
#include <QSize>
#include <memory>

struct wl_shm;
struct wl_buffer;

// A picture in memory shared with the compositor: what a layer surface shows. The
// compositor reads it until it releases it; till then it is busy.
namespace Pinorra {

class ShmBuffer {
 public:
  // Of the size in buffer pixels; null where the memory could not be had.
  static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, QSize size);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* Buffer() const { return Handle; }
  // The pixels, premultiplied ARGB as the compositor reads them.
  QImage& Image() { return Pixels; }
  QSize Size() const { return Pixels.size(); }
  bool Busy() const { return Held; }
  // Given to the compositor: busy until it releases it.
  void Hold() { Held = true; }

 private:
  ShmBuffer() = default;

  wl_buffer* Handle = nullptr;
  void* Memory = nullptr;
  std::size_t Bytes = 0;
  QImage Pixels;
  bool Held = false;
};

}  // namespace Pinorra
