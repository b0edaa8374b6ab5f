#pragma once

#include "platform/RegionTable.h"
#include "tree/Form1State.h"

namespace Pinorra {

// A region covering exactly the canvas pixels whose colour differs from pixel (0, 0), or
// 0 when there are none. Expects the canvas to measure in pixels; changes nothing.
RegionHandle RegionFromPicture(Platform& sys, const Surface& picture);

// "hide buttons": every control of the main window but the canvas is hidden.
void Command17_Click(Form1State& s);
// "Region": cuts the main window to the painted tree.
void Command13_Click(Form1State& s);
// "hide Region": both, in that order.
void Command18_Click(Form1State& s);

}  // namespace Pinorra
