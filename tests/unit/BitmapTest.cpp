/*
 * Checks that a three by three bitmap reports its width.
 */
#include <gtest/gtest.h>
#include "platform/Bitmap.h"
TEST(Bitmap, Placeholder) {
  Pinorra::Bitmap b(3, 3, 0);
  EXPECT_EQ(b.Width(), 3);
}
