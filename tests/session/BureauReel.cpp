#include "BureauReel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_session {

namespace {

using namespace std::chrono_literals;

// The GNOME session the tests run: the window manager and our launcher, nothing else.
constexpr const char* NomSessionGnome = "orvaline";
constexpr const char* NomLanceur = "orvaline-lanceur";

bool Ecrit(const std::string& chemin, const std::string& texte) {
  std::ofstream sortie(chemin, std::ios::trunc);
  sortie << texte;
  return static_cast<bool>(sortie.flush());
}

// One line from that descriptor (without its end), within the time.
std::optional<std::string> LitLigne(int fd, std::chrono::milliseconds delai) {
  const auto fin = std::chrono::steady_clock::now() + delai;
  std::string ligne;
  while (std::chrono::steady_clock::now() < fin) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) != 1) continue;
    char c;
    if (::read(fd, &c, 1) != 1) return std::nullopt;
    if (c == '\n') return ligne;
    ligne += c;
  }
  return std::nullopt;
}

// The variables of an `env` listing.
std::map<std::string, std::string> Variables(const std::string& texte) {
  std::map<std::string, std::string> variables;
  std::istringstream lignes(texte);
  std::string ligne;
  while (std::getline(lignes, ligne)) {
    const auto egal = ligne.find('=');
    if (egal != std::string::npos && egal > 0) variables[ligne.substr(0, egal)] = ligne.substr(egal + 1);
  }
  return variables;
}

std::string LitTout(const std::string& chemin) {
  std::ifstream entree(chemin);
  std::ostringstream texte;
  texte << entree.rdbuf();
  return texte.str();
}

}  // namespace

const char* NomBureau(EBureau bureau) { return bureau == EBureau::Gnome ? "GNOME" : "Xfce"; }

TBureauReel::TBureauReel(EBureau bureau, const std::string& dossier) : FBureau(bureau), FDossier(dossier) {
  if (FX.Affichage().empty()) {
    FErreur = "Xvfb did not start";
    return;
  }
  FErreur = Prepare();
  if (FErreur.empty()) FErreur = DemarreBusSysteme();
  if (!FErreur.empty()) return;
  // The manager under dbus-run-session (its own session bus, ended with it), in a process group
  // of its own so that everything it started goes with it; its messages in the journal.
  std::vector<std::string> ligne{"sh", "-c", "exec \"$@\" >>\"$0\" 2>&1", Journal(), "dbus-run-session",
                                 "--dbus-daemon=" + FDossier + "/bus-session", "--"};
  if (FBureau == EBureau::Gnome) {
    ligne.insert(ligne.end(), {"gnome-session", "--builtin", std::string("--session=") + NomSessionGnome,
                               "--disable-acceleration-check", "--autostart=" + FDossier + "/autostart"});
  } else {
    ligne.insert(ligne.end(), {"xfce4-session", "--disable-tcp"});
  }
  FSession = std::make_unique<TProcessus>(ligne, VariablesDeSession(), -1, true);
  if (!FSession->Lance()) {
    FErreur = "dbus-run-session did not start";
    return;
  }
  FErreur = AttendsLeLanceur();
  if (FErreur.empty()) FErreur = AttendsLeGestionnaire();
  if (!FErreur.empty()) FErreur += " (see " + Journal() + ")";
}

TBureauReel::~TBureauReel() {
  FInhibiteur.reset();
  FSession.reset();
  FBusSysteme.reset();
  // The manager's ICE sockets, which its address names ("local/host:@/tmp/.ICE-unix/123,unix/
  // host:/tmp/.ICE-unix/123"): Xfce's leaves its file even when it ends by the logout, and either
  // leaves it when killed with its session.
  std::istringstream adresses(FLance["SESSION_MANAGER"]);
  std::string adresse;
  while (std::getline(adresses, adresse, ',')) {
    const auto deuxPoints = adresse.find(':');
    if (deuxPoints != std::string::npos && adresse.compare(deuxPoints + 1, 1, "/") == 0)
      ::unlink(adresse.c_str() + deuxPoints + 1);
  }
}

std::string TBureauReel::Prepare() {
  namespace fs = std::filesystem;
  std::error_code e;
  for (const char* sous : {"maison", "config/autostart", "config/xfce4/xfconf/xfce-perchannel-xml", "donnees",
                           "cache", "runtime", "tmp", "xdg", "autostart", "partage/applications",
                           "partage/gnome-session/sessions"})
    fs::create_directories(FDossier + "/" + sous, e);
  if (e) return "cannot make the session's folders in " + FDossier + ": " + e.message();
  ::chmod((FDossier + "/runtime").c_str(), 0700);

  // The launcher: writes the environment the session gives its programs, then stays (a session
  // component that ends would be restarted or mourned).
  const std::string lanceur = FDossier + "/lanceur";
  if (!Ecrit(lanceur, "#!/bin/sh\nenv > \"" + FDossier + "/environnement.tmp\" && mv \"" + FDossier +
                          "/environnement.tmp\" \"" + FDossier + "/environnement\"\nexec sleep 86400\n"))
    return "cannot write " + lanceur;
  ::chmod(lanceur.c_str(), 0755);
  // The session bus with the system's settings for one, but its socket in the session's own
  // temporary folder: in /tmp, a bus killed with its session leaves it there.
  const std::string busSession = FDossier + "/bus-session";
  if (!Ecrit(busSession, "#!/bin/sh\nexec dbus-daemon --address=\"unix:dir=" + FDossier + "/tmp\" \"$@\"\n"))
    return "cannot write " + busSession;
  ::chmod(busSession.c_str(), 0755);
  const std::string entree = std::string("[Desktop Entry]\nType=Application\nName=") + NomLanceur +
                             "\nExec=" + lanceur + "\nNoDisplay=true\n";
  bool ok = true;
  if (FBureau == EBureau::Gnome) {
    // A session of our own: openbox (its window-manager phase) and the launcher, both required.
    ok = Ecrit(FDossier + "/partage/applications/" + NomLanceur + ".desktop", entree) &&
         Ecrit(FDossier + "/partage/gnome-session/sessions/" + NomSessionGnome + ".session",
               std::string("[GNOME Session]\nName=Orvaline\nRequiredComponents=openbox;") + NomLanceur + ";\n");
  } else {
    // The failsafe session with openbox as its only client, the launcher started as the user's
    // autostart; no session saved or restored, no agents started.
    ok = Ecrit(FDossier + "/config/autostart/" + std::string(NomLanceur) + ".desktop", entree) &&
         Ecrit(FDossier + "/config/xfce4/xfconf/xfce-perchannel-xml/xfce4-session.xml",
               R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-session" version="1.0">
  <property name="general" type="empty">
    <property name="FailsafeSessionName" type="string" value="Failsafe"/>
    <property name="SaveOnExit" type="bool" value="false"/>
    <property name="AutoSave" type="bool" value="false"/>
    <property name="PromptOnLogout" type="bool" value="false"/>
  </property>
  <property name="startup" type="empty">
    <property name="ssh-agent" type="empty"><property name="enabled" type="bool" value="false"/></property>
    <property name="gpg-agent" type="empty"><property name="enabled" type="bool" value="false"/></property>
  </property>
  <property name="compat" type="empty">
    <property name="LaunchGNOME" type="bool" value="false"/>
    <property name="LaunchKDE" type="bool" value="false"/>
  </property>
  <property name="sessions" type="empty">
    <property name="Failsafe" type="empty">
      <property name="IsFailsafe" type="bool" value="true"/>
      <property name="Count" type="int" value="1"/>
      <property name="Client0_Command" type="array"><value type="string" value="openbox"/></property>
      <property name="Client0_Priority" type="int" value="15"/>
      <property name="Client0_PerScreen" type="bool" value="false"/>
    </property>
  </property>
</channel>
)");
  }
  // The bus that stands for the system's: anybody may talk, nobody answers for logind or
  // systemd, so the manager's calls there fail at once.
  ok = ok && Ecrit(FDossier + "/bus-systeme.conf",
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n  <type>system</type>\n  <listen>unix:path=" + FDossier +
                       "/bus-systeme</listen>\n"
                       "  <policy context=\"default\">\n    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
                       "    <allow send_destination=\"*\"/>\n    <allow receive_sender=\"*\"/>\n"
                       "  </policy>\n</busconfig>\n");
  return ok ? "" : "cannot write the session's files in " + FDossier;
}

std::string TBureauReel::DemarreBusSysteme() {
  int tube[2];
  if (::pipe2(tube, O_CLOEXEC) != 0) return "pipe";
  // Its address on the pipe, its messages in the journal.
  FBusSysteme = std::make_unique<TProcessus>(
      std::vector<std::string>{"sh", "-c", "exec \"$@\" 2>>\"$0\"", Journal(), "dbus-daemon",
                               "--config-file=" + FDossier + "/bus-systeme.conf", "--nofork", "--print-address=1"},
      std::map<std::string, std::string>{}, tube[1]);
  ::close(tube[1]);
  const std::optional<std::string> adresse = LitLigne(tube[0], 10s);
  ::close(tube[0]);
  if (!FBusSysteme->Lance() || !adresse || adresse->empty())
    return "dbus-daemon (the stand-in system bus) did not start";
  FAdresseBusSysteme = *adresse;
  return "";
}

std::map<std::string, std::string> TBureauReel::VariablesDeSession() const {
  const std::string d = FDossier;
  return {{"DISPLAY", FX.Affichage()},
          {"HOME", d + "/maison"},
          {"XDG_CONFIG_HOME", d + "/config"},
          {"XDG_DATA_HOME", d + "/donnees"},
          {"XDG_CACHE_HOME", d + "/cache"},
          {"XDG_RUNTIME_DIR", d + "/runtime"},
          // Xfce's manager writes there (GLib's temporary folder) the file it hands its ICE
          // cookies to iceauth with.
          {"TMPDIR", d + "/tmp"},
          {"XDG_CONFIG_DIRS", d + "/xdg"},
          {"XDG_DATA_DIRS", d + "/partage:/usr/local/share:/usr/share"},
          {"XDG_SESSION_TYPE", "x11"},
          {"DBUS_SYSTEM_BUS_ADDRESS", FAdresseBusSysteme},
          // Whatever the test runs in, the session is a new one.
          {"DBUS_SESSION_BUS_ADDRESS", ""},
          {"SESSION_MANAGER", ""},
          {"GSETTINGS_BACKEND", "memory"},
          {"NO_AT_BRIDGE", "1"}};
}

std::string TBureauReel::AttendsLeLanceur() {
  const std::string fichier = FDossier + "/environnement";
  const auto fin = std::chrono::steady_clock::now() + 30s;
  while (!std::filesystem::exists(fichier)) {
    if (!FSession->EnCours()) return std::string(NomBureau(FBureau)) + "'s session manager ended at start-up";
    if (std::chrono::steady_clock::now() >= fin) return "the session did not start its programs within 30 s";
    std::this_thread::sleep_for(50ms);
  }
  FLance = Variables(LitTout(fichier));
  if (FLance["SESSION_MANAGER"].empty()) return "the session gives its programs no SESSION_MANAGER";
  if (FLance["DBUS_SESSION_BUS_ADDRESS"].empty()) return "the session gives its programs no session bus";
  return "";
}

std::string TBureauReel::AttendsLeGestionnaire() {
  // Running, and no longer starting up: a logout is taken only then.
  std::vector<std::string> question{"dbus-send", "--session", "--print-reply"};
  std::string attendu;
  if (FBureau == EBureau::Gnome) {
    question.insert(question.end(), {"--dest=org.gnome.SessionManager", "/org/gnome/SessionManager",
                                     "org.gnome.SessionManager.IsSessionRunning"});
    attendu = "boolean true";
  } else {
    question.insert(question.end(), {"--dest=org.xfce.SessionManager", "/org/xfce/SessionManager",
                                     "org.xfce.Session.Manager.GetState"});
    attendu = "uint32 1";  // XFSM_MANAGER_IDLE
  }
  const auto fin = std::chrono::steady_clock::now() + 20s;
  std::string dernier;
  do {
    if (const auto reponse = Execute(question, Environnement())) {
      if (reponse->find(attendu) != std::string::npos) return "";
      dernier = *reponse;
    }
    std::this_thread::sleep_for(100ms);
  } while (std::chrono::steady_clock::now() < fin);
  return std::string(NomBureau(FBureau)) + "'s session manager is not running after 20 s: " + dernier;
}

std::map<std::string, std::string> TBureauReel::Environnement() const {
  std::map<std::string, std::string> e;
  for (const char* nom : {"DISPLAY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS"}) {
    const auto v = FLance.find(nom);
    e[nom] = v == FLance.end() ? "" : v->second;
  }
  // libICE's cookies: the manager wrote them where its own XDG_RUNTIME_DIR says.
  const auto cookies = FLance.find("ICEAUTHORITY");
  e["ICEAUTHORITY"] = cookies != FLance.end() ? cookies->second : FDossier + "/runtime/ICEauthority";
  return e;
}

bool TBureauReel::Deconnecte() {
  const std::vector<std::string> commande =
      FBureau == EBureau::Gnome ? std::vector<std::string>{"gnome-session-quit", "--logout", "--no-prompt"}
                                : std::vector<std::string>{"xfce4-session-logout", "--logout"};
  return Execute(commande, Environnement()).has_value();
}

bool TBureauReel::Inhibe() {
  if (FBureau != EBureau::Gnome) return false;
  FInhibiteur = std::make_unique<TProcessus>(
      std::vector<std::string>{"gnome-session-inhibit", "--inhibit", "logout", "--reason", "test", "--inhibit-only"},
      Environnement());
  const std::vector<std::string> question{"dbus-send", "--session", "--print-reply",
                                          "--dest=org.gnome.SessionManager", "/org/gnome/SessionManager",
                                          "org.gnome.SessionManager.IsInhibited", "uint32:1"};
  const auto fin = std::chrono::steady_clock::now() + 10s;
  do {
    const auto reponse = Execute(question, Environnement());
    if (reponse && reponse->find("boolean true") != std::string::npos) return true;
    std::this_thread::sleep_for(50ms);
  } while (FInhibiteur->EnCours() && std::chrono::steady_clock::now() < fin);
  return false;
}

bool TBureauReel::LeveInhibition() {
  if (!FInhibiteur || !FInhibiteur->Signale(SIGTERM)) return false;
  const bool fini = FInhibiteur->Attends(5s);
  FInhibiteur.reset();
  return fini;
}

bool TBureauReel::Termine(std::chrono::milliseconds delai) { return FSession && FSession->Attends(delai); }

}  // namespace test_session
