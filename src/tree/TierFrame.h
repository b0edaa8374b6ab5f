#pragma once

namespace Pinorra {

// The nine stacked tiers of the tree, walked widest (lowest) first. The body, the baubles
// and the branch stars each walk their own copy.
struct TierFrame {
  TierFrame(double sX, double sY)
      : TierWidth(static_cast<float>(5700 * sX)),
        TierOriginX(static_cast<float>(1000 * sX)),
        TierOriginY(static_cast<float>(2000 * sY)),
        TierStep(static_cast<float>(500 * sX)),
        LastWidth(static_cast<float>(1500 * sX)) {}

  // A counted walk: nine tiers for any scale.
  bool Done() const { return TierWidth < LastWidth; }
  // The origin moves right by half of what the width loses, so the axis stays put; it
  // moves up by a third of the horizontally scaled step, although it is a height.
  void Advance() {
    TierWidth -= TierStep;
    TierOriginX += TierStep / 2;
    TierOriginY -= TierStep / 3;
  }

  double BaseLineY() const { return static_cast<double>(TierOriginY) + TierWidth; }
  double ApexX() const { return static_cast<double>(TierOriginX) + TierWidth / 2.0; }
  double ApexY() const { return 2.0 * TierOriginY; }

  float TierWidth;
  float TierOriginX;
  float TierOriginY;
  float TierStep;
  float LastWidth;
};

}  // namespace Pinorra
