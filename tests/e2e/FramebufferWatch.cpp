/*
 * Maps a virtual screen's framebuffer file and reads colours straight from the shared pages. The
 * constructor works out once where the rows start, their length and their byte order. Pixel turns
 * a position into an offset from these, and Watch polls Pixel and keeps the changes.
 */
#include "FramebufferWatch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace Pinorra::X11 {

namespace {

std::uint32_t BigEndian32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

constexpr auto LookEvery = std::chrono::milliseconds(1);

}  // namespace

// The XWD header: its size, then fields of 32 bits, big-endian; the colour map, then rows.
FramebufferWatch::FramebufferWatch(const std::string& file) {
  const int fd = open(file.c_str(), O_RDONLY);
  struct stat info {};
  // The last header field read below ends at byte 80, so this minimum keeps those reads inside the
  // mapping.
  if (fd < 0 || fstat(fd, &info) != 0 || info.st_size < 100) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("no framebuffer file " + file);
  }
  Size = static_cast<std::size_t>(info.st_size);
  // Shared, so what the server draws later shows through; the mapping outlives the descriptor.
  void* map = mmap(nullptr, Size, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (map == MAP_FAILED) throw std::runtime_error("cannot map " + file);
  Map = static_cast<const unsigned char*>(map);
  const std::uint32_t headerSize = BigEndian32(Map);
  LeastFirst = BigEndian32(Map + 28) == 0;
  BytesPerLine = BigEndian32(Map + 48);
  // A colour map entry takes 12 bytes: 256 entries after a 160-byte header put the first row at
  // 3232.
  Start = headerSize + std::size_t{BigEndian32(Map + 76)} * 12;
  if (BigEndian32(Map + 44) != 32) throw std::runtime_error("unexpected framebuffer layout");
}

FramebufferWatch::~FramebufferWatch() {
  if (Map) munmap(const_cast<unsigned char*>(Map), Size);
}

std::uint32_t FramebufferWatch::Pixel(int x, int y) const {
  const std::size_t at = Start + BytesPerLine * static_cast<std::size_t>(y) + 4 * std::size_t(x);
  // Zero cannot be mistaken for a colour, since those carry FF on top.
  if (at + 4 > Size) return 0;
  std::uint32_t value = BigEndian32(Map + at);
  // Bytes 33 22 11 00 read as 0x33221100 and swap to 0x00112233.
  if (LeastFirst) value = __builtin_bswap32(value);
  return 0xFF000000u | (value & 0xFFFFFF);
}

std::vector<FramebufferWatch::Change> FramebufferWatch::Watch(
    int x, int y, std::chrono::milliseconds limit) const {
  const auto start = std::chrono::steady_clock::now();
  std::vector<Change> changes;
  for (auto now = start; now - start < limit; now = std::chrono::steady_clock::now()) {
    const std::uint32_t colour = Pixel(x, y);
    // The first look is recorded whatever its colour; a colour that comes back gets a new entry.
    if (changes.empty() || changes.back().Colour != colour)
      changes.push_back({now - start, colour});
    std::this_thread::sleep_for(LookEvery);
  }
  return changes;
}

}  // namespace Pinorra::X11
