// The logout tests' main. Before anything starts, the process takes a network and folders of X
// and ICE sockets of its own where it may, so that the score sheet's port, the X servers' and the
// session managers' sockets of a run never meet another run's, nor anything else on the machine
// (a desktop the tests would type into), and runs side by side with the others. Every program a
// test starts inherits them:
// - as root, a network namespace and a mount namespace;
// - otherwise, a user namespace with both, the user and its group mapped to themselves (the
//   programs see the same user as outside), where the kernel allows it;
// - failing both, the tests share the machine's: each test then waits for the others by a lock on
//   a file named for the results port, in /tmp, so that one runs at a time on the machine,
//   whoever runs it. The X servers then take display numbers of the machine's, free ones.
// Each test has the same time of its own from the moment it may start (the lock's wait does not
// count): past it, the test and whatever it started are ended. ctest's time-out is only a backstop.
// The process writes its temporary files (TMPDIR) in a folder of its own, removed at its end, and
// so do the programs it starts: a test ended for its time leaves nothing there either.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Bureau.h"
#include "platform/ProtocoleResultats.h"

namespace {

using namespace std::chrono_literals;

// A test's own time, from the moment it may start.
constexpr auto TempsParTest = 120s;

// The new network's loopback, down until brought up.
bool BoucleLocaleActive() {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  ifreq demande{};
  std::strncpy(demande.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ::ioctl(s, SIOCGIFFLAGS, &demande) == 0;
  if (ok) {
    demande.ifr_flags |= IFF_UP | IFF_RUNNING;
    ok = ::ioctl(s, SIOCSIFFLAGS, &demande) == 0;
  }
  ::close(s);
  return ok;
}

// Folders of X and ICE sockets of its own, and of keyboard maps, all empty; nothing mounted here
// shows outside. An X server's socket is a file in /tmp/.X11-unix as well as a name of the
// network's: X servers of two networks would take the same display number, each replace the
// other's file, and a client whose server had gone would reach the other's. An X server also
// writes its keyboard map under a name made of its display number, in /var/lib/xkb where it may
// write there, which the folder of its own lets it. The session managers' sockets (/tmp/.ICE-unix)
// do not outlive a test that ends them.
bool DossiersPropres() {
  constexpr unsigned long Options = MS_NOSUID | MS_NODEV | MS_NOEXEC;
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) != 0) return false;
  for (const char* sockets : {"/tmp/.X11-unix", "/tmp/.ICE-unix"}) {
    // Made, where it is missing, as an X server or a session manager makes it (one run by root
    // later takes it over).
    struct stat dossier {};
    if (::stat(sockets, &dossier) != 0 && (::mkdir(sockets, 01777) != 0 || ::chmod(sockets, 01777) != 0))
      return false;
    if (::mount("tmpfs", sockets, "tmpfs", Options, "mode=1777") != 0) return false;
  }
  return ::mount("tmpfs", "/var/lib/xkb", "tmpfs", Options, "mode=1777") == 0;
}

// As root: a network namespace and a mount namespace.
bool EspacesRoot() {
  return ::unshare(CLONE_NEWNET | CLONE_NEWNS) == 0 && BoucleLocaleActive() && DossiersPropres();
}

bool Ecrit(const char* chemin, const std::string& texte) {
  const int fd = ::open(chemin, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::write(fd, texte.data(), texte.size()) == static_cast<ssize_t>(texte.size());
  ::close(fd);
  return ok;
}

// A user namespace with a network and socket folders of its own, the user and its group mapped
// to themselves (groups cannot be changed there, which nothing the tests start does).
bool EspacesUtilisateur() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  return ::unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWNS) == 0 &&
         Ecrit("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") &&
         Ecrit("/proc/self/setgroups", "deny") &&
         Ecrit("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n") &&
         BoucleLocaleActive() && DossiersPropres();
}

// Whether this process may take them that way: tried first by a child, since namespaces that
// turn out half made (the kernel or a security module refusing a step) cannot be left.
bool Possible(bool (*prends)()) {
  const pid_t essai = ::fork();
  if (essai < 0) return false;
  if (essai == 0) ::_exit(prends() ? 0 : 1);
  int statut = 0;
  while (::waitpid(essai, &statut, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

enum class EEspaces { Propres, Partages, Echec };

EEspaces PrendsDesEspaces() {
  for (bool (*prends)() : {EspacesRoot, EspacesUtilisateur})
    if (Possible(prends)) return prends() ? EEspaces::Propres : EEspaces::Echec;
  return EEspaces::Partages;
}

// Every process descended from this one, from the list of the machine's processes.
std::vector<pid_t> Descendants() {
  std::map<pid_t, std::vector<pid_t>> enfants;
  if (DIR* d = ::opendir("/proc")) {
    while (const dirent* e = ::readdir(d)) {
      const pid_t pid = std::atoi(e->d_name);
      if (pid <= 0) continue;
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string ligne;
      std::getline(stat, ligne);
      // pid (name) state ppid ...: the name may hold anything, up to the last ')'.
      const auto fin = ligne.rfind(')');
      if (fin == std::string::npos) continue;
      char etat = 0;
      int parent = 0;
      if (std::sscanf(ligne.c_str() + fin + 1, " %c %d", &etat, &parent) == 2) enfants[parent].push_back(pid);
    }
    ::closedir(d);
  }
  std::vector<pid_t> tous;
  std::vector<pid_t> a_voir{::getpid()};
  while (!a_voir.empty()) {
    const pid_t p = a_voir.back();
    a_voir.pop_back();
    for (const pid_t e : enfants[p]) {
      tous.push_back(e);
      a_voir.push_back(e);
    }
  }
  return tous;
}

// The files of the sockets those processes listen on (an X server's, a session manager's ICE
// socket), which they remove when they end as they expect to, and leave when they are killed.
std::vector<std::string> FichiersDesEcoutes(const std::vector<pid_t>& processus) {
  std::set<std::string> inodes;
  for (const pid_t p : processus) inodes.merge(test_session::Sockets(p));
  // Num RefCount Protocol Flags Type St Inode Path: a listening socket has __SO_ACCEPTCON (0x10000).
  std::vector<std::string> fichiers;
  std::ifstream table("/proc/net/unix");
  std::string ligne;
  std::getline(table, ligne);
  while (std::getline(table, ligne)) {
    std::istringstream champs(ligne);
    std::string numero, references, protocole, drapeaux, type, etat, inode, chemin;
    champs >> numero >> references >> protocole >> drapeaux >> type >> etat >> inode >> chemin;
    const bool ecoute = (std::strtoul(drapeaux.c_str(), nullptr, 16) & 0x10000) != 0;
    if (ecoute && chemin.rfind('/', 0) == 0 && inodes.count(inode)) fichiers.push_back(chemin);
  }
  return fichiers;
}

// Ends them all. They are stopped first, and stopped until the tree holds still, so that none
// starts another meanwhile, nor loses its children to init by ending before them. The files of
// the sockets they listen on, and this process's own (its session manager's), go with them.
void TermineDescendants() {
  std::set<pid_t> arretes;
  for (int tour = 0; tour < 20; ++tour) {
    bool nouveau = false;
    for (const pid_t p : Descendants())
      if (arretes.insert(p).second) {
        ::kill(p, SIGSTOP);
        nouveau = true;
      }
    if (!nouveau) break;
  }
  std::vector<pid_t> ecoutants(arretes.begin(), arretes.end());
  ecoutants.push_back(::getpid());
  const std::vector<std::string> sockets = FichiersDesEcoutes(ecoutants);
  for (const pid_t p : arretes) ::kill(p, SIGKILL);
  for (const std::string& s : sockets) ::unlink(s.c_str());
}

// The process's own temporary folder, made in the machine's and named in TMPDIR (for the tests'
// folders and for every program they start); empty when it cannot be made.
std::string PrendsUnDossierTemporaire() {
  std::error_code e;
  std::string modele = (std::filesystem::temp_directory_path(e) / "orvaline-session-XXXXXX").string();
  if (e || !::mkdtemp(modele.data())) return "";
  ::setenv("TMPDIR", modele.c_str(), 1);
  return modele;
}

// Holds each test to its own time, and in a shared network, has it wait its turn first.
class TTourDeTest : public ::testing::EmptyTestEventListener {
 public:
  TTourDeTest(bool partage, std::string temporaire)
      : FPartage(partage), FTemporaire(std::move(temporaire)), FGarde([this] { Garde(); }) {}
  ~TTourDeTest() override {
    {
      std::lock_guard<std::mutex> verrou(FVerrou);
      FFin = true;
    }
    FSignal.notify_all();
    FGarde.join();
  }

  void OnTestStart(const ::testing::TestInfo& test) override {
    if (FPartage) PrendsLeTour();
    std::lock_guard<std::mutex> verrou(FVerrou);
    FNom = std::string(test.test_suite_name()) + "." + test.name();
    FEcheance = std::chrono::steady_clock::now() + TempsParTest;
    FSignal.notify_all();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    {
      std::lock_guard<std::mutex> verrou(FVerrou);
      FEcheance.reset();
    }
    FSignal.notify_all();
    if (FTour >= 0) {
      ::close(FTour);  // the lock goes with it
      FTour = -1;
    }
  }

 private:
  // The lock on the results port's file. The file is opened where it is there, whoever made it,
  // and made only where it is not: another user's file in /tmp may be opened, not made anew.
  void PrendsLeTour() {
    const std::string chemin = "/tmp/orvaline-port-" + std::to_string(PortFeuilleNotes) + ".lock";
    for (int essai = 0; essai < 10 && FTour < 0; ++essai) {
      FTour = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
      if (FTour < 0 && errno == ENOENT) FTour = ::open(chemin.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (FTour < 0) {
      std::fprintf(stderr, "cannot open %s: %s\n", chemin.c_str(), std::strerror(errno));
      std::exit(1);
    }
    if (::flock(FTour, LOCK_EX | LOCK_NB) == 0) return;
    std::printf("no network of its own: waiting for the other tests that use port %u (%s)\n", PortFeuilleNotes,
                chemin.c_str());
    std::fflush(stdout);
    const auto debut = std::chrono::steady_clock::now();
    int r;
    while ((r = ::flock(FTour, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
      std::fprintf(stderr, "cannot lock %s: %s\n", chemin.c_str(), std::strerror(errno));
      std::exit(1);
    }
    std::printf("waited %.1f s for its turn\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count());
  }

  void Garde() {
    std::unique_lock<std::mutex> verrou(FVerrou);
    while (!FFin) {
      if (!FEcheance) {
        FSignal.wait(verrou);
        continue;
      }
      if (FSignal.wait_until(verrou, *FEcheance) != std::cv_status::timeout || !FEcheance ||
          std::chrono::steady_clock::now() < *FEcheance)
        continue;
      std::fprintf(stderr, "%s: still running after %lld s; it is ended with what it started\n", FNom.c_str(),
                   static_cast<long long>(TempsParTest.count()));
      std::fflush(stdout);
      std::fflush(stderr);
      TermineDescendants();
      std::error_code e;
      if (!FTemporaire.empty()) std::filesystem::remove_all(FTemporaire, e);
      ::_exit(1);
    }
  }

  bool FPartage;
  std::string FTemporaire;
  int FTour = -1;
  std::mutex FVerrou;
  std::condition_variable FSignal;
  std::optional<std::chrono::steady_clock::time_point> FEcheance;
  std::string FNom;
  bool FFin = false;
  std::thread FGarde;
};

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: a process with more than one may not take a user namespace.
  const EEspaces espaces = PrendsDesEspaces();
  if (espaces == EEspaces::Echec) {
    std::fprintf(stderr, "cannot set up the test's own network and socket folders: %s\n", std::strerror(errno));
    return 1;
  }
  // What the programs leave running when their parent ends comes to this process rather than to
  // init, so that a test ended for its time takes it along.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  const std::string temporaire = PrendsUnDossierTemporaire();
  if (temporaire.empty()) {
    std::fprintf(stderr, "cannot make the test's own temporary folder: %s\n", std::strerror(errno));
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::TestEventListeners& ecouteurs = ::testing::UnitTest::GetInstance()->listeners();
  auto* tour = new TTourDeTest(espaces == EEspaces::Partages, temporaire);
  ecouteurs.Append(tour);
  const int resultat = RUN_ALL_TESTS();
  delete ecouteurs.Release(tour);
  std::error_code e;
  std::filesystem::remove_all(temporaire, e);
  return resultat;
}
