#pragma once

#include <string>

#include "RegionTable.h"
#include "platform/Platform.h"

// The handful of system calls the program makes, with the behaviour its callers rely on.
namespace Pinorra {

constexpr int RGN_OR = 2;
constexpr int SW_SHOWNORMAL = 1;
constexpr int NULLREGION = 1;
constexpr int COMPLEXREGION = 3;
constexpr int RegionError = 0;

// The colour of pixel (x, y) of the surface's persistent image.
Colour GetPixel(const Surface& hDC, int x, int y);
// Right and bottom are exclusive.
RegionHandle CreateRectRgn(RegionTable& gdi, int left, int top, int right, int bottom);
// Only RGN_OR: target becomes the union of the two sources.
int CombineRgn(RegionTable& gdi, RegionHandle target, RegionHandle source1, RegionHandle source2,
               int mode);
bool DeleteObject(RegionTable& gdi, RegionHandle region);
RegionHandle CreateRoundRectRgn(RegionTable& gdi, int left, int top, int right, int bottom,
                                int ellipseWidth, int ellipseHeight);
// The window takes the region (0: none) and owns it from now on.
int SetWindowRgn(RegionTable& gdi, Window& window, RegionHandle region, bool redraw);
// Opens the address with the desktop's default handler; only the "open" verb is known.
bool ShellExecuteA(Platform& sys, Window* owner, const std::string& verb, const std::string& file,
                   const std::string& parameters, const std::string& directory, int show);

}  // namespace Pinorra
