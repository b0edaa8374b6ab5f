#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Pinorra {

// The single-instance rule on an X server: the copy that runs owns a selection named for the
// program and the user, held by a window of its own that names the program. The server
// drops the selection when the holder's connection goes, however it ends, and a server
// started afresh on the same display number has none: what a copy finds there is the truth
// of that server, whatever the display's spelling or the lock folders say.
enum class ServerClaim {
  Claimed,        // this copy holds it now
  HeldByACopy,    // the owner's window names the program
  HeldByAnother,  // a client that does not say it is a copy
  Unavailable,    // off X, or where the server refuses the grab
};

struct ServerClaimFound {
  ServerClaim What;
  std::uint32_t Owner;  // the owner's window, when another holds it
};

// Claims the selection unless another client owns it. The look and the claim happen under
// a server grab, so that of copies starting together exactly one wins. Once claimed, the
// copy takes it back whenever another client takes it away, and answers a later start's
// request by running bringBack from Qt's event loop.
ServerClaimFound ClaimX11Selection(const std::string& program, std::function<void()> bringBack);

}  // namespace Pinorra
