// The desktop's logout under the session managers the system ships, GNOME's and Xfce's, each on
// an X server of the test's own: the programs themselves as clients of that session, the logout
// started by the desktop's own command, the programs' boxes answered by keys as a user answers
// them, and the session's end seen as the manager's exit. Each case prints what it saw (reports
// taken, exit codes, boxes left up) so that runs can be compared.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "../Outils.h"
#include "BureauReel.h"
#include "Joueurs.h"

using namespace test_session;
using namespace std::chrono_literals;

namespace {

// The captions of the logout's boxes: the editor's, and the score sheet's and the player's.
constexpr const char* Avertissement = "Avertissement";
constexpr const char* Confirmation = "Confirmation";

double Secondes(Horloge::duration d) { return std::chrono::duration<double>(d).count(); }

// The inodes of the sockets listening on that TCP port, of every process on the machine.
std::set<std::string> Ecoutes(std::uint16_t port) {
  std::set<std::string> inodes;
  char local[8];
  std::snprintf(local, sizeof local, ":%04X", port);
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::istringstream lignes(LitOctets(table));
    std::string ligne;
    std::getline(lignes, ligne);  // the header
    while (std::getline(lignes, ligne)) {
      std::istringstream champs(ligne);
      std::string rang, adresse, distante, etat, files, minuteur, renvois, uid, delai, inode;
      champs >> rang >> adresse >> distante >> etat >> files >> minuteur >> renvois >> uid >> delai >> inode;
      if (etat == "0A" && adresse.size() > 5 && adresse.substr(adresse.size() - 5) == local) inodes.insert(inode);
    }
  }
  return inodes;
}

// Other tests on this machine may run a score sheet too: the results port is free (within the
// time), as the case needs it for its own.
bool AttendsPortLibre(std::chrono::seconds delai = 60s) {
  const auto fin = Horloge::now() + delai;
  while (!Ecoutes(PortFeuilleNotes).empty()) {
    if (Horloge::now() >= fin) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

// Only that process listens on the results port.
bool TenuPar(pid_t pid) {
  const std::set<std::string> ecoutes = Ecoutes(PortFeuilleNotes);
  const std::set<std::string> siens = Sockets(pid);
  return !ecoutes.empty() &&
         std::all_of(ecoutes.begin(), ecoutes.end(), [&](const std::string& i) { return siens.count(i) > 0; });
}

// Watches, for as long as it lives, that nobody but that process listens on the results port:
// otherwise the reports counted may have gone to another program.
class TGardePort {
 public:
  explicit TGardePort(pid_t proprietaire)
      : FFil([this, proprietaire] {
          while (!FFin) {
            const std::set<std::string> miens = Sockets(proprietaire);
            for (const std::string& inode : Ecoutes(PortFeuilleNotes))
              if (!miens.count(inode)) FEtranger = true;
            std::this_thread::sleep_for(50ms);
          }
        }) {}
  ~TGardePort() {
    FFin = true;
    FFil.join();
  }
  bool Etranger() const { return FEtranger; }

 private:
  std::atomic<bool> FFin = false;
  std::atomic<bool> FEtranger = false;
  std::thread FFil;
};

// A score sheet of the test's own on the results port of 127.0.0.1: greets, takes each result as
// the score sheet does, and keeps the lines it was sent.
class TFeuilleDeBoucle {
 public:
  TFeuilleDeBoucle() {
    FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int un = 1;
    ::setsockopt(FFd, SOL_SOCKET, SO_REUSEADDR, &un, sizeof un);
    sockaddr_in a = test_reseau::Boucle(PortFeuilleNotes);
    Ecoute = FFd >= 0 && ::bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(FFd, 16) == 0;
    if (Ecoute) FFil = std::thread([this] { Sert(); });
  }
  ~TFeuilleDeBoucle() {
    FFin = true;
    if (FFil.joinable()) FFil.join();
    ::close(FFd);
  }
  std::vector<std::string> Lignes() {
    std::lock_guard<std::mutex> verrou(FVerrou);
    return FLignes;
  }
  bool Ecoute = false;

 private:
  void Sert() {
    while (!FFin) {
      pollfd p{FFd, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) continue;
      test_reseau::TPair pair(::accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC));
      if (!pair.Connecte || !pair.Envoie("200 Welcome\r\n")) continue;
      const std::optional<std::string> ligne = pair.LitLigne(3000);
      if (!ligne) continue;
      {
        std::lock_guard<std::mutex> verrou(FVerrou);
        FLignes.push_back(*ligne);
      }
      pair.Envoie("200 Well received\r\n");
    }
  }
  int FFd = -1;
  std::atomic<bool> FFin = false;
  std::mutex FVerrou;
  std::vector<std::string> FLignes;
  std::thread FFil;
};

}  // namespace

// A desktop of each kind, a folder of the test's own for the programs' settings.
class BureauReel : public DossierTemporaire {
 protected:
  void Demarre(EBureau bureau) {
    Nom = NomBureau(bureau);
    Bureau = std::make_unique<TBureauReel>(bureau, Chemin("bureau"));
    ASSERT_TRUE(Bureau->Erreur().empty()) << Nom << ": " << Bureau->Erreur();
  }
  void TearDown() override {
    // The windows shown and the session's own last messages, for a failure's diagnosis.
    if (HasFailure() && Bureau) {
      for (const std::string& id : FenetresVisibles(Bureau->Affichage(), ".+"))
        std::printf("[%s] window shown: %s\n", Nom,
                    Xdotool(Bureau->Affichage(), {"getwindowname", id}).value_or("?").c_str());
      const std::string journal = LitOctets(Bureau->Journal());
      std::size_t debut = journal.size();
      for (int lignes = 0; lignes <= 20 && debut > 0; ++lignes) debut = journal.rfind('\n', debut - 1);
      std::printf("[%s] the session's last messages:\n%s\n", Nom,
                  journal.substr(debut == std::string::npos ? 0 : debut).c_str());
    }
    Garde.reset();
    Autre.reset();
    Programme.reset();
    Bureau.reset();
    DossierTemporaire::TearDown();
  }

  // Starts the program as a client of the session, with settings of its own, and waits for its
  // window of that title (Qt has registered with the manager by then).
  std::unique_ptr<TProcessus> Lance(const std::string& programme, const std::vector<std::string>& arguments,
                                    const std::string& titre, std::string& fenetre) {
    auto processus = LanceLogiciel(programme, arguments, Bureau->Environnement(), Dossier, Reglages());
    EXPECT_TRUE(processus->Lance()) << programme;
    fenetre = AttendsFenetre(Bureau->Affichage(), titre).value_or("");
    EXPECT_FALSE(fenetre.empty()) << titre;
    return processus;
  }
  void LanceEditeurModifie() {
    const std::string fichier = Chemin("Classe.xkqr");
    std::filesystem::copy_file(ORVALINE_SOURCE_DIR "/samples/Repertoire.xkqr", fichier);
    Origine = LitOctets(fichier);
    Autre = Lance(KOREDIT, {fichier}, "KorEdit - " + fichier, AutreFenetre);
    ASSERT_FALSE(AutreFenetre.empty());
    // On top, so that the click reaches it rather than a window it would be behind.
    ASSERT_TRUE(Xdotool(Bureau->Affichage(), {"windowactivate", "--sync", AutreFenetre}));
    ASSERT_TRUE(Modifie(Bureau->Affichage(), AutreFenetre, {"z", "o", "r", "g"}));
  }
  // The player on a copy of the sample questionnaire, a game under way ("Commencer": the first
  // question); its window.
  std::unique_ptr<TProcessus> LanceJoueurEnPartie(std::string& fenetre) {
    const std::string quiz = Chemin("Capitales.xkqq");
    EXPECT_TRUE(CopieQuestionnaire(quiz));
    auto joueur = Lance(ORVALINE, {quiz}, "Orvaline - Capitales.xkqq", fenetre);
    if (fenetre.empty()) return joueur;
    EXPECT_TRUE(AttendsTraitement(Bureau->Affichage(), fenetre));
    EXPECT_TRUE(Touches(Bureau->Affichage(), fenetre, {"Return"}));
    EXPECT_TRUE(AttendsTraitement(Bureau->Affichage(), fenetre));
    return joueur;
  }
  // The three programs with work unsaved: the score sheet (Programme) with a result, the editor
  // (Autre) with a change, and the player, returned, with a game under way.
  std::unique_ptr<TProcessus> LanceLesTrois(std::string& fenetreJoueur) {
    LanceFeuilleDeNotes(true);
    if (HasFatalFailure()) return nullptr;
    LanceEditeurModifie();
    if (HasFatalFailure()) return nullptr;
    return LanceJoueurEnPartie(fenetreJoueur);
  }
  void LanceFeuilleDeNotes(bool unResultat) {
    ASSERT_TRUE(AttendsPortLibre()) << "port " << PortFeuilleNotes << " taken by another program";
    Programme = Lance(KORSERVER, {}, "Orvaline : Feuille de Notes", Fenetre);
    ASSERT_FALSE(Fenetre.empty());
    bool ecoute = false;
    for (int essai = 0; essai < 200 && !(ecoute = TenuPar(Programme->Pid())); ++essai)
      std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(ecoute) << "the score sheet does not hold port " << PortFeuilleNotes;
    Garde = std::make_unique<TGardePort>(Programme->Pid());
    if (!unResultat) return;
    bool pris = false;
    for (int essai = 0; essai < 200 && !(pris = Rapporte("premier")); ++essai) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(pris) << "the score sheet takes no report";
  }

  void Deconnecte() {
    Demande = Horloge::now();
    ASSERT_TRUE(Bureau->Deconnecte()) << Nom << ": the logout command failed";
  }

  // The box of that caption, once it shows, answered by those keys; the instant it was gone.
  Horloge::time_point Repond(const std::string& titre, const std::vector<std::string>& touches) {
    const std::optional<std::string> boite = AttendsFenetre(Bureau->Affichage(), titre);
    EXPECT_TRUE(boite) << Nom << ": no " << titre << " box";
    if (!boite) return Horloge::now();
    EXPECT_TRUE(Touches(Bureau->Affichage(), *boite, touches));
    EXPECT_TRUE(AttendsDisparition(Bureau->Affichage(), titre, *boite, 5s)) << titre << " still up";
    return Horloge::now();
  }
  // Answers OK to every box of that caption as it shows (the score sheet asks again about
  // results that came while its box was up) until none comes any more; the instant the last
  // one was gone.
  Horloge::time_point ConfirmeTout(const std::string& titre) {
    Horloge::time_point ok = Repond(titre, {"Return"});
    for (int encore = 0; encore < 10; ++encore) {
      const std::optional<std::string> boite = AttendsFenetre(Bureau->Affichage(), titre, 1500ms);
      if (!boite) return ok;
      ++Redemandes;
      ok = Repond(titre, {"Return"});
    }
    ADD_FAILURE() << titre << " asked again and again";
    return ok;
  }

  // The other program (the editor) asks its question only once the first one's box is up: it
  // is held (stopped) from before the logout until then. Xfce grants the question to one program
  // at a time, in the order they asked, GNOME to all at once: so both see the same order.
  void RetiensAutre() { ASSERT_TRUE(Autre->Signale(SIGSTOP)); }
  void RelacheAutre() { ASSERT_TRUE(Autre->Signale(SIGCONT)); }

  // Notes the logout's boxes shown now, but for those that were up before it (BoitesAvant).
  void NoteBoites() {
    for (const char* titre : {Avertissement, Confirmation})
      for (const std::string& id : FenetresVisibles(Bureau->Affichage(), titre))
        if (!BoitesAvant.count(id)) BoitesApres.insert(titre);
  }
  // How the program ended after the session's end (within 10 s): its exit code, or -1. The boxes
  // it shows meanwhile are noted.
  int Fin(TProcessus& programme, const char* nom) {
    const auto fin = Horloge::now() + 10s;
    while (!programme.Attends(200ms) && Horloge::now() < fin) NoteBoites();
    if (programme.Attends(0ms)) {
      std::printf("[%s] %s ended, exit code %d\n", Nom, nom, programme.Code());
      return programme.Code();
    }
    std::printf("[%s] %s still running 10 s after the session's end\n", Nom, nom);
    return -1;
  }
  // No box was shown once the last one was answered: prints the ones that were.
  bool AucuneBoiteApres() {
    std::string titres;
    for (const std::string& t : BoitesApres) titres += " '" + t + "'";
    std::printf("[%s] boxes shown after the last answer:%s\n", Nom, titres.empty() ? " none" : titres.c_str());
    return BoitesApres.empty();
  }
  // Nobody but the score sheet listened on its port while the reports were counted: stops the
  // watch.
  void PortTenuSeul() {
    ASSERT_TRUE(Garde);
    const bool etranger = Garde->Etranger();
    Garde.reset();
    EXPECT_FALSE(etranger) << "another program listened on port " << PortFeuilleNotes
                           << " meanwhile: the reports counted are not all the score sheet's";
  }

  // When the score sheet took reports again after the Annuler's key, if it did.
  static void ImprimeReprise(const std::optional<Horloge::time_point>& repris, Horloge::time_point touche) {
    if (repris)
      std::printf("taken again %.2f s after the Annuler's key\n", Secondes(*repris - touche));
    else
      std::printf("NOT taken again within 12 s of the Annuler\n");
  }

  // The session is over (its manager exited) within the time.
  bool SessionFinie(std::chrono::seconds delai = 20s) {
    const auto fin = Horloge::now() + delai;
    bool fini;
    while (!(fini = Bureau->Termine(200ms)) && Horloge::now() < fin) NoteBoites();
    std::printf("[%s] session %s %.1f s after the logout's request\n", Nom, fini ? "ended" : "still running",
                Secondes(Horloge::now() - Demande));
    return fini;
  }

  std::string Reglages() const { return Chemin("reglages.ini"); }

  const char* Nom = "";
  std::unique_ptr<TBureauReel> Bureau;
  std::unique_ptr<TProcessus> Programme;
  std::string Fenetre;
  std::unique_ptr<TProcessus> Autre;  // a second program, when the case has one
  std::string AutreFenetre;
  std::string Origine;  // the editor's file as it was
  Horloge::time_point Demande;  // the logout's request
  int Redemandes = 0;  // boxes asked again by the score sheet
  std::set<std::string> BoitesApres;  // the logout's boxes seen after the last answer
  std::set<std::string> BoitesAvant;  // the ids of boxes up before the logout, which it leaves
  std::unique_ptr<TGardePort> Garde;  // watches the results port while the score sheet holds it
};

class Bureaux : public BureauReel, public ::testing::WithParamInterface<EBureau> {
 protected:
  void SetUp() override {
    BureauReel::SetUp();
    if (!HasFatalFailure()) Demarre(GetParam());
  }
};

std::string NomDuBureau(const ::testing::TestParamInfo<EBureau>& info) { return NomBureau(info.param); }

// ---------------------------------------------------------------------------------------------
// The editor (no port)

using ReelEditeur = Bureaux;

// Nothing to ask: nothing asked, the session ends, and the editor closes as at any close (its
// settings written). Its exit code is only printed here: under GNOME the manager is gone by
// the time the program closes its connection to it, which libICE's own handler of that error
// turns into exit(1); the cases below hold the programs to 0.
TEST_P(ReelEditeur, RienANeDemandeRienEtLaSessionFinit) {
  const std::string fichier = Chemin("Classe.xkqr");
  std::filesystem::copy_file(ORVALINE_SOURCE_DIR "/samples/Repertoire.xkqr", fichier);
  Programme = Lance(KOREDIT, {fichier}, "KorEdit - " + fichier, Fenetre);
  ASSERT_FALSE(Fenetre.empty());
  Deconnecte();
  EXPECT_TRUE(SessionFinie());
  EXPECT_NE(Fin(*Programme, "KorEdit"), -1) << "still running";
  EXPECT_TRUE(AucuneBoiteApres());
  EXPECT_NE(LitOctets(Reglages()).find("Classe.xkqr"), std::string::npos) << "settings not written";
}

TEST_P(ReelEditeur, NonPuisLaFinSansQuestionReglagesEcrits) {
  LanceEditeurModifie();
  ASSERT_FALSE(HasFatalFailure());
  Deconnecte();
  Repond(Avertissement, {"alt+n"});
  EXPECT_TRUE(SessionFinie());
  EXPECT_EQ(Fin(*Autre, "KorEdit"), 0);
  EXPECT_TRUE(AucuneBoiteApres());
  EXPECT_EQ(LitOctets(Chemin("Classe.xkqr")), Origine);
  const std::string reglages = LitOctets(Reglages());
  const bool ecrits = reglages.find("Classe.xkqr") != std::string::npos;
  std::printf("[%s] KorEdit's settings %s\n", Nom, ecrits ? "written" : "NOT written");
  EXPECT_TRUE(ecrits) << reglages;
}

INSTANTIATE_TEST_SUITE_P(Bureaux, ReelEditeur, ::testing::Values(EBureau::Gnome, EBureau::Xfce), NomDuBureau);

// ---------------------------------------------------------------------------------------------
// The score sheet, which holds the results port

using ReelFeuille = Bureaux;

// Its OK, then the logout held for 8 s (GNOME: an application's inhibitor; Xfce: the editor's
// question, which Xfce puts after the score sheet's): nothing taken from the OK on, and the end
// closes it without a box.
TEST_P(ReelFeuille, OKLaDeconnexionRetenueRienAccuseJusquALaFin) {
  LanceFeuilleDeNotes(true);
  ASSERT_FALSE(HasFatalFailure());
  if (GetParam() == EBureau::Gnome) {
    ASSERT_TRUE(Bureau->Inhibe()) << "no inhibitor";
  } else {
    LanceEditeurModifie();
    ASSERT_FALSE(HasFatalFailure());
    RetiensAutre();
  }
  TJoueurs joueurs;
  Deconnecte();
  const Horloge::time_point ok = ConfirmeTout(Confirmation);
  if (GetParam() == EBureau::Gnome) {
    std::this_thread::sleep_for(8s);
    ASSERT_TRUE(Bureau->LeveInhibition());
  } else {
    RelacheAutre();
    ASSERT_TRUE(AttendsFenetre(Bureau->Affichage(), Avertissement)) << "the editor's question";
    std::this_thread::sleep_for(8s);
    Repond(Avertissement, {"alt+n"});
  }
  const bool finie = SessionFinie();
  const int code = Fin(*Programme, "KorServer");
  const int apres = joueurs.RecusEntre(ok, Horloge::now());
  PortTenuSeul();
  std::printf("[%s] reports acknowledged after the OK: %d (boxes asked again before it: %d)\n", Nom, apres,
              Redemandes);
  if (Autre) {
    EXPECT_EQ(Fin(*Autre, "KorEdit"), 0);
  }
  EXPECT_TRUE(finie);
  EXPECT_EQ(apres, 0);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(AucuneBoiteApres());
}

// Nothing unsaved (no result yet): no question, yet from the logout's request on it takes
// nothing while the editor's question holds the logout, and the end closes it without a box.
TEST_P(ReelFeuille, RienANonSauveRienAccuseDesLaDemande) {
  LanceFeuilleDeNotes(false);
  ASSERT_FALSE(HasFatalFailure());
  LanceEditeurModifie();
  ASSERT_FALSE(HasFatalFailure());
  Deconnecte();
  ASSERT_TRUE(AttendsFenetre(Bureau->Affichage(), Avertissement)) << "the editor's question";
  // Both were asked together: the score sheet, with nothing to ask, has answered, and stopped
  // listening, by the time its port is free (or it never stops, which the count below tells).
  for (const Horloge::time_point fin = Horloge::now() + 20s; TenuPar(Programme->Pid()) && Horloge::now() < fin;)
    std::this_thread::sleep_for(50ms);
  const Horloge::time_point debut = Horloge::now();
  std::optional<int> pendant;
  {
    TJoueurs joueurs;
    std::this_thread::sleep_for(8s);
    Repond(Avertissement, {"alt+n"});
    const bool finie = SessionFinie();
    const int code = Fin(*Programme, "KorServer");
    pendant = joueurs.RecusEntre(debut, Horloge::now());
    PortTenuSeul();
    std::printf("[%s] reports acknowledged after the logout's request: %d\n", Nom, *pendant);
    EXPECT_TRUE(finie);
    EXPECT_EQ(code, 0);
  }
  EXPECT_EQ(Fin(*Autre, "KorEdit"), 0);
  EXPECT_EQ(pendant, 0);
  EXPECT_TRUE(AucuneBoiteApres());
}

// Its OK, then the editor's Annuler: the logout is called off, and the score sheet takes reports
// again.
TEST_P(ReelFeuille, OKPuisAnnulerAilleursLesRapportsReprennent) {
  LanceFeuilleDeNotes(true);
  ASSERT_FALSE(HasFatalFailure());
  LanceEditeurModifie();
  ASSERT_FALSE(HasFatalFailure());
  RetiensAutre();
  TJoueurs joueurs;
  Deconnecte();
  const Horloge::time_point ok = ConfirmeTout(Confirmation);
  RelacheAutre();
  ASSERT_TRUE(AttendsFenetre(Bureau->Affichage(), Avertissement)) << "the editor's question";
  std::this_thread::sleep_for(2s);
  // Counted up to the key: the score sheet may take reports again before the box is seen gone.
  const Horloge::time_point touche = Horloge::now();
  const Horloge::time_point annulation = Repond(Avertissement, {"Escape"});
  const std::optional<Horloge::time_point> repris = joueurs.PremierApres(touche);
  const int entre = joueurs.RecusEntre(ok, touche);
  PortTenuSeul();
  std::printf("[%s] reports acknowledged between the OK and the Annuler: %d; ", Nom, entre);
  ImprimeReprise(repris, touche);
  EXPECT_EQ(entre, 0);
  ASSERT_TRUE(repris) << "no report taken after the logout was called off";
  EXPECT_LT(*repris - annulation, 5s);
  EXPECT_FALSE(Bureau->Termine(0ms)) << "the session ended";
  EXPECT_TRUE(Programme->EnCours());
  EXPECT_TRUE(Autre->EnCours());
}

INSTANTIATE_TEST_SUITE_P(Bureaux, ReelFeuille, ::testing::Values(EBureau::Gnome, EBureau::Xfce), NomDuBureau);

// The three programs' questions up together, as GNOME asks them (it grants every client leave to
// ask at once; Xfce lets one program ask at a time); the editor's Annuler calls the logout off:
// the score sheet's and the player's questions close by themselves, the score sheet takes
// reports again at once, and every program goes on with its work.
using ReelFeuilleGnome = ReelFeuille;

TEST_P(ReelFeuilleGnome, TroisQuestionsAnnulerAilleursLesAutresSeRetirent) {
  std::string fenetreJoueur;
  std::unique_ptr<TProcessus> joueur = LanceLesTrois(fenetreJoueur);
  ASSERT_FALSE(HasFatalFailure());

  TJoueurs joueurs;
  Deconnecte();
  std::vector<std::string> confirmations;
  for (int essai = 0; essai < 200 && confirmations.size() < 2; ++essai) {
    confirmations = FenetresVisibles(Bureau->Affichage(), Confirmation);
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(confirmations.size(), 2u) << "the score sheet's and the player's questions";
  ASSERT_TRUE(AttendsFenetre(Bureau->Affichage(), Avertissement)) << "the editor's question";
  // A second with the three questions up: the score sheet takes nothing.
  const Horloge::time_point vues = Horloge::now();
  std::this_thread::sleep_for(1s);
  const int pendant = joueurs.RecusEntre(vues, Horloge::now());

  const Horloge::time_point touche = Horloge::now();
  Repond(Avertissement, {"Escape"});
  bool retirees = true;
  for (const std::string& id : confirmations)
    retirees = AttendsDisparition(Bureau->Affichage(), Confirmation, id, 5s) && retirees;
  const Horloge::time_point fin = Horloge::now();
  const std::optional<Horloge::time_point> repris = joueurs.PremierApres(touche);
  PortTenuSeul();
  std::printf("[%s] reports acknowledged under the questions: %d; the other questions %s %.2f s after the Annuler's "
              "key; reports ",
              Nom, pendant, retirees ? "gone" : "STILL UP", Secondes(fin - touche));
  ImprimeReprise(repris, touche);
  EXPECT_EQ(pendant, 0);
  EXPECT_TRUE(retirees) << "a question left up";
  ASSERT_TRUE(repris) << "no report taken after the logout was called off";
  EXPECT_LT(*repris - touche, 500ms);
  EXPECT_TRUE(FenetresVisibles(Bureau->Affichage(), Confirmation).empty());
  EXPECT_TRUE(FenetresVisibles(Bureau->Affichage(), Avertissement).empty());
  EXPECT_FALSE(Bureau->Termine(0ms)) << "the session ended";
  EXPECT_TRUE(Programme->EnCours());
  EXPECT_TRUE(Autre->EnCours());
  EXPECT_TRUE(joueur->EnCours());
  EXPECT_EQ(LitOctets(Chemin("Classe.xkqr")), Origine);
}

INSTANTIATE_TEST_SUITE_P(Bureaux, ReelFeuilleGnome, ::testing::Values(EBureau::Gnome), NomDuBureau);

// ---------------------------------------------------------------------------------------------
// The three programs ask at the logout, GNOME all three together, Xfce one after the other. Each
// box raises its program's window as it comes, and the window of a question answered comes to
// the front again: yet no window of another program covers a question still up, but another
// question. Under GNOME each is answered in turn, the player's first; under Xfce each is the top
// window when it comes. Then the session ends, and the three programs with it.

using ReelTroisQuestions = Bureaux;

TEST_P(ReelTroisQuestions, ChacuneEnVueJusquALaFin) {
  const bool gnome = GetParam() == EBureau::Gnome;
  std::string fenetreJoueur;
  std::unique_ptr<TProcessus> joueur = LanceLesTrois(fenetreJoueur);
  ASSERT_FALSE(HasFatalFailure());
  // The programs by their process, the player first, the editor last.
  const std::vector<std::pair<pid_t, const char*>> programmes{
      {joueur->Pid(), "Orvaline"}, {Programme->Pid(), "KorServer"}, {Autre->Pid(), "KorEdit"}};
  const auto programmeDe = [&](const std::string& boite) {
    const long pid = ProcessusDeFenetre(Bureau->Affichage(), boite);
    for (std::size_t i = 0; i < programmes.size(); ++i)
      if (programmes[i].first == pid) return i;
    return programmes.size();
  };

  Deconnecte();
  std::set<std::size_t> repondus;
  for (std::size_t tour = 0; tour < programmes.size(); ++tour) {
    // The questions up now: under GNOME all those not answered yet, under Xfce the next one.
    const std::size_t attendues = gnome ? programmes.size() - tour : 1;
    std::vector<std::string> questions;
    for (const auto fin = Horloge::now() + 20s; Horloge::now() < fin; std::this_thread::sleep_for(100ms)) {
      questions = FenetresVisibles(Bureau->Affichage(), Avertissement);
      for (const std::string& id : FenetresVisibles(Bureau->Affichage(), Confirmation)) questions.push_back(id);
      if (questions.size() == attendues) break;
    }
    ASSERT_EQ(questions.size(), attendues) << "questions up before answer " << tour + 1;
    for (const std::string& q : questions) ASSERT_TRUE(AttendsTraitement(Bureau->Affichage(), q));
    const std::vector<std::string> dessus = AuDessusDesQuestions(Bureau->Affichage(), questions);
    std::string vus;
    for (const std::string& d : dessus) vus += "\n  " + d;
    std::printf("[%s] before answer %zu: %zu question(s) up, covered by another program's window: %s\n", Nom,
                tour + 1, questions.size(), vus.empty() ? "none" : vus.c_str());
    EXPECT_TRUE(dessus.empty()) << vus;
    if (!gnome) {
      const std::vector<std::string> pile = Pile(Bureau->Affichage());
      EXPECT_TRUE(!pile.empty() && pile.back() == questions.front()) << "the question that came is not the top window";
    }
    // The one to answer: the first program in order that asks now.
    std::optional<std::pair<std::size_t, std::string>> choisie;
    for (const std::string& q : questions) {
      const std::size_t p = programmeDe(q);
      ASSERT_LT(p, programmes.size()) << "a box of no program of the case";
      ASSERT_FALSE(repondus.count(p)) << programmes[p].second << " asks again";
      if (!choisie || p < choisie->first) choisie = {p, q};
    }
    const bool editeur = choisie->first + 1 == programmes.size();
    std::printf("[%s] answer %zu: %s\n", Nom, tour + 1, programmes[choisie->first].second);
    ASSERT_TRUE(Touches(Bureau->Affichage(), choisie->second,
                        editeur ? std::vector<std::string>{"alt+n"} : std::vector<std::string>{"Return"}));
    ASSERT_TRUE(AttendsDisparition(Bureau->Affichage(), editeur ? Avertissement : Confirmation, choisie->second, 5s));
    repondus.insert(choisie->first);
  }
  EXPECT_TRUE(SessionFinie());
  EXPECT_EQ(Fin(*joueur, "Orvaline"), 0);
  EXPECT_EQ(Fin(*Programme, "KorServer"), 0);
  EXPECT_EQ(Fin(*Autre, "KorEdit"), 0);
  EXPECT_TRUE(AucuneBoiteApres());
  EXPECT_EQ(LitOctets(Chemin("Classe.xkqr")), Origine);
}

INSTANTIATE_TEST_SUITE_P(Bureaux, ReelTroisQuestions, ::testing::Values(EBureau::Gnome, EBureau::Xfce), NomDuBureau);

// ---------------------------------------------------------------------------------------------
// The quiz player, its report going to a score sheet of the test's own

class ReelJoueur : public BureauReel, public ::testing::WithParamInterface<std::tuple<EBureau, bool, bool>> {
 protected:
  void SetUp() override {
    BureauReel::SetUp();
    if (HasFatalFailure()) return;
    Demarre(std::get<0>(GetParam()));
  }
};

// Its OK, then the end: the game under way is abandoned, and reported when the settings say so
// ("Rapporter aussi les parties interrompues"). Also when the question's time ran out and its box
// "Temps écoulé !" is up under the logout's question: the player ends as at any other time.
TEST_P(ReelJoueur, OKPuisLaFinLaPartieAbandonneeRapporteeSelonLeReglage) {
  const bool rapporteInterrompues = std::get<1>(GetParam());
  const bool tempsEcoule = std::get<2>(GetParam());
  EcritOctets(Reglages(), std::string("[General]\nhost=127.0.0.1\nrepunf=") + (rapporteInterrompues ? "1" : "0") +
                              "\n");
  ASSERT_TRUE(AttendsPortLibre()) << "port " << PortFeuilleNotes << " taken by another program";
  TFeuilleDeBoucle feuille;
  ASSERT_TRUE(feuille.Ecoute) << "port " << PortFeuilleNotes << " taken";
  const std::string quiz = Chemin("Capitales.xkqq");
  ASSERT_TRUE(CopieQuestionnaire(quiz, tempsEcoule ? std::optional<int>(3) : std::nullopt));
  Programme = Lance(ORVALINE, {quiz}, "Orvaline - Capitales.xkqq", Fenetre);
  ASSERT_FALSE(Fenetre.empty());
  // "Commencer", the pupil's name (asked since the results go to a score sheet): the first
  // question, a game under way.
  ASSERT_TRUE(AttendsTraitement(Bureau->Affichage(), Fenetre));
  ASSERT_TRUE(Touches(Bureau->Affichage(), Fenetre, {"Return"}));
  Repond("Candidat", {"e", "l", "e", "v", "e", "Return"});
  ASSERT_TRUE(AttendsTraitement(Bureau->Affichage(), Fenetre));
  if (tempsEcoule) {
    const std::optional<std::string> boite = AttendsFenetre(Bureau->Affichage(), Avertissement, 20s);
    ASSERT_TRUE(boite) << "no time-out box";
    BoitesAvant.insert(*boite);
  }
  Deconnecte();
  Repond(Confirmation, {"Return"});
  EXPECT_TRUE(SessionFinie());
  EXPECT_EQ(Fin(*Programme, "Orvaline"), 0);
  EXPECT_TRUE(AucuneBoiteApres());
  const std::vector<std::string> lignes = feuille.Lignes();
  const bool rapportee = lignes.size() == 1 && lignes[0].find("\televe\tCapitales.xkqq\t") != std::string::npos;
  std::printf("[%s] reports of interrupted games %s: %zu received%s%s\n", Nom, rapporteInterrompues ? "on" : "off",
              lignes.size(), lignes.empty() ? "" : ", ", lignes.empty() ? "" : lignes[0].c_str());
  if (rapporteInterrompues) {
    EXPECT_TRUE(rapportee);
  } else {
    EXPECT_TRUE(lignes.empty());
  }
  const std::string reglages = LitOctets(Reglages());
  const bool ecrits = reglages.find("Capitales.xkqq") != std::string::npos;
  std::printf("[%s] Orvaline's settings %s\n", Nom, ecrits ? "written" : "NOT written");
  EXPECT_TRUE(ecrits) << reglages;
}

INSTANTIATE_TEST_SUITE_P(Bureaux, ReelJoueur,
                         ::testing::Combine(::testing::Values(EBureau::Gnome, EBureau::Xfce), ::testing::Bool(),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<EBureau, bool, bool>>& info) {
                           return std::string(NomBureau(std::get<0>(info.param))) +
                                  (std::get<1>(info.param) ? "_Rapportee" : "_Perdue") +
                                  (std::get<2>(info.param) ? "_SousTempsEcoule" : "");
                         });
