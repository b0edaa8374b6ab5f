/*
 * Joins a PipeWire video stream over a given socket and keeps a private copy of its latest
 * picture. The constructor connects and offers the formats it can read; from then on PipeWire's
 * loop thread calls OnFormat with the agreed size and byte order, and OnFrame for the pictures,
 * which are read by that format. Newest runs on the caller's thread and meets OnFrame only at
 * Guard. If connecting fails, no frame arrives and Newest keeps returning a null image.
 */
#include "ScreenCastReader.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace Pinorra::Wayland {

namespace {

// The byte orders a compositor may send its screen in, and Qt's name of each.
struct Layout {
  spa_video_format Format;
  QImage::Format Qt;
};
// SPA names the bytes in memory order, Qt's RGB32 and ARGB32 name a 32-bit value: on a
// little-endian machine 0xffRRGGBB lies in memory as B, G, R, x, hence BGRx with RGB32. Each entry
// takes four bytes a pixel, which OnFrame's stride relies on.
constexpr Layout Layouts[] = {{SPA_VIDEO_FORMAT_BGRx, QImage::Format_RGB32},
                              {SPA_VIDEO_FORMAT_BGRA, QImage::Format_ARGB32},
                              {SPA_VIDEO_FORMAT_RGBx, QImage::Format_RGBX8888},
                              {SPA_VIDEO_FORMAT_RGBA, QImage::Format_RGBA8888}};

// What the reader takes: raw video in one of those orders, of any size and rate.
const spa_pod* Wanted(spa_pod_builder& b) {
  spa_pod_frame object, choice;
  spa_pod_builder_push_object(&b, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
  spa_pod_builder_prop(&b, SPA_FORMAT_mediaType, 0);
  spa_pod_builder_id(&b, SPA_MEDIA_TYPE_video);
  spa_pod_builder_prop(&b, SPA_FORMAT_mediaSubtype, 0);
  spa_pod_builder_id(&b, SPA_MEDIA_SUBTYPE_raw);
  spa_pod_builder_prop(&b, SPA_FORMAT_VIDEO_format, 0);
  spa_pod_builder_push_choice(&b, &choice, SPA_CHOICE_Enum, 0);
  spa_pod_builder_id(&b, Layouts[0].Format);  // the default, then every choice
  for (const Layout& layout : Layouts)
    spa_pod_builder_id(&b, layout.Format);
  spa_pod_builder_pop(&b, &choice);
  spa_pod_builder_prop(&b, SPA_FORMAT_VIDEO_size, 0);
  // A range lists its default, its minimum and its maximum, in that order.
  spa_pod_builder_push_choice(&b, &choice, SPA_CHOICE_Range, 0);
  spa_pod_builder_rectangle(&b, 1280, 1024);
  spa_pod_builder_rectangle(&b, 1, 1);
  spa_pod_builder_rectangle(&b, 8192, 8192);
  spa_pod_builder_pop(&b, &choice);
  spa_pod_builder_prop(&b, SPA_FORMAT_VIDEO_framerate, 0);
  spa_pod_builder_push_choice(&b, &choice, SPA_CHOICE_Range, 0);
  // A rate of 0/1 stands for a variable one, which suits a source that sends frames only on
  // change.
  spa_pod_builder_fraction(&b, 0, 1);
  spa_pod_builder_fraction(&b, 0, 1);
  spa_pod_builder_fraction(&b, 1000, 1);
  spa_pod_builder_pop(&b, &choice);
  // The result points into the builder's buffer, so that buffer must outlive its use.
  return static_cast<const spa_pod*>(spa_pod_builder_pop(&b, &object));
}

}  // namespace

// PipeWire keeps pointers to both members while the stream lives, so they sit on the heap with the
// reader and go only after the destructor has destroyed the stream.
struct ScreenCastReader::Hook {
  spa_hook Value{};
  pw_stream_events Events{};
};

ScreenCastReader::ScreenCastReader(const std::string& socket, unsigned node)
    : Listener(std::make_unique<Hook>()) {
  pw_init(nullptr, nullptr);
  // The socket is opened here: PipeWire would look for its own in this process's runtime
  // folder, not the desktop's.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Leaving here or below keeps Loop null, which tells the destructor that there is nothing to
  // take down.
  if (fd < 0) return;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return;
  }
  Loop = pw_thread_loop_new("pinorra-cast", nullptr);
  Context = pw_context_new(pw_thread_loop_get_loop(Loop), nullptr, 0);
  pw_thread_loop_start(Loop);
  // The loop's thread is already running, so the core and the stream may be touched only under its
  // lock; callbacks wait until the unlock.
  pw_thread_loop_lock(Loop);
  // PipeWire owns the descriptor from here and closes it on disconnect or failure, so it is not
  // closed in this class.
  Core = pw_context_connect_fd(Context, fd, nullptr, 0);
  if (Core) {
    Stream = pw_stream_new(Core, "pinorra-screenshots",
                           pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                             "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    Listener->Events.version = PW_VERSION_STREAM_EVENTS;
    // Other parameters are announced here too, so only the format is passed on. The lambda
    // captures nothing, as a C callback must; the reader comes back as the user data given to
    // pw_stream_add_listener.
    Listener->Events.param_changed = [](void* self, uint32_t id, const spa_pod* param) {
      if (id == SPA_PARAM_Format) static_cast<ScreenCastReader*>(self)->OnFormat(param);
    };
    Listener->Events.process = [](void* self) { static_cast<ScreenCastReader*>(self)->OnFrame(); };
    pw_stream_add_listener(Stream, &Listener->Value, &Listener->Events, this);
    uint8_t room[1024];
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, room, sizeof(room));
    const spa_pod* wanted = Wanted(builder);
    pw_stream_connect(
        Stream, PW_DIRECTION_INPUT, node,
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS),
        &wanted, 1);
  }
  pw_thread_loop_unlock(Loop);
}

ScreenCastReader::~ScreenCastReader() {
  if (!Loop) return;
  // Stopping joins the loop's thread, so no callback can run during the rest and no lock is
  // needed. The rest goes in reverse order of creation, each object before the one it was made
  // from.
  pw_thread_loop_stop(Loop);
  if (Stream) pw_stream_destroy(Stream);
  if (Core) pw_core_disconnect(Core);
  pw_context_destroy(Context);
  pw_thread_loop_destroy(Loop);
}

QImage ScreenCastReader::Newest(unsigned long* count) {
  // One lock covers both reads, so the count belongs to the picture returned; it is 1 once the
  // first frame is kept.
  std::lock_guard<std::mutex> lock(Guard);
  if (count) *count = Frames;
  return Frame.convertToFormat(QImage::Format_RGB32);
}

void ScreenCastReader::OnFormat(const void* param) {
  spa_video_info_raw info{};
  if (!param || spa_format_video_raw_parse(static_cast<const spa_pod*>(param), &info) < 0) return;
  Width = static_cast<int>(info.size.width);
  Height = static_cast<int>(info.size.height);
  // Cleared first, so that a byte order missing from the table makes OnFrame drop the pictures
  // instead of reading them in the previous order.
  Layout = QImage::Format_Invalid;
  for (const auto& layout : Layouts)
    if (layout.Format == info.format) Layout = layout.Qt;
}

void ScreenCastReader::OnFrame() {
  // Only the newest of the frames waiting counts.
  pw_buffer* newest = nullptr;
  // With three buffers waiting, the first two go straight back to the stream and the third is
  // read.
  while (pw_buffer* next = pw_stream_dequeue_buffer(Stream)) {
    if (newest) pw_stream_queue_buffer(Stream, newest);
    newest = next;
  }
  if (!newest) return;
  const spa_data& data = newest->buffer->datas[0];
  const bool whole = data.data && data.chunk && data.chunk->size > 0 &&
                     !(data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED);
  if (whole && Layout != QImage::Format_Invalid && Width > 0 && Height > 0) {
    // A chunk without a stride counts as tightly packed: 1280 pixels make rows of 5120 bytes.
    const int stride = data.chunk->stride > 0 ? data.chunk->stride : Width * 4;
    const auto* pixels = static_cast<const uchar*>(data.data) + data.chunk->offset;
    // The inner QImage only wraps PipeWire's memory, which may be overwritten once the buffer is
    // queued again, so the pixels are copied. That happens before taking Guard, which then covers
    // only a move.
    QImage copy = QImage(pixels, Width, Height, stride, Layout).copy();
    std::lock_guard<std::mutex> lock(Guard);
    Frame = std::move(copy);
    ++Frames;
  }
  // Skipped frames are returned as well; a buffer kept back would be lost to the stream, which has
  // only a few.
  pw_stream_queue_buffer(Stream, newest);
}

}  // namespace Pinorra::Wayland
