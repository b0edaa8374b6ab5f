// Built into the sanitized programs only. Qt's platform loads D-Bus and fontconfig, which
// keep caches to the end of the program and drop the last pointer to them as it ends: not
// leaks of ours, and left out of the leak check. The program's own allocations are all
// checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n";
}

// Which suppressions were used is no news: the check speaks only of a leak.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
