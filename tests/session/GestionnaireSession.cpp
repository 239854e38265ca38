/*
 * Implements the test's session manager: libSM callbacks in TRappels record what each client says
 * into the manager's state and events, and once the thread runs, libICE is driven only from
 * Boucle. Boucle polls a wake-up pipe, the listening sockets and every accepted connection. Public
 * calls from the test thread queue closures through Execute and write one byte to the pipe, and
 * Boucle runs them between polls. Note stamps each event, calls AuMoment and appends it under
 * FVerrou, waking Attends. A managed run (FDeroulement) moves through Tour, SauvegardeFaite and
 * Avance: each round waits for every registered client's answer, an optional hold sets FEcheance,
 * which bounds poll's timeout, and then comes a second round or Die.
 */
#include "GestionnaireSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <algorithm>
#include <cstdlib>
#include <future>

// Not in the headers: keeps libICE from listening on TCP (every desktop manager calls it so).
extern "C" int _IceTransNoListen(const char* protocole);

namespace test_session {

// One per XSMP connection, allocated in NouveauClient and deleted only by Ferme; Numero comes from
// FNumeroSuivant, starting at 1, and only clients with Enregistre set are sent SaveYourself, Die
// or ShutdownCancelled.
struct TGestionnaireSession::TClient {
  TGestionnaireSession* Gestionnaire = nullptr;
  SmsConn Connexion = nullptr;
  IceConn Ice = nullptr;
  int Numero = 0;
  bool Enregistre = false;
};

// libSM's callbacks, which reach the manager through their client.
struct TRappels {
  using TClient = TGestionnaireSession::TClient;

  // Keeps the client's previous ID if it gave one, else generates one; either string is copied
  // into FIdentifiants and then freed. With no ID the reply is 0, and the client stays
  // unregistered.
  static Status Enregistre(SmsConn connexion, SmPointer donnees, char* idPrecedent) {
    auto* client = static_cast<TClient*>(donnees);
    char* id = idPrecedent ? idPrecedent : SmsGenerateClientID(connexion);
    const Status ok = id ? SmsRegisterClientReply(connexion, id) : 0;
    if (ok) {
      std::lock_guard<std::mutex> verrou(client->Gestionnaire->FVerrou);
      client->Gestionnaire->FIdentifiants[client->Numero] = id;
    }
    std::free(id);
    if (ok) {
      client->Enregistre = true;
      client->Gestionnaire->Note(EGenre::Client, client->Numero, true);
    }
    return ok;
  }

  // Outside a managed run, and in a KDE-style one, requests go to FFileInteraction and are granted
  // one at a time; in a GNOME-style run each is granted at once, with no queue.
  static void DemandeInteraction(SmsConn connexion, SmPointer donnees, int) {
    auto* client = static_cast<TClient*>(donnees);
    TGestionnaireSession& g = *client->Gestionnaire;
    // GNOME grants each client its leave as it asks: every question may be up at once.
    if (g.FDeroulement && g.FDeroulement->Facon != EFacon::Kde) {
      SmsInteract(connexion);
      g.Note(EGenre::Interaction, client->Numero, true);
      return;
    }
    g.FFileInteraction.push_back(client);
    g.AccordeInteraction();
  }

  // A cancel while FArretEnCours is set goes to AnnuleTout, which also empties the queue;
  // otherwise the next queued client, if any, is granted.
  static void FinInteraction(SmsConn, SmPointer donnees, Bool annule) {
    auto* client = static_cast<TClient*>(donnees);
    TGestionnaireSession& g = *client->Gestionnaire;
    g.Note(EGenre::FinInteraction, client->Numero, annule);
    if (g.FInteractif == client) g.FInteractif = nullptr;
    // As a desktop's manager does: the shutdown is over for everybody. Once it is over, a late
    // cancel changes nothing.
    if (annule && g.FArretEnCours) {
      g.AnnuleTout();
      return;
    }
    g.AccordeInteraction();
  }

  // A client's own SaveYourselfRequest is accepted but produces neither an event nor a
  // SaveYourself.
  static void DemandeSauvegarde(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

  // Phase 2 is granted as soon as it is asked for.
  static void DemandePhase2(SmsConn connexion, SmPointer) { SmsSaveYourselfPhase2(connexion); }

  // Noted before SauvegardeFaite, so SaveYourselfDone precedes any SaveComplete, ShutdownCancelled
  // or Die it leads to in the event list.
  static void FinSauvegarde(SmsConn, SmPointer donnees, Bool succes) {
    auto* client = static_cast<TClient*>(donnees);
    client->Gestionnaire->Note(EGenre::FinSauvegarde, client->Numero, succes);
    client->Gestionnaire->SauvegardeFaite(client, succes);
  }

  // Retire deletes the client, so nothing may use it after that call.
  static void Ferme(SmsConn, SmPointer donnees, int nombre, char** raisons) {
    SmFreeReasons(nombre, raisons);
    auto* client = static_cast<TClient*>(donnees);
    client->Gestionnaire->Retire(client);
  }

  // Each property replaces any earlier one with the same name; a null type becomes an empty
  // string, and each value keeps its byte length, so zero bytes survive. Note runs after the lock
  // is released because it takes FVerrou itself, and std::mutex is not recursive.
  static void FixeProprietes(SmsConn, SmPointer donnees, int nombre, SmProp** proprietes) {
    auto* client = static_cast<TClient*>(donnees);
    TEvenement evenement{EGenre::Proprietes, client->Numero, true};
    {
      std::lock_guard<std::mutex> verrou(client->Gestionnaire->FVerrou);
      auto& siennes = client->Gestionnaire->FProprietes[client->Numero];
      for (int i = 0; i < nombre; ++i) {
        const SmProp& p = *proprietes[i];
        TPropriete propriete{p.type ? p.type : "", {}};
        for (int v = 0; v < p.num_vals; ++v)
          propriete.Valeurs.emplace_back(static_cast<const char*>(p.vals[v].value),
                                         static_cast<std::size_t>(p.vals[v].length));
        siennes[p.name] = propriete;
        evenement.Noms.push_back(p.name);
      }
    }
    for (int i = 0; i < nombre; ++i) SmFreeProperty(proprietes[i]);
    std::free(proprietes);
    client->Gestionnaire->Note(std::move(evenement));
  }

  // Erasing an unknown name does nothing, yet the name is still listed in Noms.
  static void EffaceProprietes(SmsConn, SmPointer donnees, int nombre, char** noms) {
    auto* client = static_cast<TClient*>(donnees);
    TEvenement evenement{EGenre::ProprietesEffacees, client->Numero, true};
    {
      std::lock_guard<std::mutex> verrou(client->Gestionnaire->FVerrou);
      auto& siennes = client->Gestionnaire->FProprietes[client->Numero];
      for (int i = 0; i < nombre; ++i) {
        siennes.erase(noms[i]);
        evenement.Noms.push_back(noms[i]);
      }
    }
    for (int i = 0; i < nombre; ++i) std::free(noms[i]);
    std::free(noms);
    client->Gestionnaire->Note(std::move(evenement));
  }

  // GetProperties is always answered with an empty list, whatever the client set.
  static void DonneProprietes(SmsConn connexion, SmPointer) { SmsReturnProperties(connexion, 0, nullptr); }

  // Runs once XSMP setup succeeds on an accepted ICE connection; that connection also stays in
  // FConnexions. Each of the ten callbacks receives this client as its data, and returning 1
  // accepts the client.
  static Status NouveauClient(SmsConn connexion, SmPointer donnees, unsigned long* masque, SmsCallbacks* rappels,
                              char** raison) {
    auto* g = static_cast<TGestionnaireSession*>(donnees);
    auto* client = new TClient{g, connexion, SmsGetIceConnection(connexion), g->FNumeroSuivant++, false};
    g->FClients.push_back(client);
    *raison = nullptr;
    *masque = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
              SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
              SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
              SmsGetPropertiesProcMask;
    rappels->register_client = {Enregistre, client};
    rappels->interact_request = {DemandeInteraction, client};
    rappels->interact_done = {FinInteraction, client};
    rappels->save_yourself_request = {DemandeSauvegarde, client};
    rappels->save_yourself_phase2_request = {DemandePhase2, client};
    rappels->save_yourself_done = {FinSauvegarde, client};
    rappels->close_connection = {Ferme, client};
    rappels->set_properties = {FixeProprietes, client};
    rappels->delete_properties = {EffaceProprietes, client};
    rappels->get_properties = {DonneProprietes, client};
    return 1;
  }

  // Clients of this machine's local socket only: no authentication.
  static Bool ParHote(char*) { return True; }
};

namespace {

// A client's connection that breaks (a program killed) is closed like any other; libICE's own
// handler would end the whole test.
void ConnexionRompue(IceConn) {}

}  // namespace

// Order matters: the IO error handler goes first, SmsInitialize must precede listening, and
// _IceTransNoListen must precede IceListenForConnections. Any failure returns with FErreur set and
// no thread started, so the destructor skips the join.
TGestionnaireSession::TGestionnaireSession() {
  IceSetIOErrorHandler(ConnexionRompue);
  char erreur[256] = {};
  if (!SmsInitialize("orvaline-test", "1.0", TRappels::NouveauClient, this, TRappels::ParHote, sizeof erreur, erreur)) {
    FErreur = erreur;
    return;
  }
  _IceTransNoListen("tcp");
  int nombre = 0;
  IceListenObj* ecoutes = nullptr;
  if (!IceListenForConnections(&nombre, &ecoutes, sizeof erreur, erreur) || nombre == 0) {
    FErreur = erreur;
    return;
  }
  for (int i = 0; i < nombre; ++i) IceSetHostBasedAuthProc(ecoutes[i], TRappels::ParHote);
  FNombreEcoutes = nombre;
  FEcoutes = reinterpret_cast<void**>(ecoutes);
  // This network ID list is what Adresse returns for SESSION_MANAGER.
  char* adresse = IceComposeNetworkIdList(nombre, ecoutes);
  FAdresse = adresse ? adresse : "";
  std::free(adresse);
  // The pipe wakes poll from other threads; O_CLOEXEC keeps programs this process executes from
  // inheriting it.
  if (::pipe2(FReveil, O_CLOEXEC) != 0) {
    FErreur = "pipe";
    FAdresse.clear();
    return;
  }
  // Started last, once every member the loop reads is set.
  FFil = std::thread([this] {
    // Writing to a client that is gone must fail, not end the test; the programs started from
    // the test's own thread keep the signal as a desktop leaves it.
    sigset_t signaux;
    sigemptyset(&signaux);
    sigaddset(&signaux, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signaux, nullptr);
    Boucle();
  });
}

// Boucle checks FFin only after reading the pipe, so the byte is needed to stop it; queued orders
// are dropped. After the join, FermeTout runs on this thread with the loop gone.
TGestionnaireSession::~TGestionnaireSession() {
  if (FFil.joinable()) {
    {
      std::lock_guard<std::mutex> verrou(FVerrou);
      FFin = true;
    }
    (void)!::write(FReveil[1], "x", 1);
    FFil.join();
  }
  FermeTout();
  for (int fd : FReveil)
    if (fd >= 0) ::close(fd);
}

// Orders run on the manager's thread in the order queued. Boucle drains every queued order on one
// wake, so several writes can be consumed by a single read.
void TGestionnaireSession::Execute(std::function<void()> ordre) {
  {
    std::lock_guard<std::mutex> verrou(FVerrou);
    FOrdres.push_back(std::move(ordre));
  }
  (void)!::write(FReveil[1], "x", 1);
}

// std::function needs a copyable closure and std::promise is move-only, hence the shared_ptr.
// Called from the manager's thread, this would wait forever.
void TGestionnaireSession::ExecuteEtAttends(std::function<void()> ordre) {
  auto fait = std::make_shared<std::promise<void>>();
  std::future<void> attente = fait->get_future();
  Execute([ordre = std::move(ordre), fait] {
    ordre();
    fait->set_value();
  });
  attente.wait();
}

// FArretEnCours is set for any shutdown save, managed or not, so a later cancelling InteractDone
// calls everything off.
void TGestionnaireSession::EnvoieSauvegarde(TClient* client, ETypeSauvegarde type, bool arret,
                                            EInteraction interaction, bool rapide) {
  SmsSaveYourself(client->Connexion, static_cast<int>(type), arret, static_cast<int>(interaction), rapide);
  if (arret) FArretEnCours = true;
  TEvenement evenement{EGenre::Sauvegarde, client->Numero, true};
  evenement.Type = type;
  evenement.Arret = arret;
  evenement.Interaction = interaction;
  evenement.Rapide = rapide;
  Note(std::move(evenement));
}

// Client 0 means every registered client. No FDeroulement is set, so SauvegardeFaite ignores the
// answers and sends no SaveComplete.
void TGestionnaireSession::DemandeSauvegarde(bool arret, EInteraction interaction, int client) {
  Execute([this, arret, interaction, client] {
    for (TClient* c : FClients)
      if (c->Enregistre && (client == 0 || c->Numero == client))
        EnvoieSauvegarde(c, ETypeSauvegarde::LesDeux, arret, interaction, false);
  });
}

// Ends any managed run and hold before sending; connections stay open until each client closes its
// own, which goes through Retire.
void TGestionnaireSession::EnvoieDie() {
  FDeroulement.reset();
  FEcheance.reset();
  FArretEnCours = false;
  for (TClient* c : FClients)
    if (c->Enregistre) {
      SmsDie(c->Connexion);
      Note(EGenre::Mort, c->Numero, true);
    }
}

void TGestionnaireSession::Die() {
  Execute([this] { EnvoieDie(); });
}

// Pending interaction requests are dropped, never granted.
void TGestionnaireSession::AnnuleTout() {
  FDeroulement.reset();
  FEcheance.reset();
  FArretEnCours = false;
  FFileInteraction.clear();
  FInteractif = nullptr;
  // Noted first: what a client does once told comes after this instant.
  Note(EGenre::Annulation, 0, true);
  for (TClient* c : FClients)
    if (c->Enregistre) SmsShutdownCancelled(c->Connexion);
}

void TGestionnaireSession::AnnuleArret() {
  Execute([this] { AnnuleTout(); });
}

// Awaited clients are rebuilt from the registered ones. With none registered, Avance finishes the
// round at once, so a logout goes straight to Die.
void TGestionnaireSession::Tour(ETypeSauvegarde type, EInteraction interaction, bool rapide) {
  FDeroulement->Attendus.clear();
  for (TClient* c : FClients)
    if (c->Enregistre) FDeroulement->Attendus.push_back(c);
  for (TClient* c : std::vector<TClient*>(FDeroulement->Attendus))
    EnvoieSauvegarde(c, type, FDeroulement->Arret, interaction, rapide);
  Avance();
}

void TGestionnaireSession::LanceDeconnexion(EFacon facon, EInteraction interaction,
                                            std::chrono::milliseconds retenue) {
  Execute([this, facon, interaction, retenue] {
    // Shutdown run, round 1, nothing awaited yet, hold not yet taken.
    FDeroulement = TDeroulement{facon, true, 1, {}, retenue, false};
    // GNOME asks for no session state at a logout; KDE and Xfce save the session with it.
    Tour(facon == EFacon::Kde ? ETypeSauvegarde::LesDeux : ETypeSauvegarde::Globale, interaction, false);
  });
}

void TGestionnaireSession::PointDeControle(EInteraction interaction) {
  Execute([this, interaction] {
    // Every desktop follows each answer to a checkpoint with SaveComplete.
    FDeroulement = TDeroulement{EFacon::Kde, false, 1, {}, std::chrono::milliseconds(0), false};
    Tour(ETypeSauvegarde::LesDeux, interaction, false);
  });
}

// Answers are ignored with no managed run, or when the client is not awaited, as with a second
// answer. A failure cancels a shutdown, but in a checkpoint it still gets SaveComplete; a KDE
// logout never sends SaveComplete.
void TGestionnaireSession::SauvegardeFaite(TClient* client, bool succes) {
  if (!FDeroulement) return;
  auto& attendus = FDeroulement->Attendus;
  if (std::find(attendus.begin(), attendus.end(), client) == attendus.end()) return;
  if (!succes && FDeroulement->Arret) {
    AnnuleTout();
    return;
  }
  if (FDeroulement->Facon != EFacon::Kde || !FDeroulement->Arret) {
    SmsSaveComplete(client->Connexion);
    Note(EGenre::SauvegardeTerminee, client->Numero, true);
  }
  std::erase(attendus, client);
  Avance();
}

// Returns while answers are awaited or a hold runs; Boucle calls it again when the hold ends.
// Example with Gnome and a 500 ms hold: round 1 answered, so Retenu is set and FEcheance becomes
// now+500; on expiry round 2 goes out; once it is answered, retenuIci is false and Die follows.
// With GnomeRapide, round 2 goes out at once and the hold comes before Die.
void TGestionnaireSession::Avance() {
  if (!FDeroulement || !FDeroulement->Attendus.empty() || FEcheance) return;
  TDeroulement& d = *FDeroulement;
  if (!d.Arret) {
    FDeroulement.reset();
    return;
  }
  const bool retenuIci = d.Tour == (d.Facon == EFacon::GnomeRapide ? 2 : 1);
  if (retenuIci && d.Retenue.count() > 0 && !d.Retenu) {
    d.Retenu = true;
    FEcheance = std::chrono::steady_clock::now() + d.Retenue;
    return;
  }
  if (d.Facon != EFacon::Kde && d.Tour == 1) {
    d.Tour = 2;
    Tour(ETypeSauvegarde::Globale, EInteraction::Aucune, true);
    return;
  }
  EnvoieDie();
}

// Instant is stamped before AuMoment runs, and AuMoment runs outside the lock while the event is
// not yet in FEvenements.
void TGestionnaireSession::Note(TEvenement evenement) {
  evenement.Instant = std::chrono::steady_clock::now();
  if (AuMoment) AuMoment(evenement);
  {
    std::lock_guard<std::mutex> verrou(FVerrou);
    FEvenements.push_back(std::move(evenement));
  }
  FSignal.notify_all();
}

void TGestionnaireSession::Note(EGenre genre, int client, bool valeur) { Note(TEvenement{genre, client, valeur}); }

// Grants only when nobody holds interaction, taking the oldest request.
void TGestionnaireSession::AccordeInteraction() {
  if (FInteractif || FFileInteraction.empty()) return;
  FInteractif = FFileInteraction.front();
  FFileInteraction.pop_front();
  SmsInteract(FInteractif->Connexion);
  Note(EGenre::Interaction, FInteractif->Numero, true);
}

// Callers remove the client from every list first; the ICE connection closes without shutdown
// negotiation, and the client is then freed.
void TGestionnaireSession::Ferme(TClient* client) {
  SmsCleanUp(client->Connexion);
  IceSetShutdownNegotiation(client->Ice, False);
  IceCloseConnection(client->Ice);
  delete client;
}

// Every list drops the client before Ferme frees it; a departing interacting client hands its turn
// to the next one, and leaving Attendus lets a round finish when the last awaited client goes.
void TGestionnaireSession::Retire(TClient* client) {
  Note(EGenre::Fermeture, client->Numero, true);
  std::erase(FClients, client);
  std::erase(FConnexions, static_cast<void*>(client->Ice));
  std::erase(FFileInteraction, client);
  if (FInteractif == client) {
    FInteractif = nullptr;
    AccordeInteraction();
  }
  if (FDeroulement) std::erase(FDeroulement->Attendus, client);
  Ferme(client);
  Avance();
}

// Blocks until done; FDisparu makes Boucle stop reading connections and accepting, though queued
// orders still run.
void TGestionnaireSession::Disparait() {
  ExecuteEtAttends([this] {
    FDisparu = true;
    FDeroulement.reset();
    FEcheance.reset();
    FFileInteraction.clear();
    FInteractif = nullptr;
    // Cut first, so that nothing libICE or libSM might still send while freeing gets through.
    for (void* c : FConnexions) ::shutdown(IceConnectionNumber(static_cast<IceConn>(c)), SHUT_RDWR);
    FermeTout();
  });
}

// Client connections leave FConnexions first so they are not closed twice; what remains are
// accepted connections that never became clients. With FNombreEcoutes at 0, Boucle polls no
// listening socket.
void TGestionnaireSession::FermeTout() {
  for (TClient* c : FClients) {
    std::erase(FConnexions, static_cast<void*>(c->Ice));
    Ferme(c);
  }
  FClients.clear();
  for (void* c : FConnexions) {
    IceSetShutdownNegotiation(static_cast<IceConn>(c), False);
    IceCloseConnection(static_cast<IceConn>(c));
  }
  FConnexions.clear();
  if (FEcoutes) IceFreeListenObjs(FNombreEcoutes, reinterpret_cast<IceListenObj*>(FEcoutes));
  FEcoutes = nullptr;
  FNombreEcoutes = 0;
}

// Returns a copy taken under the lock.
std::vector<TEvenement> TGestionnaireSession::Evenements() const {
  std::lock_guard<std::mutex> verrou(FVerrou);
  return FEvenements;
}

// The predicate is checked under the lock before any wait and on each notify; the result is the
// index of the first match at or after depuis, or empty on timeout. Passing the current
// Evenements().size() waits only for new events.
std::optional<std::size_t> TGestionnaireSession::Attends(EGenre genre, std::size_t depuis,
                                                         std::chrono::milliseconds delai) const {
  std::unique_lock<std::mutex> verrou(FVerrou);
  std::optional<std::size_t> trouve;
  FSignal.wait_for(verrou, delai, [&] {
    for (std::size_t i = depuis; i < FEvenements.size(); ++i)
      if (FEvenements[i].Genre == genre) {
        trouve = i;
        return true;
      }
    return false;
  });
  return trouve;
}

// Empty for a client that set nothing or is unknown.
std::map<std::string, TPropriete> TGestionnaireSession::Proprietes(int client) const {
  std::lock_guard<std::mutex> verrou(FVerrou);
  const auto i = FProprietes.find(client);
  return i == FProprietes.end() ? std::map<std::string, TPropriete>{} : i->second;
}

// Empty for a client that never registered.
std::string TGestionnaireSession::Identifiant(int client) const {
  std::lock_guard<std::mutex> verrou(FVerrou);
  const auto i = FIdentifiants.find(client);
  return i == FIdentifiants.end() ? std::string{} : i->second;
}

// Poll layout: index 0 is the pipe, 1 to FNombreEcoutes are the listening sockets, and connections
// start at debut. The snapshot is needed because orders and callbacks change FConnexions mid-loop.
void TGestionnaireSession::Boucle() {
  const auto clientDe = [this](IceConn c) -> TClient* {
    for (TClient* client : FClients)
      if (client->Ice == c) return client;
    return nullptr;
  };
  for (;;) {
    auto* ecoutes = reinterpret_cast<IceListenObj*>(FEcoutes);
    // Every ICE connection accepted: the XSMP setup on one makes its client.
    const std::vector<void*> connexions = FConnexions;
    std::vector<pollfd> attente{{FReveil[0], POLLIN, 0}};
    for (int i = 0; i < FNombreEcoutes; ++i) attente.push_back({IceGetListenConnectionNumber(ecoutes[i]), POLLIN, 0});
    const std::size_t debut = attente.size();
    for (void* c : connexions) attente.push_back({IceConnectionNumber(static_cast<IceConn>(c)), POLLIN, 0});
    int delai = 1000;
    if (FEcheance) {
      // ceil keeps poll from waking before the deadline: 250.3 ms left gives 251, clamped to
      // 0..1000.
      const auto reste = std::chrono::ceil<std::chrono::milliseconds>(*FEcheance - std::chrono::steady_clock::now());
      delai = static_cast<int>(std::clamp<long long>(reste.count(), 0, delai));
    }
    // A failed poll, such as one interrupted by a signal, just starts the turn again.
    if (::poll(attente.data(), attente.size(), delai) < 0) continue;

    if (attente[0].revents) {
      char tampon[64];
      (void)!::read(FReveil[0], tampon, sizeof tampon);
      std::deque<std::function<void()>> ordres;
      {
        std::lock_guard<std::mutex> verrou(FVerrou);
        if (FFin) return;
        ordres.swap(FOrdres);
      }
      for (auto& ordre : ordres) ordre();
    }
    // Checked after every wake, whatever woke poll.
    if (FEcheance && std::chrono::steady_clock::now() >= *FEcheance) {
      FEcheance.reset();
      Avance();
    }
    // Gone: nothing left to hear.
    if (FDisparu) continue;
    for (std::size_t k = 0; k < connexions.size(); ++k) {
      auto c = static_cast<IceConn>(connexions[k]);
      // Closed meanwhile, by an order or with its client.
      if (std::find(FConnexions.begin(), FConnexions.end(), connexions[k]) == FConnexions.end()) continue;
      // On an IO error the client is retired, or a connection with no client is closed and
      // dropped.
      if (attente[debut + k].revents && IceProcessMessages(c, nullptr, nullptr) == IceProcessMessagesIOError) {
        if (TClient* client = clientDe(c)) {
          Retire(client);
        } else {
          std::erase(FConnexions, connexions[k]);
          IceSetShutdownNegotiation(c, False);
          IceCloseConnection(c);
        }
        continue;
      }
      // A client that said goodbye was closed, connection and all, by its callback.
      if (clientDe(c) || std::find(FConnexions.begin(), FConnexions.end(), connexions[k]) == FConnexions.end())
        continue;
      // A connection with no client is closed once its ICE setup is neither pending nor accepted.
      const IceConnectStatus etat = IceConnectionStatus(c);
      if (etat != IceConnectPending && etat != IceConnectAccepted) {
        std::erase(FConnexions, connexions[k]);
        IceSetShutdownNegotiation(c, False);
        IceCloseConnection(c);
      }
    }
    // Accepted last, so a new connection is first polled on the next turn.
    for (int i = 0; i < FNombreEcoutes; ++i)
      if (attente[1 + static_cast<std::size_t>(i)].revents & POLLIN) {
        IceAcceptStatus statut;
        if (IceConn c = IceAcceptConnection(ecoutes[i], &statut)) FConnexions.push_back(c);
      }
  }
}

}  // namespace test_session
