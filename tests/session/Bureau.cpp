#include "Bureau.h"

#include <X11/Xlib.h>
#include <poll.h>

namespace test_session {

bool FermeFenetre(const std::string& affichage, const std::string& fenetre) {
  Display* x = XOpenDisplay(affichage.c_str());
  if (!x) return false;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = std::stoul(fenetre);
  message.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  const bool envoye = XSendEvent(x, message.xclient.window, False, NoEventMask, &message) != 0;
  XSync(x, False);
  XCloseDisplay(x);
  return envoye;
}

namespace {

// One _NET_WM_PING to that window, as window managers send it, and its reply (within the time):
// the program answers it while it reads its X events, in order.
bool Ping(Display* x, Window fenetre, long numero, std::chrono::steady_clock::time_point fin) {
  const Window racine = DefaultRootWindow(x);
  const Atom protocoles = XInternAtom(x, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(x, "_NET_WM_PING", False);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = fenetre;
  message.xclient.message_type = protocoles;
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(ping);
  message.xclient.data.l[1] = numero;
  message.xclient.data.l[2] = static_cast<long>(fenetre);
  if (XSendEvent(x, fenetre, False, NoEventMask, &message) == 0) return false;
  XFlush(x);
  while (std::chrono::steady_clock::now() < fin) {
    while (XPending(x) > 0) {
      XEvent e;
      XNextEvent(x, &e);
      if (e.type == ClientMessage && e.xclient.window == racine && e.xclient.message_type == protocoles &&
          static_cast<Atom>(e.xclient.data.l[0]) == ping && e.xclient.data.l[1] == numero &&
          static_cast<Window>(e.xclient.data.l[2]) == fenetre)
        return true;
    }
    pollfd p{ConnectionNumber(x), POLLIN, 0};
    ::poll(&p, 1, 50);
  }
  return false;
}

}  // namespace

bool AttendsTraitement(const std::string& affichage, const std::string& fenetre, std::chrono::milliseconds delai) {
  const auto fin = std::chrono::steady_clock::now() + delai;
  Display* x = XOpenDisplay(affichage.c_str());
  if (!x) return false;
  // The reply goes to the root window, to whoever listens to its children's or its own changes.
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask | StructureNotifyMask);
  const Window id = std::stoul(fenetre);
  // Qt reads the X events first, and hands the keys and clicks on to the widgets afterwards, in
  // the same round of its event loop: once a second ping is answered, that round is over.
  const bool ok = Ping(x, id, 1, fin) && Ping(x, id, 2, fin);
  XCloseDisplay(x);
  return ok;
}

}  // namespace test_session
