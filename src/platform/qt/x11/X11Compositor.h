#pragma once

namespace Pinorra {

// Whether a compositing manager runs on the X display; false off X.
bool X11CompositorRuns();

}  // namespace Pinorra
