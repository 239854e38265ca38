/*
 * Talks to the test's X server through Xlib. Each public function opens its own connection to the
 * given display and closes it before returning, while the helpers in the unnamed namespaces work
 * on a connection already open. Closing a window and pinging its program both send client messages
 * straight to that window. Stacking, titles and process ids are read from window-manager
 * properties on the root and client windows. TOpenbox starts openbox and polls the root window
 * until openbox names itself there.
 */
#include "Bureau.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <poll.h>

namespace test_session {

bool FermeFenetre(const std::string& affichage, const std::string& fenetre) {
  Display* x = XOpenDisplay(affichage.c_str());
  if (!x) return false;
  XEvent message{};
  message.xclient.type = ClientMessage;
  // The id is decimal text, as xdotool prints it; std::stoul throws on text that is not a number.
  message.xclient.window = std::stoul(fenetre);
  message.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  // With an empty event mask and no propagation, X delivers the event to the client that created
  // the window, whatever it selects.
  const bool envoye = XSendEvent(x, message.xclient.window, False, NoEventMask, &message) != 0;
  // XSync waits until the server has taken the request, so the message is not lost when the
  // connection closes right after.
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
  // Events other than the awaited reply are read and dropped; the deadline is shared, so a reply
  // arriving after fin counts as no reply.
  while (std::chrono::steady_clock::now() < fin) {
    while (XPending(x) > 0) {
      XEvent e;
      XNextEvent(x, &e);
      // The reply is the same message sent back to the root window, so matching the number in l[1]
      // keeps a late answer to ping 1 from passing for ping 2.
      if (e.type == ClientMessage && e.xclient.window == racine && e.xclient.message_type == protocoles &&
          static_cast<Atom>(e.xclient.data.l[0]) == ping && e.xclient.data.l[1] == numero &&
          static_cast<Window>(e.xclient.data.l[2]) == fenetre)
        return true;
    }
    // poll wakes on new data on the X socket or after 50 ms, so the deadline is checked at least
    // that often.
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

namespace {

// The 32-bit items of a root or window property; empty when it is not set.
std::vector<unsigned long> Propriete(Display* x, Window fenetre, const char* nom, Atom type) {
  Atom vrai = None;
  int format = 0;
  unsigned long nombre = 0, reste = 0;
  unsigned char* donnees = nullptr;
  std::vector<unsigned long> valeurs;
  // At most 65536 items are read, and a property of another type or format yields an empty vector;
  // Xlib hands format-32 items back as longs, which matches the unsigned long cast.
  if (XGetWindowProperty(x, fenetre, XInternAtom(x, nom, False), 0, 1 << 16, False, type, &vrai, &format, &nombre,
                         &reste, &donnees) == Success &&
      donnees && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(donnees);
    valeurs.assign(items, items + nombre);
  }
  if (donnees) XFree(donnees);
  return valeurs;
}

std::string Titre(Display* x, Window fenetre) {
  Atom vrai = None;
  int format = 0;
  unsigned long nombre = 0, reste = 0;
  unsigned char* donnees = nullptr;
  std::string titre;
  // The length is in 32-bit units, so titles longer than 4096 bytes are cut.
  if (XGetWindowProperty(x, fenetre, XInternAtom(x, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(x, "UTF8_STRING", False), &vrai, &format, &nombre, &reste, &donnees) == Success &&
      donnees && format == 8)
    titre.assign(reinterpret_cast<const char*>(donnees), nombre);
  if (donnees) XFree(donnees);
  return titre;
}

// The stacking and a window's process, on a connection already open.
std::vector<std::string> Pile(Display* x) {
  std::vector<std::string> pile;
  for (unsigned long id : Propriete(x, DefaultRootWindow(x), "_NET_CLIENT_LIST_STACKING", XA_WINDOW))
    pile.push_back(std::to_string(id));
  return pile;
}

long ProcessusDeFenetre(Display* x, const std::string& fenetre) {
  const std::vector<unsigned long> pid = Propriete(x, std::stoul(fenetre), "_NET_WM_PID", XA_CARDINAL);
  return pid.empty() ? 0 : static_cast<long>(pid.front());
}

}  // namespace

std::vector<std::string> Pile(const std::string& affichage) {
  Display* x = XOpenDisplay(affichage.c_str());
  if (!x) return {};
  std::vector<std::string> pile = Pile(x);
  XCloseDisplay(x);
  return pile;
}

long ProcessusDeFenetre(const std::string& affichage, const std::string& fenetre) {
  Display* x = XOpenDisplay(affichage.c_str());
  if (!x) return 0;
  const long pid = ProcessusDeFenetre(x, fenetre);
  XCloseDisplay(x);
  return pid;
}

std::vector<std::string> AuDessusDesQuestions(const std::string& affichage, const std::vector<std::string>& questions) {
  Display* x = XOpenDisplay(affichage.c_str());
  // One line rather than an empty list, so a test expecting nothing above the questions fails when
  // the display cannot be opened.
  if (!x) return {"no display"};
  const std::vector<std::string> pile = Pile(x);
  const auto nom = [x](const std::string& id) { return Titre(x, std::stoul(id)) + " (" + id + ")"; };
  std::vector<std::string> dessus;
  for (const std::string& question : questions) {
    // The stacking is bottom up, so only entries after the question's place lie above it.
    const auto place = std::find(pile.begin(), pile.end(), question);
    if (place == pile.end()) {
      dessus.push_back(nom(question) + " not stacked");
      continue;
    }
    const long programme = ProcessusDeFenetre(x, question);
    // For a stacking {A, Q1, B, Q2, C} with questions {Q1, Q2}, Q1 checks B, Q2 and C; Q2 is
    // skipped, and B or C is listed only if its pid differs from Q1's, two windows without
    // _NET_WM_PID both giving 0.
    for (auto au = place + 1; au != pile.end(); ++au)
      if (std::find(questions.begin(), questions.end(), *au) == questions.end() && ProcessusDeFenetre(x, *au) != programme)
        dessus.push_back(nom(*au) + " over " + nom(question));
  }
  XCloseDisplay(x);
  return dessus;
}

TOpenbox::TOpenbox(const std::string& affichage, const std::string& dossier) {
  // HOME and the XDG folders point into the test's folder, so openbox's configuration and cache
  // stay there.
  FProcessus = std::make_unique<TProcessus>(
      std::vector<std::string>{"openbox"},
      std::map<std::string, std::string>{{"DISPLAY", affichage}, {"HOME", dossier}, {"XDG_CONFIG_HOME", dossier + "/config"},
                                         {"XDG_CACHE_HOME", dossier + "/cache"}, {"TMPDIR", dossier}});
  Display* x = XOpenDisplay(affichage.c_str());
  // Without a connection, FPret stays false while openbox still runs until the object ends.
  if (!x) return;
  // It manages the display once it names itself on the root window.
  for (int essai = 0; essai < 200 && FProcessus->EnCours(); ++essai) {
    if (!Propriete(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty()) {
      FPret = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  XCloseDisplay(x);
}

}  // namespace test_session
