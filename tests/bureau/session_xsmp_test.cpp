// The session connection over a real XSMP connection: the program's own TSessionXsmp and the
// logout's rules, under a session manager of the test's own in this process. The test sends each
// of the manager's messages and reads each of the program's one at a time, and lets the
// program's event loop run only where the row says: so it chooses in what order the program
// reads the manager's messages, the replies to its pings, and its own answers go out.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/bureau/FinDeSession.h"
#include "platform/bureau/SessionXsmp.h"

// libSM's and libICE's headers last: their macros (Bool, Status) must not reach Qt's headers.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

// Not in the headers: keeps libICE from listening on TCP.
extern "C" int _IceTransNoListen(const char* protocole);

void PrintTo(TReglesFinDeSession::EEtat etat, std::ostream* sortie) {
  static const char* const noms[] = {"Repos", "AttenteInteraction", "Question", "Repondu", "Fin"};
  *sortie << noms[static_cast<int>(etat)];
}

namespace {

// What the program sends, as the manager reads it.
enum class EMessage { SetProperties, InteractRequest, InteractDone, SaveYourselfDone, Ping };

// The manager's side: one client, every message sent or read when the test says.
class TGestionnaire {
 public:
  // Listens once for the whole process, on a local socket only.
  static bool Ecoute(std::string& erreur) {
    char texte[256] = "";
    if (!SmsInitialize("orvaline-test", "1.0", NouveauClient, nullptr, ParHote, sizeof texte, texte)) {
      erreur = texte;
      return false;
    }
    _IceTransNoListen("tcp");
    int nombre = 0;
    if (!IceListenForConnections(&nombre, &Ecoutes, sizeof texte, texte) || nombre == 0) {
      erreur = texte;
      return false;
    }
    NombreEcoutes = nombre;
    for (int i = 0; i < nombre; ++i) IceSetHostBasedAuthProc(Ecoutes[i], ParHote);
    char* adresse = IceComposeNetworkIdList(nombre, Ecoutes);
    Adresse = adresse ? adresse : "";
    std::free(adresse);
    return !Adresse.empty();
  }
  static void FermeEcoute() {
    if (Ecoutes) IceFreeListenObjs(NombreEcoutes, Ecoutes);
    Ecoutes = nullptr;
  }
  static inline std::string Adresse;

  // Accepts the program's connection and takes it through to its registration, on a thread of
  // its own while the program waits in its connection; from then on, everything on this one.
  std::thread Accepte() {
    return std::thread([this] {
      Courant = this;
      std::vector<pollfd> attente;
      for (int i = 0; i < NombreEcoutes; ++i) attente.push_back({IceGetListenConnectionNumber(Ecoutes[i]), POLLIN, 0});
      if (::poll(attente.data(), attente.size(), 10000) <= 0) return;
      for (int i = 0; i < NombreEcoutes && !Ice; ++i) {
        IceAcceptStatus statut;
        if (attente[static_cast<std::size_t>(i)].revents & POLLIN) Ice = IceAcceptConnection(Ecoutes[i], &statut);
      }
      while (Ice && !Enregistre && Attends(10000))
        if (IceProcessMessages(Ice, nullptr, nullptr) != IceProcessMessagesSuccess) break;
    });
  }
  ~TGestionnaire() {
    if (Connexion) SmsCleanUp(Connexion);
    if (Ice) {
      IceSetShutdownNegotiation(Ice, False);
      IceCloseConnection(Ice);
    }
  }
  bool Enregistre = false;

  void SaveYourself(bool arret, int interaction, bool rapide) {
    SmsSaveYourself(Connexion, SmSaveGlobal, arret, interaction, rapide);
  }
  void Interact() { SmsInteract(Connexion); }
  void SaveComplete() { SmsSaveComplete(Connexion); }
  void Die() { SmsDie(Connexion); }
  void ShutdownCancelled() { SmsShutdownCancelled(Connexion); }
  // The manager's process ends, as GNOME's does right after its Die: the connection closed with
  // no word.
  void Ferme() {
    SmsCleanUp(Connexion);
    Connexion = nullptr;
    IceSetShutdownNegotiation(Ice, False);
    IceCloseConnection(Ice);
    Ice = nullptr;
  }

  // Reads the program's next message, which must be that one (InteractDone that goes on with
  // the logout, SaveYourselfDone with success); a ping is replied to as it is read.
  ::testing::AssertionResult Lit(EMessage attendu) {
    if (!Attends(5000)) return ::testing::AssertionFailure() << "the program sent nothing";
    // The message's header, left in place for libICE: its protocol (0: ICE's own), its kind and
    // its first byte of data.
    unsigned char entete[8] = {};
    if (::recv(IceConnectionNumber(Ice), entete, sizeof entete, MSG_PEEK) != sizeof entete)
      return ::testing::AssertionFailure() << "no whole message";
    const bool ping = entete[0] == 0 && entete[1] == ICE_Ping;
    const int genres[] = {SM_SetProperties, SM_InteractRequest, SM_InteractDone, SM_SaveYourselfDone};
    const bool attenduLa = attendu == EMessage::Ping
                               ? ping
                               : entete[0] != 0 && entete[1] == genres[static_cast<int>(attendu)] &&
                                     (attendu != EMessage::InteractDone || entete[2] == 0) &&
                                     (attendu != EMessage::SaveYourselfDone || entete[2] == 1);
    if (!attenduLa)
      return ::testing::AssertionFailure() << "message " << int(entete[0]) << "/" << int(entete[1]) << "/"
                                           << int(entete[2]) << " instead of " << static_cast<int>(attendu);
    if (IceProcessMessages(Ice, nullptr, nullptr) != IceProcessMessagesSuccess)
      return ::testing::AssertionFailure() << "connection lost";
    return ::testing::AssertionSuccess();
  }

 private:
  bool Attends(int millisecondes) const {
    pollfd attente{IceConnectionNumber(Ice), POLLIN, 0};
    return ::poll(&attente, 1, millisecondes) == 1;
  }

  static Status NouveauClient(SmsConn connexion, SmPointer, unsigned long* masque, SmsCallbacks* rappels,
                              char** raison) {
    Courant->Connexion = connexion;
    *raison = nullptr;
    *masque = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
              SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
              SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
              SmsGetPropertiesProcMask;
    rappels->register_client = {EnregistreClient, nullptr};
    rappels->interact_request = {[](SmsConn, SmPointer, int) {}, nullptr};
    rappels->interact_done = {[](SmsConn, SmPointer, Bool) {}, nullptr};
    rappels->save_yourself_request = {[](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}, nullptr};
    rappels->save_yourself_phase2_request = {[](SmsConn c, SmPointer) { SmsSaveYourselfPhase2(c); }, nullptr};
    rappels->save_yourself_done = {[](SmsConn, SmPointer, Bool) {}, nullptr};
    rappels->close_connection = {[](SmsConn, SmPointer, int n, char** raisons) { SmFreeReasons(n, raisons); }, nullptr};
    rappels->set_properties = {[](SmsConn, SmPointer, int n, SmProp** proprietes) {
                                 for (int i = 0; i < n; ++i) SmFreeProperty(proprietes[i]);
                                 std::free(proprietes);
                               },
                               nullptr};
    rappels->delete_properties = {[](SmsConn, SmPointer, int n, char** noms) {
                                    for (int i = 0; i < n; ++i) std::free(noms[i]);
                                    std::free(noms);
                                  },
                                  nullptr};
    rappels->get_properties = {[](SmsConn c, SmPointer) { SmsReturnProperties(c, 0, nullptr); }, nullptr};
    return 1;
  }
  static Status EnregistreClient(SmsConn connexion, SmPointer, char* idPrecedent) {
    char* id = idPrecedent ? idPrecedent : SmsGenerateClientID(connexion);
    const Status ok = id ? SmsRegisterClientReply(connexion, id) : 0;
    std::free(id);
    Courant->Enregistre = ok != 0;
    return ok;
  }
  // Clients of this machine's local socket only: no authentication.
  static Bool ParHote(char*) { return True; }

  static inline TGestionnaire* Courant = nullptr;
  static inline int NombreEcoutes = 0;
  static inline IceListenObj* Ecoutes = nullptr;
  IceConn Ice = nullptr;
  SmsConn Connexion = nullptr;
};

// A window with unsaved work, whose question is answered so that the logout goes on (OK).
class TFenetre : public IFinDeSession {
 public:
  bool TravailNonSauve() override { return true; }
  bool QuestionFinDeSession() override {
    ++Questions;
    return true;
  }
  void FinDeSessionCommencee() override { ++Commencees; }
  void FinDeSessionAbandonnee() override { ++Abandonnees; }
  int Questions = 0, Commencees = 0, Abandonnees = 0;
};

// One step of a row: a message the manager sends, one of the program's it reads, or the
// program's turn.
enum class EPas {
  Deconnexion,              // SaveYourself: a logout that allows questions
  DeconnexionSansQuestion,  // SaveYourself: a logout that allows none
  SecondeDemande,           // SaveYourself: a logout's second round, no question, fast (GNOME's)
  SaveComplete,
  Die,
  ShutdownCancelled,
  Ferme,               // the manager's end: its connection closed
  Programme,           // the program reads and answers all there is for it, then waits
  LitDemandeQuestion,  // InteractRequest read, Interact sent
  LitFinQuestion,      // InteractDone read
  LitReponse,          // SaveYourselfDone (success) read
  LitPing,             // the program's ping read, its reply sent
};

// A logout's first round answered after the question, the answer's ping not yet read.
std::vector<EPas> PremierTour() {
  return {EPas::Deconnexion, EPas::Programme,      EPas::LitDemandeQuestion,
          EPas::Programme,   EPas::LitFinQuestion, EPas::LitReponse};
}

std::vector<EPas> Puis(std::vector<EPas> debut, const std::vector<EPas>& suite) {
  debut.insert(debut.end(), suite.begin(), suite.end());
  return debut;
}

struct TCasOrdre {
  const char* Nom;
  std::vector<EPas> Pas;
  int Abandonnees;                   // how often the logout was called off for the program
  TReglesFinDeSession::EEtat Etat;  // at the end: the answer held (Repondu), Die came (Fin), or Repos
};
void PrintTo(const TCasOrdre& cas, std::ostream* sortie) { *sortie << cas.Nom; }

class OrdreDesMessages : public ::testing::TestWithParam<TCasOrdre> {
 protected:
  static void SetUpTestSuite() {
    // The manager's side and the program's both use libICE while the program connects.
    IceInitThreads();
    // A write to a manager gone fails, as in the programs, instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    static int argc = 1;
    static char nom[] = "bureau_session_xsmp_test";
    static char* argv[] = {nom, nullptr};
    Application = std::make_unique<QCoreApplication>(argc, argv);
    ASSERT_TRUE(TGestionnaire::Ecoute(Erreur)) << Erreur;
  }
  static void TearDownTestSuite() {
    TGestionnaire::FermeEcoute();
    Application.reset();
  }

  void SetUp() override {
    ASSERT_FALSE(TGestionnaire::Adresse.empty()) << Erreur;
    Regles.Inscrit(Fenetre);
    std::thread accepte = Gestionnaire.Accepte();
    Session = std::make_unique<TSessionXsmp>(Regles, QByteArray::fromStdString(TGestionnaire::Adresse), QString(),
                                             [this] { ++Quittes; });
    accepte.join();
    ASSERT_TRUE(Session->Connectee());
    ASSERT_TRUE(Gestionnaire.Enregistre);
    // The properties it sets once connected.
    Programme();
    ASSERT_TRUE(Gestionnaire.Lit(EMessage::SetProperties));
  }
  void TearDown() override {
    Session.reset();
    Regles.Retire(Fenetre);
  }

  // The program's event loop runs until nothing is left for it to read or do: the manager's
  // messages already sent are read, each handed to the rules, and the rules' answers sent.
  static void Programme() {
    QAbstractEventDispatcher* boucle = QAbstractEventDispatcher::instance();
    for (int calme = 0; calme < 3;) calme = boucle->processEvents(QEventLoop::AllEvents) ? 0 : calme + 1;
  }

  void Joue(EPas pas) {
    switch (pas) {
      case EPas::Deconnexion: Gestionnaire.SaveYourself(true, SmInteractStyleAny, false); break;
      case EPas::DeconnexionSansQuestion: Gestionnaire.SaveYourself(true, SmInteractStyleNone, false); break;
      case EPas::SecondeDemande: Gestionnaire.SaveYourself(true, SmInteractStyleNone, true); break;
      case EPas::SaveComplete: Gestionnaire.SaveComplete(); break;
      case EPas::Die: Gestionnaire.Die(); break;
      case EPas::ShutdownCancelled: Gestionnaire.ShutdownCancelled(); break;
      case EPas::Ferme: Gestionnaire.Ferme(); break;
      case EPas::Programme: Programme(); break;
      case EPas::LitDemandeQuestion:
        ASSERT_TRUE(Gestionnaire.Lit(EMessage::InteractRequest));
        Gestionnaire.Interact();
        break;
      case EPas::LitFinQuestion: ASSERT_TRUE(Gestionnaire.Lit(EMessage::InteractDone)); break;
      case EPas::LitReponse: ASSERT_TRUE(Gestionnaire.Lit(EMessage::SaveYourselfDone)); break;
      case EPas::LitPing: ASSERT_TRUE(Gestionnaire.Lit(EMessage::Ping)); break;
    }
  }

  static inline std::unique_ptr<QCoreApplication> Application;
  static inline std::string Erreur;
  TFenetre Fenetre;
  TReglesFinDeSession Regles;
  TGestionnaire Gestionnaire;
  std::unique_ptr<TSessionXsmp> Session;
  int Quittes = 0;
};

// Whatever the order, a SaveComplete that answers the program's latest SaveYourselfDone is
// GNOME's acknowledgement, and the logout goes on; one that comes once the manager had read
// everything the program sent with that answer ends a round without a Die (Xfce's way of calling
// the logout off).
TEST_P(OrdreDesMessages, LaReponseTientOuNon) {
  const TCasOrdre& cas = GetParam();
  for (std::size_t i = 0; i < cas.Pas.size(); ++i) {
    Joue(cas.Pas[i]);
    ASSERT_FALSE(HasFatalFailure()) << "at step " << i;
  }
  Programme();
  EXPECT_EQ(Fenetre.Abandonnees, cas.Abandonnees) << "times the logout was called off";
  EXPECT_EQ(Regles.Etat(), cas.Etat);
  EXPECT_EQ(Quittes, cas.Etat == TReglesFinDeSession::EEtat::Fin ? 1 : 0);
  EXPECT_EQ(Fenetre.Questions, 1) << "asked once, in the first round";
}

using P = EPas;
using E = TReglesFinDeSession::EEtat;

INSTANTIATE_TEST_SUITE_P(
    , OrdreDesMessages,
    ::testing::Values(
        // GNOME's acknowledgement, then its second round in the same read, both before the reply
        // to the first answer's ping: the second answer's SaveComplete still replies to it.
        TCasOrdre{"SecondTourRapide",
                  Puis(PremierTour(), {P::SaveComplete, P::SecondeDemande, P::Programme, P::LitPing, P::LitReponse,
                                       P::SaveComplete, P::Programme, P::LitPing}),
                  0, E::Repondu},
        // The same, the first ping's reply read with them, before the rules answer the second round.
        TCasOrdre{"SecondTourRapideEchoDansLaMemeLecture",
                  Puis(PremierTour(), {P::SaveComplete, P::SecondeDemande, P::LitPing, P::Programme, P::LitReponse,
                                       P::SaveComplete, P::Programme, P::LitPing}),
                  0, E::Repondu},
        // The same, Die in the same read as the last SaveComplete.
        TCasOrdre{"SecondTourRapideEtDie",
                  Puis(PremierTour(), {P::SaveComplete, P::SecondeDemande, P::Programme, P::LitPing, P::LitReponse,
                                       P::SaveComplete, P::Die}),
                  0, E::Fin},
        // Both rounds' pings answered before a SaveComplete: it replies to neither answer.
        TCasOrdre{"SecondTourPuisSaveCompleteApresLesEchos",
                  Puis(PremierTour(), {P::SaveComplete, P::SecondeDemande, P::Programme, P::LitPing, P::LitReponse,
                                       P::LitPing, P::SaveComplete}),
                  1, E::Repos},
        // A new request with no SaveComplete, the first ping's reply after the second answer.
        TCasOrdre{"EchoApresUneNouvelleDemande",
                  Puis(PremierTour(), {P::SecondeDemande, P::Programme, P::LitPing, P::LitReponse, P::SaveComplete,
                                       P::Programme, P::LitPing}),
                  0, E::Repondu},
        // SaveComplete before its ping's reply: GNOME's acknowledgement.
        TCasOrdre{"SaveCompleteAvantSonEcho", Puis(PremierTour(), {P::SaveComplete, P::LitPing}), 0, E::Repondu},
        TCasOrdre{"SaveCompleteLuAvantSonEcho",
                  Puis(PremierTour(), {P::SaveComplete, P::Programme, P::LitPing}), 0, E::Repondu},
        // SaveComplete after it: the round ended with no Die.
        TCasOrdre{"SaveCompleteApresSonEcho", Puis(PremierTour(), {P::LitPing, P::SaveComplete}), 1, E::Repos},
        TCasOrdre{"SaveCompleteLuApresSonEcho",
                  Puis(PremierTour(), {P::LitPing, P::Programme, P::SaveComplete}), 1, E::Repos},
        // Called off; a SaveComplete then changes nothing.
        TCasOrdre{"ShutdownCancelledPuisSaveComplete",
                  Puis(PremierTour(), {P::ShutdownCancelled, P::SaveComplete, P::LitPing}), 1, E::Repos},
        // Called off, then a new logout answered at once before the first ping's reply: the new
        // answer's SaveComplete replies to it.
        TCasOrdre{"ShutdownCancelledPuisNouvelleDeconnexion",
                  Puis(PremierTour(), {P::ShutdownCancelled, P::Programme, P::DeconnexionSansQuestion, P::Programme,
                                       P::LitPing, P::LitReponse, P::SaveComplete, P::Programme, P::LitPing}),
                  1, E::Repondu},
        // SaveComplete and Die in one read.
        TCasOrdre{"SaveCompleteEtDie", Puis(PremierTour(), {P::SaveComplete, P::Die}), 0, E::Fin},
        // Die alone, the ping's reply after it.
        TCasOrdre{"DieAvantLEcho", Puis(PremierTour(), {P::Die, P::LitPing}), 0, E::Fin},
        // The second round and Die, then the manager's end, all before the program answers the
        // second round: its answer cannot go out, and the Die still ends it.
        TCasOrdre{"DieEtFinDuGestionnaireAvantLaReponse",
                  Puis(PremierTour(), {P::SaveComplete, P::SecondeDemande, P::Die, P::Ferme, P::Programme}), 0,
                  E::Fin},
        // The manager gone with no Die: the program goes on, its answer dropped.
        TCasOrdre{"FinDuGestionnaireSansDie",
                  Puis(PremierTour(), {P::SaveComplete, P::SecondeDemande, P::Ferme, P::Programme}), 1, E::Repos}),
    [](const auto& info) { return std::string(info.param.Nom); });

}  // namespace
