#include <gtest/gtest.h>

#include "platform/fake/FakePlatform.h"
#include "shell/WindowsCalls.h"

namespace Pinorra {
namespace {

TEST(WindowsCalls, AWindowGivenARegionOwnsIt) {
  FakePlatform sys;
  RegionTable gdi;
  const RegionHandle a = gdi.Add(Region(Rect{5, 0, 6, 1}));
  auto window = sys.NewWindow({});
  EXPECT_EQ(SetWindowRgn(gdi, *window, a, true), 1);
  // The window owns it now: the program holds no region, and the handle is gone.
  EXPECT_EQ(gdi.Live(), 0);
  ASSERT_TRUE(window->Shape());
  EXPECT_TRUE(window->Shape()->Contains(5, 0));
  EXPECT_EQ(SetWindowRgn(gdi, *window, a, true), 0);  // a handle given away is no region
  SetWindowRgn(gdi, *window, 0, true);
  EXPECT_FALSE(window->Shape());
}

TEST(WindowsCalls, RoundRectRegionAndShellOpen) {
  FakePlatform sys;
  RegionTable gdi;
  RegionHandle r = CreateRoundRectRgn(gdi, 0, 0, 133, 84, 50, 50);
  EXPECT_EQ(gdi.Find(r)->Area(), Region::RoundRect(133, 84, 50, 50).Area());
  EXPECT_TRUE(ShellExecuteA(sys, nullptr, "open", "https://a.example", "", "", SW_SHOWNORMAL));
  EXPECT_FALSE(ShellExecuteA(sys, nullptr, "print", "https://b.example", "", "", SW_SHOWNORMAL));
  EXPECT_EQ(sys.OpenedUrls, std::vector<std::string>{"https://a.example"});
}

}  // namespace
}  // namespace Pinorra
