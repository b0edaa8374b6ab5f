// What a desktop reads off the program's windows to name them and show their icon.
#include <gtest/gtest.h>

// Qt before Xlib: Xlib defines macros that clash with Qt's names.
#include <QImage>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "Scenario.h"
#include "X11Session.h"

#ifndef PINORRA_SOURCE_DIR
#error "PINORRA_SOURCE_DIR names the source folder, whose data/ the desktop entries are in"
#endif

namespace Pinorra {
namespace {

using namespace X11::Scenario;
const std::string Id = "example.pinorra.Pinorra";

std::pair<std::string, std::string> ClassOf(X11::Connection& x, unsigned long window) {
  XClassHint hint{};
  if (!XGetClassHint(x.Raw(), window, &hint)) return {};
  std::pair<std::string, std::string> names{hint.res_name ? hint.res_name : "",
                                            hint.res_class ? hint.res_class : ""};
  XFree(hint.res_name);
  XFree(hint.res_class);
  return names;
}

// The value of a key of a desktop entry file; empty when it has none.
std::string EntryValue(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

// The images of a _NET_WM_ICON property by their width: width, height, then the pixels as
// unpremultiplied ARGB, one after another.
std::map<int, QImage> IconsOf(X11::Connection& x, unsigned long window) {
  const std::vector<unsigned long> items = x.Property(window, "_NET_WM_ICON");
  std::map<int, QImage> icons;
  for (std::size_t at = 0; at + 2 <= items.size();) {
    const int width = static_cast<int>(items[at]), height = static_cast<int>(items[at + 1]);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (at + 2 + count > items.size()) break;
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
      for (int xx = 0; xx < width; ++xx)
        image.setPixel(xx, y, static_cast<QRgb>(items[at + 2 + std::size_t(y) * width + xx]));
    icons[width] = image;
    at += 2 + count;
  }
  return icons;
}

std::string Sizes(const std::map<int, QImage>& icons) {
  std::string said;
  for (const auto& [width, image] : icons)
    said += std::to_string(width) + "x" + std::to_string(image.height()) + " ";
  return said.empty() ? "none" : said;
}

// Pixels of two images of one size that differ by more than a rounding once both are
// premultiplied, as Qt keeps an icon on its way to the window: a pixel that is not there
// at all (alpha 0) has no colour of its own to keep.
long PixelsApart(const QImage& a, const QImage& b) {
  const QImage pa = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage pb = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (pa.size() != pb.size()) return -1;
  long apart = 0;
  for (int y = 0; y < pa.height(); ++y)
    for (int x = 0; x < pa.width(); ++x) {
      const QRgb p = pa.pixel(x, y), q = pb.pixel(x, y);
      apart += std::abs(qAlpha(p) - qAlpha(q)) > 1 || std::abs(qRed(p) - qRed(q)) > 1 ||
               std::abs(qGreen(p) - qGreen(q)) > 1 || std::abs(qBlue(p) - qBlue(q)) > 1;
    }
  return apart;
}

TEST(EndToEnd, BothWindowsAreNamedAfterTheDesktopEntryAndCarryItsIcon) {
  X11::VirtualScreen screen;
  X11::Connection x(screen.Name());
  X11::Process program = Launch(screen);
  const X11::WindowInfo tree = WaitForTree(x, program);
  ASSERT_NE(tree.Id, 0u) << Seen(x, program);
  x.Click(tree.X + BaubleX, tree.Y + BaubleY);
  ASSERT_TRUE(WaitFor([&] { return AboutWindow(x, program).has_value(); })) << Seen(x, program);
  const X11::WindowInfo about = *AboutWindow(x, program);

  const std::string data = std::string(PINORRA_SOURCE_DIR) + "/data/";
  for (const std::string entry : {Id + ".desktop", Id + "-autostart.desktop"})
    EXPECT_EQ(EntryValue(data + entry, "StartupWMClass"), Id) << entry;
  for (const X11::WindowInfo& window : {tree, about}) {
    // The instance is the program's name, as the ICCCM has it; the class is the entry's.
    EXPECT_EQ(ClassOf(x, window.Id), std::make_pair(std::string("Pinorra"), Id)) << window.Title;
    const std::map<int, QImage> icons = IconsOf(x, window.Id);
    for (int size : {16, 32, 48, 64, 128}) {
      ASSERT_EQ(icons.count(size), 1u)
          << window.Title << " has no icon of " << size << "; its icons: " << Sizes(icons);
      const QImage own =
          QImage(QString::fromStdString(data + "icons/" + Id + "-" + std::to_string(size) + ".png"))
              .convertToFormat(QImage::Format_ARGB32);
      ASSERT_FALSE(own.isNull()) << "no icon of " << size << " in " << data;
      EXPECT_EQ(PixelsApart(icons.at(size), own), 0) << window.Title << " at " << size;
    }
  }
}

}  // namespace
}  // namespace Pinorra
