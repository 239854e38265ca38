#include "Bureau.h"

#include <X11/Xlib.h>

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

}  // namespace test_session
