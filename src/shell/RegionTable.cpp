/*
 * Regions sit in slots, and a handle is its slot's index plus one, which leaves 0 to mean none.
 * Freed handles are reused, last freed first, so one kept after Free or Take may later name
 * another region.
 */
#include "RegionTable.h"

namespace Pinorra {

RegionHandle RegionTable::Add(Region region) {
  ++Count;
  auto owned = std::make_unique<Region>(std::move(region));
  if (!FreeHandles.empty()) {
    RegionHandle handle = FreeHandles.back();
    FreeHandles.pop_back();
    Slots[handle - 1] = std::move(owned);
    return handle;
  }
  Slots.push_back(std::move(owned));
  return static_cast<RegionHandle>(Slots.size());
}

Region* RegionTable::Find(RegionHandle handle) {
  if (handle == 0 || handle > Slots.size()) return nullptr;
  return Slots[handle - 1].get();
}

std::optional<Region> RegionTable::Take(RegionHandle handle) {
  Region* region = Find(handle);
  if (!region) return std::nullopt;
  std::optional<Region> taken(std::move(*region));
  Free(handle);
  return taken;
}

bool RegionTable::Free(RegionHandle handle) {
  // An emptied slot is not found again, so a handle cannot be queued for reuse twice.
  if (!Find(handle)) return false;
  Slots[handle - 1].reset();
  FreeHandles.push_back(handle);
  --Count;
  return true;
}

}  // namespace Pinorra
