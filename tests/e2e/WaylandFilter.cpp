/*
 * Relays Wayland traffic between clients and a compositor. One thread accepts each client, opens a
 * separate connection to the compositor for it, and polls both ends. Bytes are gathered until
 * whole messages are there; these go out the other side, save announcements of globals whose
 * interface is hidden. The ids that clients give their registries, learnt on the way up, tell
 * which messages coming down are announcements.
 */
#include "WaylandFilter.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace Pinorra::Wayland {

namespace {

constexpr uint32_t DisplayId = 1;            // wl_display, the one object every client has
constexpr uint16_t GetRegistry = 1;          // wl_display's request for a registry
constexpr uint16_t GlobalEvent = 0;          // wl_registry's announcement of a global
constexpr std::size_t HeaderBytes = 8;       // object, then size and opcode
constexpr std::size_t MostDescriptors = 28;  // libwayland sends no more with one message
constexpr int LookEveryMs = 100;             // for the end between clients' messages

uint32_t Word(const std::vector<char>& bytes, std::size_t at) {
  uint32_t word;
  std::memcpy(&word, bytes.data() + at, sizeof word);
  return word;
}

// One way of one client's connection: the bytes come in, whole messages go out, with the
// descriptors that came beside them.
struct Way {
  int From = -1, To = -1;
  std::vector<char> Bytes;
  std::deque<int> Descriptors;

  // False once either end went.
  bool Read() {
    char data[4096];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * MostDescriptors)];
    iovec io{data, sizeof data};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(From, &message, MSG_CMSG_CLOEXEC);
    if (got <= 0) return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
      // cmsg_len counts its header too: for two descriptors, CMSG_LEN(8) - CMSG_LEN(0) is 8 bytes,
      // so 2.
      const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (std::size_t i = 0; i < count; ++i) {
        int fd;
        std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
        Descriptors.push_back(fd);
      }
    }
    Bytes.insert(Bytes.end(), data, data + got);
    return true;
  }

  // Sends the bytes with every descriptor that came so far: the receiver keeps them in
  // order until a message takes one, so they may come early but never late.
  bool Send(const char* data, std::size_t size) {
    while (size > 0) {
      iovec io{const_cast<char*>(data), size};
      msghdr message{};
      message.msg_iov = &io;
      message.msg_iovlen = 1;
      alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * MostDescriptors)];
      std::vector<int> sent;
      while (!Descriptors.empty() && sent.size() < MostDescriptors) {
        sent.push_back(Descriptors.front());
        Descriptors.pop_front();
      }
      if (!sent.empty()) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(sizeof(int) * sent.size());
        cmsghdr* c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int) * sent.size());
        std::memcpy(CMSG_DATA(c), sent.data(), sizeof(int) * sent.size());
      }
      // Without MSG_NOSIGNAL a receiver that has gone would raise SIGPIPE. Fewer bytes may go than
      // asked; the loop sends the rest.
      const ssize_t put = sendmsg(To, &message, MSG_NOSIGNAL);
      // The kernel holds its own references by now, and these have left the queue, so nothing else
      // would close them.
      for (int fd : sent)
        close(fd);
      if (put <= 0) return false;
      data += put;
      size -= static_cast<std::size_t>(put);
    }
    return true;
  }
};

struct Client {
  Way Up, Down;  // to the compositor, and back
  std::set<uint32_t> Registries;

  ~Client() {
    for (int fd : Up.Descriptors)
      close(fd);
    for (int fd : Down.Descriptors)
      close(fd);
    // Down holds the same two sockets the other way round; closing its ends too would close each
    // number twice.
    if (Up.From >= 0) close(Up.From);
    if (Up.To >= 0) close(Up.To);
  }

  // Each whole message that came: out, or dropped where it tells of a hidden global.
  bool Pass(Way& way, const std::set<std::string>& hidden) {
    std::size_t at = 0;
    std::vector<char> out;
    while (way.Bytes.size() - at >= HeaderBytes) {
      const uint32_t object = Word(way.Bytes, at);
      // Size in the upper half, opcode in the lower: 0x000c0001 is 12 bytes with opcode 1.
      const uint32_t sizeAndOpcode = Word(way.Bytes, at + 4);
      const std::size_t size = sizeAndOpcode >> 16;
      const uint16_t opcode = sizeAndOpcode & 0xffff;
      // The size includes the header; a 0 let through would keep the loop here for ever.
      if (size < HeaderBytes) return false;
      // The rest is still to come: of 20 bytes holding a message of 12 and the start of one of 16,
      // 8 stay for the next Read.
      if (way.Bytes.size() - at < size) break;
      bool keep = true;
      // Noted before the request is sent on, so the registry is known when its globals come back.
      if (&way == &Up && object == DisplayId && opcode == GetRegistry && size >= 12)
        Registries.insert(Word(way.Bytes, at + 8));
      if (&way == &Down && Registries.count(object) && opcode == GlobalEvent && size >= 16) {
        // The text follows at 16, and its length counts the closing zero: wl_shm comes with 7, and
        // 6 characters are looked up in hidden.
        const uint32_t length = Word(way.Bytes, at + 12);
        if (length > 0 && 16 + length <= size)
          keep = !hidden.count(std::string(way.Bytes.data() + at + 16, length - 1));
      }
      if (keep) out.insert(out.end(), way.Bytes.begin() + at, way.Bytes.begin() + at + size);
      at += size;
    }
    way.Bytes.erase(way.Bytes.begin(), way.Bytes.begin() + at);
    // With nothing to send, descriptors stay queued for the next message that goes out.
    return out.empty() || way.Send(out.data(), out.size());
  }
};

}  // namespace

// What the thread works on. The path, the hidden names and the listening socket are set before it
// starts and then stay, so only Stop is atomic.
struct Filter::Pump {
  std::string Compositor;
  std::set<std::string> Hidden;
  int Listening = -1;
  std::atomic<bool> Stop{false};
  std::thread Thread;

  int Connect() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, Compositor.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  void Run() {
    std::vector<std::unique_ptr<Client>> clients;
    while (!Stop) {
      // Rebuilt each round as clients come and go: the listener at 0, client i's program at 1 +
      // 2i, its compositor at 2 + 2i.
      std::vector<pollfd> watched = {{Listening, POLLIN, 0}};
      for (const auto& c : clients) {
        watched.push_back({c->Up.From, POLLIN, 0});
        watched.push_back({c->Down.From, POLLIN, 0});
      }
      if (poll(watched.data(), watched.size(), LookEveryMs) <= 0) continue;
      if (watched[0].revents & POLLIN) {
        const int program = accept4(Listening, nullptr, nullptr, SOCK_CLOEXEC);
        const int compositor = program >= 0 ? Connect() : -1;
        if (compositor >= 0) {
          auto c = std::make_unique<Client>();
          c->Up = {program, compositor, {}, {}};
          c->Down = {compositor, program, {}, {}};
          clients.push_back(std::move(c));
        } else if (program >= 0) {
          close(program);
        }
      }
      // The one just taken was not watched yet.
      const std::size_t looked = (watched.size() - 1) / 2;
      std::vector<bool> gone(clients.size(), false);
      for (std::size_t i = 0; i < looked; ++i) {
        Client& c = *clients[i];
        for (std::size_t end = 0; end < 2 && !gone[i]; ++end) {
          const short seen = watched[1 + 2 * i + end].revents;
          if (!(seen & (POLLIN | POLLHUP | POLLERR))) continue;
          Way& way = end == 0 ? c.Up : c.Down;
          if (!way.Read() || !c.Pass(way, Hidden)) gone[i] = true;
        }
      }
      // From the back, so that an erase does not move indexes still to be looked at. Destroying
      // the Client closes both sockets, which ends the connection for both sides.
      for (std::size_t i = clients.size(); i-- > 0;)
        if (gone[i]) clients.erase(clients.begin() + static_cast<long>(i));
    }
  }
};

Filter::Filter(const std::string& compositorPath, const std::string& listenPath,
               std::set<std::string> hidden)
    : Running(std::make_unique<Pump>()) {
  Running->Compositor = compositorPath;
  Running->Hidden = std::move(hidden);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, listenPath.c_str(), sizeof address.sun_path - 1);
  // On failure, as where the path already exists, Listening stays -1 and no thread starts.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return;
  }
  Running->Listening = fd;
  Running->Thread = std::thread([pump = Running.get()] { pump->Run(); });
}

Filter::~Filter() {
  if (Running->Listening < 0) return;
  Running->Stop = true;
  // Joined before the socket closes, or Run could poll a number already closed or used again.
  Running->Thread.join();
  close(Running->Listening);
}

bool Filter::Up() const {
  return Running->Listening >= 0;
}

}  // namespace Pinorra::Wayland
