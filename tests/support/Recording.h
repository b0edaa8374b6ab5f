/*
 * Appends a copy of each operation it is handed, in order of arrival, for tests to inspect by
 * position or kind.
 */
#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

#include "raster/Surface.h"

namespace Pinorra::Testing {

// Records what the drawing code asks a surface to do.
struct Recording : SurfaceRecorder {
  std::vector<SurfaceOp> Ops;
  void Record(const SurfaceOp& op) override { Ops.push_back(op); }
  // Copies keep their recorded order and stay valid while Ops grows.
  std::vector<SurfaceOp> Of(SurfaceOp::Kind kind) const {
    std::vector<SurfaceOp> some;
    std::copy_if(Ops.begin(), Ops.end(), std::back_inserter(some),
                 [kind](const SurfaceOp& op) { return op.What == kind; });
    return some;
  }
  // Counts in place, without the copies Of makes.
  long Count(SurfaceOp::Kind kind) const {
    return std::count_if(Ops.begin(), Ops.end(),
                         [kind](const SurfaceOp& op) { return op.What == kind; });
  }
};

}  // namespace Pinorra::Testing
