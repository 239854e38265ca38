#pragma once
// A desktop's own session for the logout tests: GNOME's or Xfce's session manager as the system
// ships it, headless, on an X server of the test's own with openbox as its window manager. Each
// session lives in a folder of the test's own (home, XDG and temporary folders, its own D-Bus
// session bus and a bus standing for the system's, where nothing answers), so that sessions
// running side by side share nothing, and leaves nothing in /tmp. A small launcher that the
// session starts writes the session's environment down; the test starts the programs under test
// with it, as clients of that session, and starts the logout with the desktop's own command.

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "Bureau.h"

namespace test_session {

enum class EBureau { Gnome, Xfce };

// "GNOME" or "Xfce".
const char* NomBureau(EBureau bureau);

class TBureauReel {
 public:
  // Starts that desktop's session in that folder (made if need be) and waits until it runs.
  TBureauReel(EBureau bureau, const std::string& dossier);
  // Ends whatever the session started that still runs.
  ~TBureauReel();
  TBureauReel(const TBureauReel&) = delete;
  TBureauReel& operator=(const TBureauReel&) = delete;

  // Empty once the session runs; else what failed.
  const std::string& Erreur() const { return FErreur; }
  const std::string& Affichage() const { return FX.Affichage(); }
  // What a program started in the session finds in its environment: the display, the session
  // manager's address and the cookie that opens it, the session's bus.
  std::map<std::string, std::string> Environnement() const;

  // Starts a logout with no prompt, as the desktop's logout command does; true when the manager
  // took the request.
  bool Deconnecte();
  // GNOME: an inhibitor of logouts, as an application holds one (gnome-session-inhibit), in
  // force once this returns true; LeveInhibition ends it, and a held logout then goes on.
  bool Inhibe();
  bool LeveInhibition();
  // The session manager has exited (within the time): the session is over.
  bool Termine(std::chrono::milliseconds delai);
  // Where the session's own messages go, for a failure's diagnosis.
  std::string Journal() const { return FDossier + "/session.log"; }

 private:
  std::string Prepare();
  std::string DemarreBusSysteme();
  std::string AttendsLeLanceur();
  std::string AttendsLeGestionnaire();
  std::map<std::string, std::string> VariablesDeSession() const;

  EBureau FBureau;
  std::string FDossier;
  std::string FErreur;
  TServeurX FX;
  std::unique_ptr<TProcessus> FBusSysteme;
  std::string FAdresseBusSysteme;
  std::unique_ptr<TProcessus> FSession;
  std::unique_ptr<TProcessus> FInhibiteur;
  std::map<std::string, std::string> FLance;  // the launcher's environment
};

}  // namespace test_session
