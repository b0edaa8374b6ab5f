#include "Platform.h"

namespace Pinorra {

Platform::~Platform() = default;

void Platform::Retire(std::shared_ptr<void> unloaded) {
  Retired.push_back(std::move(unloaded));
  if (Depth == 0) BuryLater();
}

void Platform::Bury() {
  if (Depth != 0) return;
  // Destroying a window may retire another; take the list first.
  while (!Retired.empty()) {
    std::vector<std::shared_ptr<void>> dead;
    dead.swap(Retired);
  }
}

}  // namespace Pinorra
