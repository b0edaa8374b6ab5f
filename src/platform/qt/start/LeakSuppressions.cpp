// Built into the sanitized programs only. Qt's platform loads D-Bus and fontconfig, which
// keep caches to the end of the program and drop the last pointer to them as it ends: not
// leaks of ours, and left out of the leak check.
//
// libwayland (1.21, Debian 12) loses an object destroyed while an event that names it waits
// in a queue: the event holds a reference, and handling or dropping the event clears the
// name before it lets the reference go. A window hidden just as the compositor gives it the
// keyboard or the pointer (as KWin does when it shows one) so leaves its surface, 80 bytes,
// behind. The check cannot see past libwayland, which keeps no frame pointers, to tell that
// from other of its objects, and leaves all of them out; the program's own use of
// libwayland is checked with whole stacks by the Wayland hide test. The program's own
// allocations are all checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n"
         "leak:libwayland-client.so\n";
}

// Which suppressions were used is no news: the check speaks only of a leak.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
