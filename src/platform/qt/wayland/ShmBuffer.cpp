/*
 * Shares one block of memory between the program and the compositor, so that pixels painted
 * through the QImage need not be sent. The wl_buffer and the image are two views of the same
 * mapping. Hold marks the buffer busy, and the compositor's release event clears that once its
 * queue is dispatched.
 */
#include "ShmBuffer.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace Pinorra {

std::unique_ptr<ShmBuffer> ShmBuffer::Make(wl_shm* shm, QSize size) {
  Q_ASSERT(!size.isEmpty());
  const int stride = size.width() * 4;
  const std::size_t bytes =
      static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height());
  const int fd = memfd_create("pinorra-layer", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  std::unique_ptr<ShmBuffer> made(new ShmBuffer);
  made->Memory = memory;
  made->Bytes = bytes;
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
  made->Handle = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride,
                                           WL_SHM_FORMAT_ARGB8888);
  wl_shm_pool_destroy(pool);
  // The mapping keeps the memory, and libwayland duplicated the descriptor when the pool request
  // was queued.
  close(fd);
  static constexpr wl_buffer_listener listener = {
      [](void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->Held = false; }};
  // The listener keeps this raw address, so the object must stay where it is while the buffer
  // lives.
  wl_buffer_add_listener(made->Handle, &listener, made.get());
  // The compositor's ARGB8888 is Qt's premultiplied ARGB32 on a little-endian machine.
  made->Pixels = QImage(static_cast<uchar*>(memory), size.width(), size.height(), stride,
                        QImage::Format_ARGB32_Premultiplied);
  made->Pixels.fill(Qt::transparent);
  return made;
}

ShmBuffer::~ShmBuffer() {
  // The image only borrows the mapping, so it goes before munmap.
  Pixels = QImage();
  if (Handle) wl_buffer_destroy(Handle);
  if (Memory) munmap(Memory, Bytes);
}

}  // namespace Pinorra
