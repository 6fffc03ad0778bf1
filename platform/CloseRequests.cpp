// The close requests of blocked windows on X11, read from the native events before Qt drops
// them, and the atom lookup through the application's X connection.
#include "platform/CloseRequests.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>

namespace {
// X11 sets this top bit in the response type of events made with SendEvent. A sent client message
// arrives as 33 + 128 = 161, and masking the bit gives 33 again.
constexpr uint8_t kSentEventBit = 0x80;
constexpr uint8_t kLongFormat = 32;

std::function<TCloseAtoms()>& AtomLookup() {
  static std::function<TCloseAtoms()> lookup;
  return lookup;
}

TCloseAtoms ConnectionAtoms() {
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return {};
  const auto intern = [connection](const char* name) {
    return xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  };
  // Both requests go out before the first reply is awaited, so the two atoms cost one round trip.
  const xcb_intern_atom_cookie_t cookies[] = {intern("WM_PROTOCOLS"), intern("WM_DELETE_WINDOW")};
  uint32_t atoms[2] = {};
  for (int i = 0; i < 2; ++i) {
    // xcb hands over replies allocated with malloc, hence std::free. A failed request gives null
    // and leaves its atom at 0.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookies[i], nullptr), &std::free);
    if (reply) atoms[i] = reply->atom;
  }
  // One atom without the other is useless for matching, so the result is both or none.
  if (atoms[0] == 0 || atoms[1] == 0) return {};
  return {atoms[0], atoms[1]};
}
}  // namespace

TCloseAtoms CloseAtoms() { return AtomLookup() ? AtomLookup()() : ConnectionAtoms(); }

void SetCloseAtomLookup(std::function<TCloseAtoms()> lookup) { AtomLookup() = std::move(lookup); }

// Holds the window by reference, so the window must outlive the filter. The atoms are those found
// at construction; a lookup set later does not reach an existing filter.
class TBlockedCloseRequests::TFilter : public QAbstractNativeEventFilter {
 public:
  TFilter(const QWidget& window, std::function<void()> onBlockedClose, TCloseAtoms atoms)
      : window_(window), onBlockedClose_(std::move(onBlockedClose)), atoms_(atoms) {}

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    // An exception from the callback must not travel through Qt's event dispatch, so it ends here.
    try {
      if (eventType == "xcb_generic_event_t" && message &&
          BlockedCloseRequest(*static_cast<const xcb_generic_event_t*>(message))) {
        onBlockedClose_();
      }
    } catch (...) {
    }
    return false;  // Qt goes on with the event as before
  }

 private:
  bool BlockedCloseRequest(const xcb_generic_event_t& event) const {
    if ((event.response_type & ~kSentEventBit) != XCB_CLIENT_MESSAGE) return false;
    const auto& client = reinterpret_cast<const xcb_client_message_event_t&>(event);
    // The format is tested first because data32 is meaningful only for 32-bit data.
    if (client.format != kLongFormat || client.type != atoms_.Protocols ||
        client.data.data32[0] != atoms_.DeleteWindow) {
      return false;
    }
    // internalWinId, unlike winId, does not create a native window; 0 means there is none yet, so
    // no message can be meant for it.
    const WId id = window_.internalWinId();
    return id != 0 && client.window == id && Blocked();
  }

  // Qt blocks every window but the modal one while a modal window is up.
  bool Blocked() const {
    const QWindow* modal = QGuiApplication::modalWindow();
    return modal && modal != window_.windowHandle();
  }

  const QWidget& window_;
  std::function<void()> onBlockedClose_;
  TCloseAtoms atoms_;
};

TBlockedCloseRequests::TBlockedCloseRequests(const QWidget& window, std::function<void()> onBlockedClose) {
  const TCloseAtoms atoms = CloseAtoms();
  // filter_ stays empty here, and the destructor then has nothing to remove.
  if (atoms.Protocols == 0 || atoms.DeleteWindow == 0 || !QCoreApplication::instance()) return;
  filter_ = std::make_unique<TFilter>(window, std::move(onBlockedClose), atoms);
  QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

TBlockedCloseRequests::~TBlockedCloseRequests() {
  // The application may already be gone. While it exists, the filter is taken out before filter_
  // frees it.
  if (filter_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
}
