#pragma once

// Reads a screen cast from PipeWire as a screen recorder does, and keeps its newest frame.
// A compositor sends a frame only when the screen changed, and a reader that joins late may
// first get an old one: one reader that stays keeps the screen as it is now.

#include <QImage>
#include <memory>
#include <mutex>
#include <string>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_stream;

namespace Pinorra::Wayland {

class ScreenCastReader {
 public:
  // Joins the stream of that node, through the PipeWire socket given.
  ScreenCastReader(const std::string& socket, unsigned node);
  ~ScreenCastReader();
  ScreenCastReader(const ScreenCastReader&) = delete;
  ScreenCastReader& operator=(const ScreenCastReader&) = delete;

  // The newest frame, and how many came before it; a null image before the first.
  QImage Newest(unsigned long* count = nullptr);

 private:
  void OnFormat(const void* param);
  void OnFrame();

  pw_thread_loop* Loop = nullptr;
  pw_context* Context = nullptr;
  pw_core* Core = nullptr;
  pw_stream* Stream = nullptr;
  struct Hook;
  std::unique_ptr<Hook> Listener;
  std::mutex Guard;  // Frame and its count, written on PipeWire's thread
  QImage Frame;
  unsigned long Frames = 0;
  int Width = 0, Height = 0;
  QImage::Format Layout = QImage::Format_Invalid;
};

}  // namespace Pinorra::Wayland
