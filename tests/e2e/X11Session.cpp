// Qt before Xlib: Xlib defines macros that clash with Qt's names.
#include <QImage>

#include "X11Session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace Pinorra::X11 {

namespace {

using Clock = std::chrono::steady_clock;

// Starts an X server and programs on it, then watches and drives those programs from outside, as a
// user at the screen would. VirtualScreen runs Xvfb and learns the display's name from it; that
// name goes into a Process's environment and into a Connection, so the screen comes first. Process
// starts one program, and its pid is what Connection searches the window tree for. Children are
// tied to the test twice: by a death signal from the kernel, and for a Process also by a mark in
// its environment. Opening a Connection sets Xlib's error handler for the whole process, so failed
// requests show only in what the calls return.
constexpr const char* CookieKind = "MIT-MAGIC-COOKIE-1";

// Windows come and go while a test walks them: a request on one that just went fails, and the
// call says so. Xlib's default handler would end the whole test process instead.
int IgnoreXErrors(Display*, XErrorEvent*) {
  // Xlib ignores this value. What matters is that the handler returns, so the failed call comes
  // back to its caller with an empty or zero result.
  return 0;
}

// A child of a test dies with it, so that nothing is left holding the test runner's output.
void DieWithParent() {
  // The setting survives the exec but is not inherited by what the child forks in turn; KillMarked
  // reaches those. The kernel counts the thread that forked as the parent, so a child started from
  // a short-lived thread dies when that thread ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
}

// A fork that failed gives no child: a pid of -1 must never reach kill, which would send
// the signal to every process of the user.
pid_t ForkOrThrow() {
  const pid_t pid = fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  return pid;
}

// Every child carries a mark of its own in its environment, and so does what it starts (a
// desktop's helpers, a bus's activated services), which the child's death leaves behind.
constexpr const char* MarkName = "PINORRA_TEST_CHILD";

// The pid keeps test processes running side by side apart, the counter the children of one:
// process 4711 gives 4711-1, then 4711-2.
std::string NewMark() {
  static int count = 0;
  return std::to_string(getpid()) + "-" + std::to_string(++count);
}

// The environ file holds NAME=value entries, each ended by a zero byte. The whole entry is
// compared, so that mark 4711-1 does not match a process marked 4711-12. A file that cannot be
// opened, as when the process has just gone, counts as not marked.
bool CarriesMark(const std::filesystem::path& environFile, const std::string& entry) {
  std::ifstream in(environFile, std::ios::binary);
  std::string variable;
  while (std::getline(in, variable, '\0'))
    if (variable == entry) return true;
  return false;
}

// Ends what the child left running, so that nothing outlives the test and holds the test
// runner's output open (a KDE helper waits a minute for a bus that has gone).
void KillMarked(const std::string& mark) {
  const std::string entry = std::string(MarkName) + "=" + mark;
  std::error_code error;
  // With the error code given, a /proc that cannot be opened yields an empty walk instead of an
  // exception.
  for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = process.path().filename().string();
    // Only names made wholly of digits are processes; others, such as self, would make stoi throw
    // below.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (CarriesMark(process.path() / "environ", entry)) kill(std::stoi(name), SIGKILL);
  }
}

// Folds both ways of ending into one number: exit(3) gives 3, a death by signal 9 gives 137. A
// status that is neither gives none.
std::optional<int> Decode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return std::nullopt;
}

}  // namespace

// Returns only once the server is ready: Xvfb writes its display number into a pipe after it has
// come up, and the constructor blocks on reading it.
VirtualScreen::VirtualScreen(int width, int height, int dpi, int display) {
  char folder[] = "/tmp/pinorra-screen-XXXXXX";
  // mkdtemp writes the final name over the X's, so the template has to be a writable array.
  // RuntimeFolder() is built from this name, which is why it is stored before the mkdir.
  if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp");
  FramebufferFolder = folder;
  if (mkdir(RuntimeFolder().c_str(), 0700) != 0) throw std::runtime_error("mkdir");
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  ServerPid = ForkOrThrow();
  if (ServerPid == 0) {
    DieWithParent();
    // Only the write end stays open in the child. It survives the exec, as pipe() sets no
    // close-on-exec flag, and its number is passed with -displayfd.
    close(pipeFds[0]);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1);
    dup2(devnull, 2);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args{"Xvfb",
                                  "-displayfd",
                                  std::to_string(pipeFds[1]),
                                  "-screen",
                                  "0",
                                  screen,
                                  "-dpi",
                                  std::to_string(dpi),
                                  "-fbdir",
                                  FramebufferFolder,
                                  "-nolisten",
                                  "tcp",
                                  "-noreset"};
    // With a number given, -displayfd still says when the server is ready.
    if (display >= 0) args.insert(args.begin() + 1, ":" + std::to_string(display));
    // argv points into the strings of args, so args must not change from here on; the insertion of
    // the display number has to come before.
    std::vector<char*> argv;
    for (std::string& arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp("Xvfb", argv.data());
    // Reached only when the exec failed. _exit skips the exit handlers and the buffered output
    // copied from the test process, which exit would run and write a second time.
    _exit(127);
  }
  // The parent has to give up its own write end: while it is open, the read below would never see
  // the end of the pipe, and a server that failed to start would hang the test.
  close(pipeFds[1]);
  std::string number;
  char c;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(pipeFds[0]);
  // Nothing arrived, so the server ended before it was ready. A constructor that throws gets no
  // destructor call, hence the explicit Stop() to reap the child and remove the folder.
  if (number.empty()) {
    Stop();
    throw std::runtime_error("Xvfb did not start (is it installed?)");
  }
  DisplayName = ":" + number;
}

VirtualScreen::~VirtualScreen() {
  Stop();
}

// May be called more than once, by a test and then by the destructor: the pid and the folder name
// are reset once dealt with. The wait comes before the removal, so the server has gone when its
// framebuffer file is deleted.
void VirtualScreen::Stop() {
  if (ServerPid > 0) {
    kill(ServerPid, SIGTERM);
    waitpid(ServerPid, nullptr, 0);
    ServerPid = -1;
  }
  if (!FramebufferFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(FramebufferFolder, ignored);
    FramebufferFolder.clear();
  }
}

namespace {

// The bytes 00 00 00 64 (hex) give 100. The cast keeps a byte above 0x7F from being sign-extended
// over the higher bits. The caller makes sure that four bytes lie at the offset.
std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

// Xvfb keeps its screen as an XWD dump: a big-endian header, the colour map, then the rows.
std::vector<std::uint32_t> VirtualScreen::Screenshot(int& width, int& height) const {
  // Opened at its end, so that tellg gives the size. A file that did not open gives -1, which
  // becomes 0 and fails the length check below.
  std::ifstream in(FramebufferFolder + "/Xvfb_screen0", std::ios::binary | std::ios::ate);
  std::string file(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(file.data(), static_cast<std::streamsize>(file.size()));
  if (file.size() < 100) throw std::runtime_error("no framebuffer file");
  const std::uint32_t headerSize = BigEndian32(file, 0);
  width = static_cast<int>(BigEndian32(file, 16));
  height = static_cast<int>(BigEndian32(file, 20));
  // The header itself is big-endian whatever this field says; it gives the byte order of the
  // pixels alone, 0 being least significant first.
  const bool leastFirst = BigEndian32(file, 28) == 0;
  const std::uint32_t bitsPerPixel = BigEndian32(file, 44);
  const std::uint32_t bytesPerLine = BigEndian32(file, 48);
  const std::uint32_t colours = BigEndian32(file, 76);
  // A colour map entry takes 12 bytes. A header of 160 bytes with 256 colours puts the first row
  // at 160 + 3072 = 3232.
  const std::size_t start = headerSize + std::size_t{colours} * 12;
  if (bitsPerPixel != 32 || file.size() < start + std::size_t{bytesPerLine} * height)
    throw std::runtime_error("unexpected framebuffer layout");
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Rows are stepped by the header's bytes per line, not by width * 4, since a row may be
      // padded at its end.
      const std::size_t at = start + std::size_t{bytesPerLine} * y + std::size_t{4} * x;
      std::uint32_t value = BigEndian32(file, at);
      // A pixel 0x112233 stored least byte first lies as 33 22 11 00, is read as 0x33221100 and
      // swapped to 0x00112233; the next line then sets the top byte to FF.
      if (leastFirst) value = __builtin_bswap32(value);
      pixels[static_cast<std::size_t>(y) * width + x] = 0xFF000000u | (value & 0xFFFFFF);
    }
  return pixels;
}

// A program that cannot be executed raises no exception here: the child ends with 127, which
// Wait() returns and State() words as "ended with 127".
Process::Process(const std::string& path, const std::map<std::string, std::string>& environment,
                 const std::string& stderrFile, const std::vector<std::string>& arguments)
    : StderrFile(stderrFile), Mark(NewMark()) {
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ChildPid = ForkOrThrow();
  if (ChildPid == 0) {
    DieWithParent();
    for (const auto& [name, value] : environment) {
      // The child inherits the test's environment and the map changes it: an empty value removes
      // the variable rather than setting it to nothing.
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // Set after the map, so that no entry there can replace the mark KillMarked looks for.
    setenv(MarkName, Mark.c_str(), 1);
    // Its standard output goes to its log too: what it starts must not hold the runner's.
    if (!stderrFile.empty()) {
      // Truncated at each start, so Said() never returns the output of an earlier program that
      // used the same file.
      int fd = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
    }
    // The path is taken as it stands, without the search through PATH that the Xvfb start uses.
    execv(path.c_str(), argv.data());
    _exit(127);
  }
}

// The marked processes are ended last, and also when the child ended by itself long ago, since its
// helpers may still run.
Process::~Process() {
  if (ChildPid > 0 && Running()) {
    kill(ChildPid, SIGKILL);
    Wait(std::chrono::milliseconds(2000));
  }
  if (ChildPid > 0) KillMarked(Mark);
}

// Polls every 10 ms, since waitpid has no timeout. It looks at least once, so a timeout of zero
// asks for the present state; a child still running costs one sleep even then.
std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
  // A child can be reaped only once, and its pid may then be reused, so the first status is kept
  // and answers later calls.
  if (ExitStatus) return ExitStatus;
  const auto until = Clock::now() + timeout;
  do {
    int status = 0;
    if (waitpid(ChildPid, &status, WNOHANG) == ChildPid) {
      ExitStatus = Decode(status);
      return ExitStatus;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (Clock::now() < until);
  return std::nullopt;
}

bool Process::Running() {
  return !Wait(std::chrono::milliseconds(0));
}

void Process::Signal(int signal) {
  // Running() reaps a child that has ended, so the signal never goes to a pid the system may have
  // given to another process.
  if (ChildPid > 0 && Running()) kill(ChildPid, signal);
}

std::string Process::State() {
  const std::optional<int> status = Wait(std::chrono::milliseconds(0));
  if (!status) return "runs";
  if (*status > 128) return "killed by signal " + std::to_string(*status - 128);
  return "ended with " + std::to_string(*status);
}

// Reads the log afresh at each call. It holds standard output too, as both descriptors lead to the
// same file.
std::string Process::Said() const {
  if (StderrFile.empty()) return {};
  std::ifstream in(StderrFile);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// The first MIT-MAGIC-COOKIE-1 in an xauthority file, what XWayland writes for its clients.
// Each entry: a family, then an address, a display number, a kind and the cookie, each as a
// big-endian 16-bit length and its bytes.
std::optional<std::string> CookieIn(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // Reads one length and its bytes: a length of 00 12 (hex) means 18 bytes, as the cookie kind's
  // name has. An empty field is valid; false means that the file ended early.
  auto field = [&in](std::string& value) {
    unsigned char length[2];
    if (!in.read(reinterpret_cast<char*>(length), 2)) return false;
    value.assign(std::size_t{length[0]} << 8 | length[1], '\0');
    return static_cast<bool>(in.read(value.data(), static_cast<std::streamsize>(value.size())));
  };
  for (;;) {
    char family[2];
    std::string address, number, kind, cookie;
    // The fields have no tags, so each must be read in turn to reach the next. The end of the
    // file, or an entry cut short, ends the search. Address and display number are not compared.
    if (!in.read(family, 2) || !field(address) || !field(number) || !field(kind) || !field(cookie))
      return std::nullopt;
    if (kind == CookieKind) return cookie;
  }
}

}  // namespace

Connection::Connection(const std::string& display, const std::string& xauthority) {
  // Handed to Xlib for this one opening, rather than through the test's environment, which
  // every later program of the test would inherit.
  std::optional<std::string> cookie;
  if (!xauthority.empty()) {
    cookie = CookieIn(xauthority);
    if (!cookie) throw std::runtime_error("no cookie in " + xauthority);
    XSetAuthorization(const_cast<char*>(CookieKind), static_cast<int>(std::strlen(CookieKind)),
                      cookie->data(), static_cast<int>(cookie->size()));
  }
  Dpy = XOpenDisplay(display.c_str());
  // The authorization holds for the whole process, so it is taken back at once, and before the
  // throw below, lest a later opening present this cookie to another server.
  if (cookie) XSetAuthorization(nullptr, 0, nullptr, 0);
  if (!Dpy) throw std::runtime_error("cannot open display " + display);
  XSetErrorHandler(IgnoreXErrors);
}

Connection::~Connection() {
  if (Dpy) XCloseDisplay(Dpy);
}

unsigned long Connection::Root() const {
  return DefaultRootWindow(Dpy);
}

// Walks the tree from the root with a stack of windows still to search. A window that carries a
// pid is never searched further, whoever owns it, so the child windows inside a program's own
// window are not listed.
std::vector<WindowInfo> Connection::WindowsOf(pid_t pid) {
  std::vector<WindowInfo> found;
  const Window root = DefaultRootWindow(Dpy);
  // A window manager puts each top-level window into a frame of its own, which carries no
  // _NET_WM_PID: those are searched too, as deep as they go.
  std::vector<Window> search{root};
  while (!search.empty()) {
    const Window parent = search.back();
    search.pop_back();
    Window rootReturn = 0, parentReturn = 0, *children = nullptr;
    unsigned int count = 0;
    // Zero means that the window went away after it was put on the stack.
    if (!XQueryTree(Dpy, parent, &rootReturn, &parentReturn, &children, &count)) continue;
    for (unsigned int i = 0; i < count; ++i) {
      const std::vector<unsigned long> owner = Property(children[i], "_NET_WM_PID");
      if (owner.empty()) {
        search.push_back(children[i]);
        continue;
      }
      if (static_cast<pid_t>(owner[0]) != pid) continue;
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(Dpy, children[i], &attributes)) continue;
      if (attributes.width <= 1 && attributes.height <= 1) continue;  // Qt's helper windows
      WindowInfo info;
      info.Id = children[i];
      char* name = nullptr;
      if (XFetchName(Dpy, children[i], &name) && name) {
        info.Title = name;
        XFree(name);
      }
      Window child = 0;
      // The attributes give a position relative to the parent, which may be a frame. Translating
      // the window's own corner gives the place on the screen: at 4,24 in a frame at 100,50 it is
      // 104,74.
      XTranslateCoordinates(Dpy, children[i], root, 0, 0, &info.X, &info.Y, &child);
      info.Width = attributes.width;
      info.Height = attributes.height;
      // IsViewable needs every ancestor to be mapped too; a mapped window in an unmapped frame
      // does not count.
      info.Viewable = attributes.map_state == IsViewable;
      found.push_back(info);
    }
    if (children) XFree(children);
  }
  return found;
}

std::vector<WindowInfo> Connection::ViewableWindowsOf(pid_t pid) {
  std::vector<WindowInfo> viewable;
  for (const WindowInfo& w : WindowsOf(pid))
    if (w.Viewable) viewable.push_back(w);
  return viewable;
}

// The count must match exactly, so more windows than asked for keep it waiting as well. On a
// timeout the last list found is returned, and the caller has to check its size.
std::vector<WindowInfo> Connection::WaitForViewable(pid_t pid, std::size_t count,
                                                    std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  std::vector<WindowInfo> viewable;
  do {
    viewable = ViewableWindowsOf(pid);
    if (viewable.size() == count) return viewable;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < until);
  return viewable;
}

std::optional<std::vector<Rectangle>> Connection::Shape(unsigned long window) {
  int boundingShaped = 0, clipShaped = 0, xb, yb, xc, yc;
  unsigned int wb, hb, wc, hc;
  XShapeQueryExtents(Dpy, window, &boundingShaped, &xb, &yb, &wb, &hb, &clipShaped, &xc, &yc, &wc,
                     &hc);
  // The flag starts at 0, so a request that failed, as on a window that has gone, reads as not
  // shaped.
  if (!boundingShaped) return std::nullopt;
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(Dpy, window, ShapeBounding, &count, &ordering);
  std::vector<Rectangle> shape;
  for (int i = 0; i < count; ++i)
    shape.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
  if (rects) XFree(rects);
  return shape;
}

std::vector<unsigned long> Connection::Property(unsigned long window, const std::string& name) {
  std::vector<unsigned long> values;
  Atom type;
  int format;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // Asked for in pieces: an icon's property holds hundreds of thousands of items.
  for (long offset = 0;; offset += static_cast<long>(items)) {
    data = nullptr;
    // Offset and length count 32-bit units, not bytes. A property of 150000 items takes three
    // rounds: 65536, 65536 and 18928.
    if (XGetWindowProperty(Dpy, window, XInternAtom(Dpy, name.c_str(), False), offset, 65536, False,
                           AnyPropertyType, &type, &format, &items, &after, &data) != Success ||
        !data)
      break;
    if (format == 32) {
      // Xlib hands 32-bit items over as longs.
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      values.insert(values.end(), longs, longs + items);
    }
    XFree(data);
    // A round without items would leave the offset where it is and repeat forever, so it ends the
    // loop as well.
    if (format != 32 || after == 0 || items == 0) break;
  }
  return values;
}

std::string Connection::AtomName(unsigned long atom) {
  char* name = XGetAtomName(Dpy, atom);
  if (!name) return {};
  std::string text = name;
  XFree(name);
  return text;
}

std::vector<std::string> Connection::NetWmState(unsigned long window) {
  std::vector<std::string> names;
  for (unsigned long atom : Property(window, "_NET_WM_STATE"))
    names.push_back(AtomName(atom));
  return names;
}

void Connection::MovePointer(int x, int y) {
  // Screen -1 stands for the one the pointer is on. The XSync after it makes sure the server has
  // handled the motion before the call returns.
  XTestFakeMotionEvent(Dpy, -1, x, y, CurrentTime);
  XSync(Dpy, False);
}

void Connection::Click(int x, int y) {
  MovePointer(x, y);
  // The pauses let the program take in the pointer's arrival before the press, and the press
  // before the release.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  XTestFakeButtonEvent(Dpy, 1, True, CurrentTime);
  XSync(Dpy, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  XTestFakeButtonEvent(Dpy, 1, False, CurrentTime);
  XSync(Dpy, False);
}

bool Connection::ClickReachesRoot(int x, int y, std::chrono::milliseconds timeout) {
  const Window root = DefaultRootWindow(Dpy);
  // Selected before the click, as the server reports a press only to clients that have already
  // asked for it.
  XSelectInput(Dpy, root, ButtonPressMask);
  Click(x, y);
  bool reached = false;
  const auto until = Clock::now() + timeout;
  while (!reached && Clock::now() < until) {
    XEvent event;
    if (XCheckTypedWindowEvent(Dpy, root, ButtonPress, &event)) {
      // A press that no window under the pointer takes travels up to the root too, but then names
      // the root's child it came through. Only None means that the pointer was on the bare root.
      reached = event.xbutton.subwindow == None;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  XSelectInput(Dpy, root, NoEventMask);
  XSync(Dpy, False);
  return reached;
}

std::vector<std::uint32_t> Connection::WindowPixels(unsigned long window, int width, int height) {
  XImage* image = XGetImage(Dpy, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // The request fails if the window is not viewable or the area reaches beyond it; with the errors
  // ignored that shows as a null image, and the caller gets an empty list.
  if (!image) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * width + x] =
          0xFF000000u | static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

void Connection::SetXftDpi(int dpi) {
  const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
  // Replaces the whole resource property, so any other resources set on this screen are gone
  // afterwards. For 144 the text is "Xft.dpi:", a tab, 144 and a newline.
  XChangeProperty(Dpy, DefaultRootWindow(Dpy), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XSync(Dpy, False);
}

bool SavePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int width,
             int height) {
  // QImage uses the pixels in place without copying, so the vector must hold width * height values
  // and outlive the image. Format_RGB32 fits the 0xFFRRGGBB layout of Screenshot() and
  // WindowPixels().
  QImage image(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 4,
               QImage::Format_RGB32);
  return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace Pinorra::X11
