#pragma once

namespace Pinorra {

// The two programs built from the one core: the second, for older desktops, leaves the
// baubles out of the animation's normal-brightness repaint of the whole tree.
enum class BuildVariant { Pinorra, Win98MeAnd2000 };

}  // namespace Pinorra
