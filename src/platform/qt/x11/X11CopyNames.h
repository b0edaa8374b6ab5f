#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>

namespace Pinorra {

// The names by which the copies of a program meet on an X server.
struct X11CopyNames {
  xcb_atom_t Selection;  // _<program>_U<uid>: owned by the copy that runs
  xcb_atom_t Copy;       // _<program>_COPY: the program's name, on the owner's window
  xcb_atom_t BringBack;  // _<program>_BRING_BACK: a later start's request, and its answer
};

// The names for this user, in one round trip; none where the server would not give them.
std::optional<X11CopyNames> X11CopyNamesOf(xcb_connection_t* connection,
                                           const std::string& program);

// The window that the selection's holder was made for: the copy's claim, its calls and its
// answers go through it. Input only and never shown, it lives as long as the connection.
xcb_window_t NewX11CopyWindow(xcb_connection_t* connection);
// A copy window that names the program, as the selection's holder does from before its
// claim: a start that finds it the owner finds the name too.
xcb_window_t NewX11Holder(xcb_connection_t* connection, const X11CopyNames& names,
                          const std::string& program);

enum class X11Holder { Copy, Stranger, Gone };
// Whether the selection owner's window names the program; Gone once the window is.
X11Holder X11HolderOf(xcb_connection_t* connection, const X11CopyNames& names, xcb_window_t owner,
                      const std::string& program);

}  // namespace Pinorra
