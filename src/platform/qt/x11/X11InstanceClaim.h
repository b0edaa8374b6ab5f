#pragma once

#include <string>

namespace Pinorra {

// The single-instance rule on an X server: the copy that runs owns a selection named for the
// program and the user, held by a window of its own. The server drops the selection when the
// holder's connection goes, however it ends, and a server started afresh on the same display
// number has none: what a copy finds there is the truth of that server, whatever the
// display's spelling or the lock folders say.
enum class ServerClaim { Claimed, HeldByAnother, Unavailable };

// Claims the selection unless another client owns it. The look and the claim happen under
// a server grab, so that of copies starting together exactly one wins. Unavailable off X,
// or where the server refuses the grab.
ServerClaim ClaimX11Selection(const std::string& selection);

}  // namespace Pinorra
