#include "X11ClaimKeeper.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdlib>
#include <memory>

namespace Pinorra {

namespace {

// A client that takes the selection back each time it is claimed again would fight the
// copy for good: the claims go at this pace at most, so that the fight costs nothing.
constexpr int ClaimPaceMs = 100;

class ClaimKeeper : public QObject, public QAbstractNativeEventFilter {
 public:
  ClaimKeeper(xcb_connection_t* connection, const X11CopyNames& names, xcb_window_t holder,
              std::string program, std::function<void()> bringBack)
      : QObject(QCoreApplication::instance()),
        C(connection),
        Names(names),
        Holder(holder),
        Program(std::move(program)),
        BringBack(std::move(bringBack)) {
    LastClaim.start();
    WatchHolder();
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~ClaimKeeper() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
      case XCB_SELECTION_CLEAR: {
        const auto* clear = static_cast<const xcb_selection_clear_event_t*>(message);
        if (clear->owner != Holder || clear->selection != Names.Selection) return false;
        ClaimAgain();
        return true;
      }
      case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (destroyed->window != Holder) return false;
        ClaimWithANewHolder();
        return true;
      }
      case XCB_CLIENT_MESSAGE: {
        const auto* call = static_cast<const xcb_client_message_event_t*>(message);
        if (call->window != Holder || call->type != Names.BringBack || call->format != 32)
          return false;
        Answer(call->data.data32[0], call->data.data32[1]);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  void ClaimAgain() {
    if (ClaimDue) return;
    ClaimDue = true;
    const qint64 wait = ClaimPaceMs - LastClaim.elapsed();
    QTimer::singleShot(wait > 0 ? static_cast<int>(wait) : 0, this, [this] {
      ClaimDue = false;
      LastClaim.restart();
      xcb_set_selection_owner(C, Holder, Names.Selection, XCB_CURRENT_TIME);
      xcb_flush(C);
    });
  }

  void WatchHolder() {
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(C, Holder, XCB_CW_EVENT_MASK, &mask);
  }

  // A destroyed holder takes the selection with it, with no word to the copy. The copy
  // claims it again as at its start, but from a stranger too; one that started meanwhile
  // keeps it.
  void ClaimWithANewHolder() {
    Holder = NewX11Holder(C, Names, Program);
    WatchHolder();
    xcb_grab_server(C);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(C, xcb_get_selection_owner(C, Names.Selection), nullptr),
        &std::free);
    if (owner && (owner->owner == XCB_NONE ||
                  X11HolderOf(C, Names, owner->owner, Program) != X11Holder::Copy)) {
      LastClaim.restart();
      xcb_set_selection_owner(C, Holder, Names.Selection, XCB_CURRENT_TIME);
    }
    xcb_ungrab_server(C);
    xcb_flush(C);
  }

  // The answer goes first, so that the start that asked can end; the windows follow once
  // the event loop is back, wherever in the program it runs.
  void Answer(xcb_window_t caller, uint32_t token) {
    xcb_client_message_event_t answer{};
    answer.response_type = XCB_CLIENT_MESSAGE;
    answer.format = 32;
    answer.window = caller;
    answer.type = Names.BringBack;
    answer.data.data32[0] = Holder;
    answer.data.data32[1] = token;
    // A caller's window that went is no concern of ours: its error is taken here, not
    // reported by Qt.
    std::free(xcb_request_check(C, xcb_send_event_checked(C, 0, caller, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&answer))));
    if (BringBackDue) return;
    BringBackDue = true;
    QTimer::singleShot(0, this, [this] {
      BringBackDue = false;
      BringBack();
    });
  }

  xcb_connection_t* C;
  X11CopyNames Names;
  xcb_window_t Holder;
  std::string Program;
  std::function<void()> BringBack;
  QElapsedTimer LastClaim;
  bool ClaimDue = false;
  bool BringBackDue = false;
};

}  // namespace

void KeepX11Claim(xcb_connection_t* connection, const X11CopyNames& names, xcb_window_t holder,
                  const std::string& program, std::function<void()> bringBack) {
  new ClaimKeeper(connection, names, holder, program, std::move(bringBack));
}

}  // namespace Pinorra
