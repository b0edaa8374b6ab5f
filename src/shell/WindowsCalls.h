#pragma once

#include <string>

#include "RegionTable.h"
#include "platform/Platform.h"

// The handful of system calls the program makes, with the behaviour its callers rely on. The
// main window's region is built from a scan of the picture (WindowShaping), not from these.
namespace Pinorra {

constexpr int SW_SHOWNORMAL = 1;

RegionHandle CreateRoundRectRgn(RegionTable& gdi, int left, int top, int right, int bottom,
                                int ellipseWidth, int ellipseHeight);
// The window takes the region (0: none) and owns it from now on.
int SetWindowRgn(RegionTable& gdi, Window& window, RegionHandle region, bool redraw);
// Opens the address with the desktop's default handler; only the "open" verb is known.
bool ShellExecuteA(Platform& sys, Window* owner, const std::string& verb, const std::string& file,
                   const std::string& parameters, const std::string& directory, int show);

}  // namespace Pinorra
