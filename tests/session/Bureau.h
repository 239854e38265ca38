#pragma once
// A desktop of the test's own for the logout tests: an X server (Xvfb, on the display it picks
// itself, so that tests running side by side never share one), the programs started on it as
// child processes, and xdotool to look for their windows and type into them.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test_session {

// The socket inodes of that process's descriptors.
inline std::set<std::string> Sockets(pid_t pid) {
  std::set<std::string> inodes;
  // The process may end meanwhile: nothing here throws.
  std::error_code e;
  for (std::filesystem::directory_iterator fd("/proc/" + std::to_string(pid) + "/fd", e), fin; !e && fd != fin;
       fd.increment(e)) {
    std::error_code lien;
    const std::string cible = std::filesystem::read_symlink(fd->path(), lien).string();
    if (!lien && cible.rfind("socket:[", 0) == 0) inodes.insert(cible.substr(8, cible.size() - 9));
  }
  return inodes;
}

// A child process with its own environment (the test's, with these variables set), ended with
// the object if it is still running.
class TProcessus {
 public:
  // groupe: the process leads a process group of its own, which is ended whole with the object
  // (what it started and left running included).
  TProcessus(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& variables,
             int sortie = -1, bool groupe = false)
      : FGroupe(groupe) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string ligne = *e;
      const auto egal = ligne.find('=');
      if (egal != std::string::npos) env[ligne.substr(0, egal)] = ligne.substr(egal + 1);
    }
    for (const auto& [nom, valeur] : variables) env[nom] = valeur;
    std::vector<std::string> lignes;
    for (const auto& [nom, valeur] : env) lignes.push_back(nom + "=" + valeur);
    std::vector<char*> envp, argv;
    for (std::string& l : lignes) envp.push_back(l.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (sortie >= 0) posix_spawn_file_actions_adddup2(&actions, sortie, STDOUT_FILENO);
    posix_spawnattr_t attributs;
    posix_spawnattr_init(&attributs);
    if (groupe) {
      posix_spawnattr_setflags(&attributs, POSIX_SPAWN_SETPGROUP);
      posix_spawnattr_setpgroup(&attributs, 0);
    }
    if (::posix_spawnp(&FPid, argv[0], &actions, &attributs, argv.data(), envp.data()) != 0) FPid = -1;
    posix_spawnattr_destroy(&attributs);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~TProcessus() {
    if (FPid > 0 && FGroupe) ::kill(-FPid, SIGKILL);
    if (FPid > 0 && !FFini) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, &FStatut, 0);
    }
  }
  TProcessus(const TProcessus&) = delete;
  TProcessus& operator=(const TProcessus&) = delete;

  bool Lance() const { return FPid > 0; }
  pid_t Pid() const { return FPid; }
  // True once the process has ended (within the time); its exit status is then known.
  bool Attends(std::chrono::milliseconds delai) {
    const auto fin = std::chrono::steady_clock::now() + delai;
    while (!FFini && FPid > 0) {
      if (::waitpid(FPid, &FStatut, WNOHANG) == FPid) {
        FFini = true;
        break;
      }
      if (std::chrono::steady_clock::now() >= fin) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return FFini;
  }
  bool EnCours() { return FPid > 0 && !Attends(std::chrono::milliseconds(0)); }
  // The exit code of a process that ended by itself, else -1.
  int Code() const { return FFini && WIFEXITED(FStatut) ? WEXITSTATUS(FStatut) : -1; }
  // How it ended, for a failure's message: "exit code N", "signal N", or "still running".
  std::string Fin() const {
    if (!FFini) return "still running";
    return WIFEXITED(FStatut) ? "exit code " + std::to_string(WEXITSTATUS(FStatut))
                              : "signal " + std::to_string(WTERMSIG(FStatut));
  }
  // Sends that signal to the process, while it runs.
  bool Signale(int signal) { return EnCours() && ::kill(FPid, signal) == 0; }

 private:
  bool FGroupe = false;
  pid_t FPid = -1;
  int FStatut = 0;
  bool FFini = false;
};

// A program of the suite started for a test, with those variables (its display, its session)
// and folders of the test's own: its settings file, home, temporary and runtime folders.
inline std::unique_ptr<TProcessus> LanceLogiciel(const std::string& programme, const std::vector<std::string>& arguments,
                                                 std::map<std::string, std::string> variables,
                                                 const std::string& dossier, const std::string& reglages) {
  const std::string runtime = dossier + "/runtime";
  ::mkdir(runtime.c_str(), 0700);
  std::vector<std::string> ligne{programme};
  ligne.insert(ligne.end(), arguments.begin(), arguments.end());
  variables.insert({{"QT_QPA_PLATFORM", "xcb"},
                    {"ORVALINE_REGISTRE", reglages},
                    {"TMPDIR", dossier},
                    {"HOME", dossier},
                    {"XDG_RUNTIME_DIR", runtime}});
  return std::make_unique<TProcessus>(ligne, variables);
}

// A copy of the sample questionnaire at that path; with a time per question, in seconds, in
// place of the sample's own.
inline bool CopieQuestionnaire(const std::string& chemin, std::optional<int> temps = std::nullopt) {
  std::ifstream in(ORVALINE_SOURCE_DIR "/samples/Capitales.xkqq", std::ios::binary);
  std::string contenu((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string balise = "<TEMPS>";
  const std::size_t debut = contenu.find(balise);
  const std::size_t fin = contenu.find("</TEMPS>");
  if (contenu.empty() || debut == std::string::npos || fin == std::string::npos) return false;
  if (temps) contenu.replace(debut + balise.size(), fin - debut - balise.size(), std::to_string(*temps));
  std::ofstream out(chemin, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(out << contenu);
}

// An X server of the test's own; Affichage() is its DISPLAY, empty when it could not start.
class TServeurX {
 public:
  TServeurX() {
    int tube[2];
    if (::pipe(tube) != 0) return;
    FServeur = std::make_unique<TProcessus>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(tube[1]), "-nolisten", "tcp", "-screen", "0",
                                 "1280x1024x24"},
        std::map<std::string, std::string>{});
    ::close(tube[1]);
    std::string numero;
    char c;
    while (::read(tube[0], &c, 1) == 1 && c != '\n') numero += c;
    ::close(tube[0]);
    if (!numero.empty()) FAffichage = ":" + numero;
  }
  // Ended as it expects to be, so that it removes its lock and socket in /tmp, which another
  // user's X server could not take over.
  ~TServeurX() {
    if (FServeur && FServeur->Signale(SIGTERM)) FServeur->Attends(std::chrono::seconds(10));
  }
  TServeurX(const TServeurX&) = delete;
  TServeurX& operator=(const TServeurX&) = delete;
  const std::string& Affichage() const { return FAffichage; }

 private:
  std::unique_ptr<TProcessus> FServeur;
  std::string FAffichage;
};

// Runs a command to its end (within 10 s) with those variables set; its whole output, or nothing
// when it fails.
inline std::optional<std::string> Execute(const std::vector<std::string>& ligne,
                                          const std::map<std::string, std::string>& variables) {
  int tube[2];
  if (::pipe2(tube, O_CLOEXEC) != 0) return std::nullopt;
  TProcessus commande(ligne, variables, tube[1]);
  ::close(tube[1]);
  std::string sortie;
  char tampon[256];
  ssize_t n;
  while ((n = ::read(tube[0], tampon, sizeof tampon)) > 0) sortie.append(tampon, static_cast<std::size_t>(n));
  ::close(tube[0]);
  if (!commande.Attends(std::chrono::seconds(10)) || commande.Code() != 0) return std::nullopt;
  return sortie;
}

// Runs xdotool on that display; its output (every line), or nothing when it fails.
inline std::optional<std::vector<std::string>> XdotoolLignes(const std::string& affichage,
                                                             const std::vector<std::string>& arguments) {
  std::vector<std::string> ligne{"xdotool"};
  ligne.insert(ligne.end(), arguments.begin(), arguments.end());
  const std::optional<std::string> sortie = Execute(ligne, {{"DISPLAY", affichage}});
  if (!sortie) return std::nullopt;
  std::vector<std::string> lignes;
  for (std::size_t debut = 0; debut < sortie->size();) {
    const std::size_t fin = std::min(sortie->find('\n', debut), sortie->size());
    lignes.push_back(sortie->substr(debut, fin - debut));
    debut = fin + 1;
  }
  return lignes;
}

// Its first line of output.
inline std::optional<std::string> Xdotool(const std::string& affichage, const std::vector<std::string>& arguments) {
  const auto lignes = XdotoolLignes(affichage, arguments);
  if (!lignes) return std::nullopt;
  return lignes->empty() ? std::string() : lignes->front();
}

// The ids of the visible windows of that title, none when there is none.
inline std::vector<std::string> FenetresVisibles(const std::string& affichage, const std::string& titre) {
  std::vector<std::string> ids =
      XdotoolLignes(affichage, {"search", "--onlyvisible", "--name", "^" + titre + "$"}).value_or(std::vector<std::string>{});
  std::erase(ids, std::string());
  return ids;
}

// That window, shown now, is no longer shown (within the time).
inline bool AttendsDisparition(const std::string& affichage, const std::string& titre, const std::string& id,
                               std::chrono::milliseconds delai = std::chrono::seconds(20)) {
  const auto fin = std::chrono::steady_clock::now() + delai;
  do {
    const std::vector<std::string> ids = FenetresVisibles(affichage, titre);
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < fin);
  return false;
}

// A visible window of that title other than those, once it shows (within the time).
inline std::optional<std::string> AttendsAutreFenetre(const std::string& affichage, const std::string& titre,
                                                      const std::vector<std::string>& sauf,
                                                      std::chrono::milliseconds delai = std::chrono::seconds(20)) {
  const auto fin = std::chrono::steady_clock::now() + delai;
  do {
    for (const std::string& id : FenetresVisibles(affichage, titre))
      if (std::find(sauf.begin(), sauf.end(), id) == sauf.end()) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < fin);
  return std::nullopt;
}

// The visible window whose title is that one, once it shows (within the time); its id for xdotool.
inline std::optional<std::string> AttendsFenetre(const std::string& affichage, const std::string& titre,
                                                 std::chrono::milliseconds delai = std::chrono::seconds(20)) {
  return AttendsAutreFenetre(affichage, titre, {}, delai);
}

// The program of that window has handled every event sent to it before (the keys typed, a box
// answered, its window shown), within the time: it then works on what they did.
bool AttendsTraitement(const std::string& affichage, const std::string& fenetre,
                       std::chrono::milliseconds delai = std::chrono::seconds(20));

// Asks that window to close, as a window manager does at Alt+F4 or its close button
// (WM_DELETE_WINDOW): there is none on the test's server.
bool FermeFenetre(const std::string& affichage, const std::string& fenetre);

// The client windows of that display from the bottom up, as its window manager stacks them
// (_NET_CLIENT_LIST_STACKING); empty without a window manager.
std::vector<std::string> Pile(const std::string& affichage);

// The process that shows that window (_NET_WM_PID); 0 when it does not say.
long ProcessusDeFenetre(const std::string& affichage, const std::string& fenetre);

// What stands above a question of those, as the window manager stacks them, and is neither of
// the question's own program nor another of those questions: "title (id) over title (id)" each,
// nothing when every question is in view but for the others.
std::vector<std::string> AuDessusDesQuestions(const std::string& affichage, const std::vector<std::string>& questions);

// openbox as that display's window manager, for as long as it lives, with a home in that
// folder; Pret() once it manages the display.
class TOpenbox {
 public:
  TOpenbox(const std::string& affichage, const std::string& dossier);
  bool Pret() const { return FPret; }

 private:
  std::unique_ptr<TProcessus> FProcessus;
  bool FPret = false;
};

// Gives the window the keyboard and presses the keys there, one after the other.
inline bool Touches(const std::string& affichage, const std::string& fenetre, const std::vector<std::string>& touches) {
  if (!Xdotool(affichage, {"windowfocus", "--sync", fenetre})) return false;
  std::vector<std::string> arguments{"key", "--clearmodifiers", "--delay", "50"};
  arguments.insert(arguments.end(), touches.begin(), touches.end());
  return Xdotool(affichage, arguments).has_value();
}

// Types into the shown card's body in that editor window, where a click puts the cursor.
inline bool Modifie(const std::string& affichage, const std::string& fenetre, const std::vector<std::string>& touches) {
  if (!Xdotool(affichage, {"mousemove", "--window", fenetre, "300", "200", "click", "1"})) return false;
  std::vector<std::string> frappe{"space"};
  frappe.insert(frappe.end(), touches.begin(), touches.end());
  // The keys reach the program on its X connection, the manager's word on another: they are
  // handled before the test goes on.
  return Touches(affichage, fenetre, frappe) && AttendsTraitement(affichage, fenetre);
}

}  // namespace test_session
