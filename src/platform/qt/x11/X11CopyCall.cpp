/*
 * Sends the selection's owner a client message and waits for the matching one in return. A
 * throwaway window gives the owner an address to answer to, and a token ties the answer to this
 * request. The filter that catches the answer is in place before the request leaves, and the
 * nested event loop ends on the answer or on the timer, whichever comes first.
 */
#include "X11CopyCall.h"

#include <unistd.h>
#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>

#include "X11CopyNames.h"

namespace Pinorra {

namespace {

// A copy answers from its event loop, which a drawing loop runs every millisecond or so; a
// loaded machine may keep it from running for a few seconds.
constexpr int AnswerWaitMs = 5000;

class AnswerWatch : public QAbstractNativeEventFilter {
 public:
  AnswerWatch(const X11CopyNames& names, xcb_window_t caller, xcb_window_t owner, uint32_t token)
      : Names(names), Caller(caller), Owner(owner), Token(token) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    QTimer::singleShot(AnswerWaitMs, &Loop, &QEventLoop::quit);
  }
  ~AnswerWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

  bool Wait() {
    // A quit before exec is lost, so an answer already in must skip the loop.
    if (!Answered) Loop.exec();
    return Answered;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
    const auto* answer = static_cast<const xcb_client_message_event_t*>(message);
    if (answer->window != Caller || answer->type != Names.BringBack || answer->format != 32)
      return false;
    if (answer->data.data32[0] == Owner && answer->data.data32[1] == Token) {
      Answered = true;
      Loop.quit();
    }
    // A wrong owner or token is consumed too, but does not end the wait.
    return true;
  }

 private:
  X11CopyNames Names;
  xcb_window_t Caller;
  xcb_window_t Owner;
  uint32_t Token;
  QEventLoop Loop;
  bool Answered = false;
};

// Tells this request's answer from any other that a client might send the window.
uint32_t NewToken() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  // The process id goes into the upper half: 0x1234 becomes 0x12340000, so two starts that read
  // the same clock tick still differ if the low 16 bits of their ids do.
  return static_cast<uint32_t>(now) ^ (static_cast<uint32_t>(getpid()) << 16);
}

}  // namespace

CopyAnswer AskX11CopyToBringBack(const std::string& program, std::uint32_t owner) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  const auto names = c ? X11CopyNamesOf(c, program) : std::nullopt;
  if (!names) return CopyAnswer::Silent;
  const xcb_window_t caller = NewX11CopyWindow(c);
  const uint32_t token = NewToken();
  AnswerWatch watch(*names, caller, owner, token);

  xcb_client_message_event_t call{};
  call.response_type = XCB_CLIENT_MESSAGE;
  call.format = 32;
  call.window = owner;
  call.type = names->BringBack;
  call.data.data32[0] = caller;
  call.data.data32[1] = token;
  CopyAnswer answer = CopyAnswer::Silent;
  // With an empty event mask the server delivers to the client that created the window, so the
  // copy need not select for the event. The check waits for the server's verdict: a bad window
  // error means the owner is gone.
  if (xcb_generic_error_t* error =
          xcb_request_check(c, xcb_send_event_checked(c, 0, owner, XCB_EVENT_MASK_NO_EVENT,
                                                      reinterpret_cast<const char*>(&call)))) {
    answer = error->error_code == XCB_WINDOW ? CopyAnswer::Gone : CopyAnswer::Silent;
    std::free(error);
  } else if (watch.Wait()) {
    answer = CopyAnswer::Answered;
  }
  xcb_destroy_window(c, caller);
  xcb_flush(c);
  return answer;
}

}  // namespace Pinorra
