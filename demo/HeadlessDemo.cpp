// Runs Pinorra on a virtual X server for some seconds, saves a screenshot and says where.
// It needs what the program needs and Xvfb, nothing of the tests: the screen is read from
// the server's framebuffer file and written out with Qt's image writer.
#include <QImage>
#include <QString>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int ScreenWidth = 1024;      // the virtual screen, in pixels
constexpr int ScreenHeight = 768;      //
constexpr int DefaultSeconds = 25;     // long enough for the snow, which starts at 21 s
constexpr int XwdHeaderMinimum = 100;  // an XWD header's fixed fields, in bytes

// Children end with the demo, so that no server or tree outlives it.
pid_t Start(const std::vector<std::string>& args, bool quiet) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (quiet) {
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1);
    dup2(devnull, 2);
  }
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Xvfb keeps its screen as an XWD dump: a big-endian header, the colour map, then the rows.
// Read from there, the screenshot is what a monitor would show.
QImage ReadFramebuffer(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (dump.size() < XwdHeaderMinimum) return {};
  const std::uint32_t headerSize = BigEndian32(dump, 0);
  const int width = static_cast<int>(BigEndian32(dump, 16));
  const int height = static_cast<int>(BigEndian32(dump, 20));
  const bool leastFirst = BigEndian32(dump, 28) == 0;
  const std::uint32_t bitsPerPixel = BigEndian32(dump, 44);
  const std::size_t bytesPerLine = BigEndian32(dump, 48);
  const std::size_t start = headerSize + std::size_t{BigEndian32(dump, 76)} * 12;
  if (bitsPerPixel != 32 || dump.size() < start + bytesPerLine * height) return {};
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      std::uint32_t value = BigEndian32(dump, start + bytesPerLine * y + std::size_t{4} * x);
      if (leastFirst) value = __builtin_bswap32(value);
      row[x] = 0xFF000000u | (value & 0xFFFFFFu);
    }
  }
  return image;
}

// The server draws the pointer into its framebuffer: it goes to the corner, off the tree.
void PointerToCorner(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  if (!xcb_connection_has_error(connection)) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0, 0, 0);
    // A round trip: the warp has been carried out once its answer is in.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
  xcb_disconnect(connection);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PROGRAM SCREENSHOT.png [SECONDS]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 3 ? std::atoi(argv[3]) : DefaultSeconds;
  char folder[] = "/tmp/pinorra-demo-XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("mkdtemp");
    return 1;
  }
  int ready[2];
  if (pipe(ready) != 0) {
    std::perror("pipe");
    return 1;
  }
  const std::string screen =
      std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24";
  const pid_t server = Start({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                              screen, "-fbdir", folder, "-nolisten", "tcp", "-noreset"},
                             true);
  close(ready[1]);
  std::string number;
  char c;
  while (read(ready[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(ready[0]);
  int status = 1;
  if (number.empty()) {
    std::fprintf(stderr, "Xvfb did not start (Debian: xvfb)\n");
  } else {
    const std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    const pid_t program = Start({argv[1]}, false);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    if (waitpid(program, nullptr, WNOHANG) != 0) {
      std::fprintf(stderr, "Pinorra ended early\n");
    } else {
      PointerToCorner(display);
      const QImage shot = ReadFramebuffer(std::string(folder) + "/Xvfb_screen0");
      if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "could not write %s\n", argv[2]);
      } else {
        std::printf("Pinorra ran for %d s on a virtual screen; screenshot saved to %s\n", seconds,
                    argv[2]);
        status = 0;
      }
      Stop(program);
    }
  }
  Stop(server);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}
