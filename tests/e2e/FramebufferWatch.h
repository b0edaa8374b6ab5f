#pragma once

// A pixel of a virtual screen as the screen shows it at this moment, read from the
// framebuffer in place: cheap enough to look every millisecond, so that a change that stands
// on the screen for a few milliseconds is seen, and with no request that the server answers.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Pinorra::X11 {

class FramebufferWatch {
 public:
  explicit FramebufferWatch(const std::string& file);
  ~FramebufferWatch();
  FramebufferWatch(const FramebufferWatch&) = delete;
  FramebufferWatch& operator=(const FramebufferWatch&) = delete;

  std::uint32_t Pixel(int x, int y) const;  // 0xFFRRGGBB

  struct Change {
    std::chrono::steady_clock::duration At;  // since the watch began
    std::uint32_t Colour;
  };
  // Every colour the pixel took, in order, watching it about once a millisecond for a while.
  std::vector<Change> Watch(int x, int y, std::chrono::milliseconds limit) const;

 private:
  const unsigned char* Map = nullptr;
  std::size_t Size = 0;
  std::size_t Start = 0;
  std::size_t BytesPerLine = 0;
  bool LeastFirst = false;
};

}  // namespace Pinorra::X11
