// A shape row by row, as a see-through window's puts copy it and a present cuts its changes.
#include <gtest/gtest.h>

#include "raster/ShapeSpans.h"

namespace Pinorra {
namespace {

TEST(ShapeSpans, HoldEachRowsSpansInOrderAndTheirHull) {
  // A trunk under two branches with a gap between them, and an empty row between the two.
  const ShapeSpans spans = ShapeSpans::Of(
      {{10, 0, 15, 1}, {10, 1, 15, 2}, {30, 1, 34, 2}, {30, 2, 34, 3}, {20, 4, 23, 5}});
  ASSERT_EQ(spans.Rows(), 5);
  const std::vector<std::vector<std::pair<int, int>>> want = {
      {{10, 15}}, {{10, 15}, {30, 34}}, {{30, 34}}, {}, {{20, 23}}};
  for (int y = 0; y < spans.Rows(); ++y) {
    const std::vector<std::pair<int, int>> got(spans.Spans.begin() + spans.RowFirst[y],
                                               spans.Spans.begin() + spans.RowFirst[y + 1]);
    EXPECT_EQ(got, want[static_cast<std::size_t>(y)]) << "row " << y;
  }
  EXPECT_EQ(spans.Hull(1), std::pair(10, 34));
  const auto none = spans.Hull(3);
  EXPECT_EQ(none.first, none.second);
  EXPECT_EQ(spans.Hull(5).first, spans.Hull(5).second);  // past the last row
  EXPECT_EQ(spans.Hull(-1).first, spans.Hull(-1).second);
  EXPECT_EQ(ShapeSpans::Of({}).Rows(), 0);
}

}  // namespace
}  // namespace Pinorra
