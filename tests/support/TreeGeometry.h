#pragma once

// How many strokes and yields one tree is made of at 15 twips a pixel, worked out from its
// layout, so that a test's counts can be followed back to the geometry.
namespace Pinorra::Testing {

constexpr int Tiers = 9;

// The foot is one line a twip from 7700 down to 8400, both included.
constexpr long FootLines = 8400 - 7700 + 1;
// Each tier's branches are 81 shifted outlines (−40 to 40 twips), one yield each.
constexpr long BranchSteps = Tiers * (2 * 40 + 1);

// Each tier's bauble rings run from 250 − 15·t twips down to 1, a twip apart; three balls
// share a ring, and a ring yields once.
constexpr long BaubleRings() {
  long rings = 0;
  for (int t = 0; t < Tiers; ++t)
    rings += 250 - 15 * t;
  return rings;
}
constexpr long BaubleCircles = 3 * BaubleRings();

// A gradient star draws one outline of ten lines for each radius from its first down to its
// last by its step, and yields after each of five point pairs and after each outline.
constexpr long StarOutlines(int first, int last, int step) {
  return (first - last) / step + 1;
}
constexpr long YieldsPerOutline = 6;
constexpr long LinesPerOutline = 10;
// Two branch stars a tier, from 350 − 35·t twips down to 10 by 2.
constexpr long BranchStarOutlines() {
  long outlines = 0;
  for (int t = 0; t < Tiers; ++t)
    outlines += 2 * StarOutlines(350 - 35 * t, 10, 2);
  return outlines;
}
constexpr long BranchStarLines = LinesPerOutline * BranchStarOutlines();
// The top star, from 500 twips down to 10 by 18.
constexpr long TopStarOutlines = StarOutlines(500, 10, 18);

// The halo's rings lie from 10 twips to 1780 by 20, ten dots each, and each ring yields
// eleven times: once a dot, and once for the step after the last.
constexpr long HaloRings = (1780 - 10) / 20 + 1;
constexpr long HaloDots = 10 * HaloRings;
constexpr long HaloYields = 11 * HaloRings;

constexpr long TreeYields = FootLines + BranchSteps + BaubleRings() +
                            YieldsPerOutline * BranchStarOutlines() + HaloYields +
                            YieldsPerOutline * TopStarOutlines;

}  // namespace Pinorra::Testing
