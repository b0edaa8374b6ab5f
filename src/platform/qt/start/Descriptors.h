#pragma once

#include <string>

namespace Pinorra {

// The open files the program may need at once: the window system's connection and shared
// memory, D-Bus, fonts, plugins, the lock and the URL handler it starts. Allowed fewer, Qt's
// X connection waits for ever for a reply it cannot receive, with the splash on the screen.
constexpr long DescriptorsNeeded = 32;

// Raises the soft limit on open files to what the program needs when the hard limit allows;
// false (and why, in one line) when it does not.
bool EnoughDescriptors(std::string& why);

}  // namespace Pinorra
