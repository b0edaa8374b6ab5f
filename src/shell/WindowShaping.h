#pragma once

#include "RegionTable.h"
#include "platform/Platform.h"

namespace Pinorra {

// What cutting the main window to the tree takes: the window and its canvas, the region
// calls' table and the platform's yield.
struct MainWindowShell {
  Platform& Sys;
  RegionTable& Regions;
  Window& Form;
  Surface& Canvas;  // Picture1's
};

// A region covering exactly the canvas pixels whose colour differs from pixel (0, 0), or
// 0 when there are none. The canvas measures in pixels while its caller shapes; the scan
// never reads beyond the picture, whatever it measures in. Changes nothing.
RegionHandle RegionFromPicture(RegionTable& regions, const Surface& picture);

// "hide buttons": every control of the main window but the canvas is hidden.
void Command17_Click(Window& form);
// "Region": cuts the main window to the painted tree.
void Command13_Click(MainWindowShell& shell);
// "hide Region": both, in that order.
void Command18_Click(MainWindowShell& shell);

}  // namespace Pinorra
