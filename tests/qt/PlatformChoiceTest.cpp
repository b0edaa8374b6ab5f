// The choice between X and Wayland, by what the session says of its desktop.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/qt/start/PlatformChoice.h"

namespace Pinorra {
namespace {

// Checks how a session's facts lead to a Qt platform and to the use of layer surfaces, and how a
// compositor is named from its socket. The two choices are tables: each row holds the facts, the
// expected answer and a name for the test's report. An expected "wayland;xcb" is a list in Qt's
// own form, tried from left to right, so X remains as the fallback. Fields left out at the end of
// a row keep the defaults of SessionFacts. The socket test needs no table: it listens on a real
// socket and expects to find itself.
struct ChoiceCase {
  const char* Name;
  SessionFacts Session;
  const char* Chosen;
};

// Empty on purpose: it only ties the parameter type to the suite's name, which TEST_P and the
// instantiation must repeat.
class PlatformChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(PlatformChoice, FollowsTheDesktop) {
  // With Weston and both servers reachable the answer is "wayland;xcb"; without X it is "wayland"
  // alone. A platform the user asked for gives an empty answer.
  EXPECT_EQ(ChoosePlatform(GetParam().Session), GetParam().Chosen);
}

// Fields: asked platform, X, Wayland, compositor, desktop, the Plasma shell built in, the
// layer shell offered.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PlatformChoice,
    ::testing::Values(
        ChoiceCase{"XAlone", {"", true, false, "", ""}, "xcb"},
        ChoiceCase{"NothingToReach", {"", false, false, "", ""}, ""},
        ChoiceCase{"GnomeTakesXWayland", {"", true, true, "gnome-shell", "GNOME", true}, "xcb"},
        ChoiceCase{
            "KWinNativelyByItsProcess", {"", true, true, "kwin_wayland", "", true}, "wayland;xcb"},
        ChoiceCase{
            "KdeNativelyByTheSessionsName", {"", true, true, "", "KDE", true}, "wayland;xcb"},
        ChoiceCase{"KdeWithoutThePlasmaShellTakesXWayland",
                   {"", true, true, "kwin_wayland", "KDE", false},
                   "xcb"},
        ChoiceCase{"AnUnknownCompositorTakesXWayland", {"", true, true, "", ""}, "xcb"},
        ChoiceCase{"WithoutXWaylandQtChooses", {"", false, true, "gnome-shell", "GNOME"}, ""},
        ChoiceCase{"WestonByItsProcess", {"", true, true, "weston", ""}, "wayland;xcb"},
        ChoiceCase{"WestonByTheSessionsName", {"", true, true, "", "ubuntu:Weston"}, "wayland;xcb"},
        ChoiceCase{"WestonWithoutXWayland", {"", false, true, "weston", ""}, "wayland"},
        ChoiceCase{"AWestonSessionWithoutWaylandIsX", {"", true, false, "", "weston"}, "xcb"},
        ChoiceCase{
            "SwayNativelyOnLayerSurfaces", {"", true, true, "sway", "", true, true}, "wayland;xcb"},
        ChoiceCase{"AnyLayerShellNatively", {"", false, true, "", "", false, true}, "wayland"},
        ChoiceCase{"KWinWithALayerShellNativelyWithoutThePlasmaShell",
                   {"", true, true, "kwin_wayland", "KDE", false, true},
                   "wayland;xcb"},
        ChoiceCase{"TheUsersChoiceStandsOverALayerShell",
                   {"xcb", true, true, "sway", "", false, true},
                   ""},
        ChoiceCase{"TheUsersChoiceStands", {"xcb", true, true, "weston", ""}, ""},
        ChoiceCase{"TheUsersWaylandStands", {"wayland", true, true, "kwin_wayland", "KDE"}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

struct LayerCase {
  const char* Name;
  SessionFacts Session;
  bool Chosen;
};

class LayerSurfaceChoice : public ::testing::TestWithParam<LayerCase> {};

// Whatever platform the user asks for: a Wayland one asked takes them too.
TEST_P(LayerSurfaceChoice, WhereTheCompositorOffersThem) {
  // The rows Sway and NoLayerShell differ only in the last field, which turns the answer.
  // NoWayland has that field set and still expects false.
  EXPECT_EQ(ChooseLayerSurfaces(GetParam().Session), GetParam().Chosen);
}

// The function at the end names each test after its row. GoogleTest accepts only letters, digits
// and underscores there, and each name once in a suite.
INSTANTIATE_TEST_SUITE_P(
    Sessions, LayerSurfaceChoice,
    ::testing::Values(LayerCase{"Sway", {"", true, true, "sway", "", false, true}, true},
                      LayerCase{
                          "AskedForWayland", {"wayland", true, true, "", "", false, true}, true},
                      LayerCase{"NoLayerShell", {"", true, true, "sway", "", false, false}, false},
                      LayerCase{"NoWayland", {"", true, false, "", "sway", false, true}, false},
                      LayerCase{"KWin", {"", true, true, "kwin_wayland", "KDE", true, true}, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// The compositor is told by the process that listens on its socket: here, this test.
TEST(WaylandCompositorName, IsTheNameOfTheProcessListeningOnTheSocket) {
  char folder[] = "/tmp/pinorra-choice-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/wayland-test";
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  // Zeroed, so the copied path stays terminated. At 39 characters it fits the 108 bytes that Linux
  // gives sun_path.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  // The expected name is read from the kernel, which cuts it to 15 characters, so a longer program
  // name does not break the comparison. getline drops the newline at its end.
  std::ifstream comm("/proc/self/comm");
  std::string self;
  std::getline(comm, self);

  EXPECT_EQ(WaylandCompositorName(folder, "wayland-test"), self);
  // The folder given here does not exist, so the lookup succeeds only if an absolute path is used
  // without it.
  EXPECT_EQ(WaylandCompositorName("/elsewhere", path), self) << "an absolute socket path";
  EXPECT_EQ(WaylandCompositorName(folder, "wayland-none"), "") << "no such socket";
  EXPECT_EQ(WaylandCompositorName(folder, ""), "");
  EXPECT_EQ(WaylandCompositorName(folder, std::string(200, 'x')), "") << "too long a path";
  close(listener);
  // Closing a socket leaves its file behind, and rmdir removes only an empty folder, so the file
  // goes first.
  unlink(path.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace Pinorra
