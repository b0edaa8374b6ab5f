#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "raster/Region.h"

namespace Pinorra {

// A 32-bit region handle; 0 is no region.
using RegionHandle = std::uint32_t;

// The window system's regions as the region calls see them: those the program has made and
// not yet freed or given to a window, by handle.
class RegionTable {
 public:
  RegionHandle Add(Region region);
  Region* Find(RegionHandle handle);
  // Takes the region out of the table, as when a window is given it.
  std::optional<Region> Take(RegionHandle handle);
  bool Free(RegionHandle handle);
  int Live() const { return Count; }

 private:
  std::vector<std::unique_ptr<Region>> Slots;
  std::vector<RegionHandle> FreeHandles;
  int Count = 0;
};

}  // namespace Pinorra
