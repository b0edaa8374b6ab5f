#pragma once

// A Wayland socket in front of a compositor's that offers its clients every global of the
// compositor's but those it hides: a program connected through it sees the compositor as one
// without them (KWin without the layer shell, which no switch of KWin's takes away).
// Everything else passes as it is, descriptors included.

#include <memory>
#include <set>
#include <string>

namespace Pinorra::Wayland {

class Filter {
 public:
  // Listens at listenPath for clients, each of which it connects to the compositor at
  // compositorPath; hidden names the interfaces they are not told of.
  Filter(const std::string& compositorPath, const std::string& listenPath,
         std::set<std::string> hidden);
  ~Filter();
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  // Whether it listens.
  bool Up() const;

 private:
  struct Pump;
  std::unique_ptr<Pump> Running;
};

}  // namespace Pinorra::Wayland
