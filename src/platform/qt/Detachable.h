#pragma once

namespace Pinorra {

// A widget of ours that points into the program's objects. A window that is unloaded
// cuts these pointers before its widgets are deleted later, when Qt is done with them.
class Detachable {
 public:
  virtual ~Detachable() = default;
  virtual void Detach() = 0;
};

}  // namespace Pinorra
