#pragma once
// A session manager of the test's own, speaking XSMP through libSM as a desktop's does: the
// programs under test connect to it (SESSION_MANAGER names it), and the test asks them to save
// before a shutdown, tells them to die or that the shutdown is called off, and reads what each
// answered and what the manager sent, in order. Like KDE's and Xfce's managers it grants
// interaction to one client at a time (in a logout it runs GNOME's way, to each client as it
// asks, as GNOME's does), and when a client cancels the shutdown it tells every client so. It
// can also run a whole logout by itself, as GNOME's or KDE's and Xfce's managers run one, and
// go away as a crashed manager does. It listens on a local socket only, and runs on a thread of
// its own (libICE is used on that thread alone).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace test_session {

// How much interaction a save allows (SmInteractStyleNone, Errors, Any).
enum class EInteraction { Aucune = 0, Erreurs = 1, Toute = 2 };

// What a save covers (SmSaveGlobal, SmSaveLocal, SmSaveBoth).
enum class ETypeSauvegarde { Globale = 0, Locale = 1, LesDeux = 2 };

enum class EGenre {
  // What a client said
  Client,              // a client registered
  Interaction,         // a client asked for interaction, and was granted it
  FinInteraction,      // InteractDone; Valeur: the client cancels the shutdown
  FinSauvegarde,       // SaveYourselfDone; Valeur: success
  Fermeture,           // a client's connection closed
  Proprietes,          // SetProperties; Noms: the properties set
  ProprietesEffacees,  // DeleteProperties; Noms: the properties deleted
  // What the manager sent
  Sauvegarde,          // SaveYourself to that client, with its arguments
  SauvegardeTerminee,  // SaveComplete to that client
  Mort,                // Die to that client
  Annulation,          // ShutdownCancelled to every client (Client 0)
};

struct TEvenement {
  TEvenement(EGenre genre, int client, bool valeur, std::chrono::steady_clock::time_point instant = {})
      : Genre(genre), Client(client), Valeur(valeur), Instant(instant) {}
  EGenre Genre;
  int Client = 0;  // 1 for the first client that connected, and so on
  bool Valeur = false;
  std::chrono::steady_clock::time_point Instant;
  // A SaveYourself sent: its arguments.
  ETypeSauvegarde Type = ETypeSauvegarde::Globale;
  bool Arret = false;
  EInteraction Interaction = EInteraction::Aucune;
  bool Rapide = false;
  // SetProperties: the names of the properties set.
  std::vector<std::string> Noms;
};

// A client's property as it last set it: its type (SmLISTofARRAY8, SmARRAY8, SmCARD8) and its
// values, bytes as sent.
struct TPropriete {
  std::string Type;
  std::vector<std::string> Valeurs;
};

// How a desktop's manager runs a logout once it is asked for one.
enum class EFacon {
  // GNOME's: each SaveYourselfDone is followed at once by SaveComplete; once every client
  // answered the first round (shutdown, the interaction asked for, not fast), a second round
  // allowing no interaction and fast, each answered with SaveComplete again; then Die.
  Gnome,
  // GNOME's, by a manager that never pauses: the second round goes out in the same callback as
  // the first round's last SaveComplete (a client reads both at once), and Die at once after the
  // last answer; a hold comes once both rounds are answered, before Die.
  GnomeRapide,
  // KDE's and Xfce's: one round (shutdown, the interaction asked for, not fast), then Die.
  Kde,
};

class TGestionnaireSession {
 public:
  TGestionnaireSession();
  ~TGestionnaireSession();
  TGestionnaireSession(const TGestionnaireSession&) = delete;
  TGestionnaireSession& operator=(const TGestionnaireSession&) = delete;

  // What SESSION_MANAGER is to hold; empty when the manager could not listen (Erreur tells why).
  const std::string& Adresse() const { return FAdresse; }
  const std::string& Erreur() const { return FErreur; }

  // Asks every client to save (both local and global state), as a logout does when arret is
  // true; or only that client (its number), so that a test chooses who is asked first. What
  // follows is up to the test.
  void DemandeSauvegarde(bool arret, EInteraction interaction, int client = 0);
  // Tells every client to die, or that the shutdown is called off (any logout under way ends).
  // A client's InteractDone cancelling a shutdown under way calls it off the same way.
  void Die();
  void AnnuleArret();

  // Runs a whole logout that way, from here on by itself. Any client's InteractDone cancelling
  // it, or SaveYourselfDone failure, calls it off: ShutdownCancelled to every client. Retenue
  // holds it, once the first round is answered (GNOME's quick way: once both are), that long
  // before the next round or Die: an inhibitor, as a desktop has them.
  void LanceDeconnexion(EFacon facon, EInteraction interaction = EInteraction::Toute,
                        std::chrono::milliseconds retenue = std::chrono::milliseconds(0));
  // A checkpoint: every client asked to save with no shutdown, each answer followed by
  // SaveComplete.
  void PointDeControle(EInteraction interaction = EInteraction::Toute);

  // The manager goes away as a crashed one does: the clients' connections cut with no word of
  // ICE or XSMP, the listening socket closed. Returns once that is done; the manager then
  // hears and says nothing more.
  void Disparait();

  // Runs on the manager's thread as each event is noted, before the client is answered or
  // anything else is read: what the test sees there is what holds at that instant. Set it
  // before the clients connect.
  std::function<void(const TEvenement&)> AuMoment;

  // The events so far, in order.
  std::vector<TEvenement> Evenements() const;
  // The first event of that kind from that index on (the index of the events list), within the time.
  std::optional<std::size_t> Attends(EGenre genre, std::size_t depuis, std::chrono::milliseconds delai) const;

  // The properties that client set, by name; and the client ID the manager gave it.
  std::map<std::string, TPropriete> Proprietes(int client) const;
  std::string Identifiant(int client) const;

 private:
  struct TClient;
  // A logout or a checkpoint the manager runs by itself.
  struct TDeroulement {
    EFacon Facon = EFacon::Kde;
    bool Arret = true;
    int Tour = 1;
    std::vector<TClient*> Attendus;  // the clients whose answer to this round is awaited
    std::chrono::milliseconds Retenue{0};
    bool Retenu = false;
  };

  void Boucle();
  void Execute(std::function<void()> ordre);
  void ExecuteEtAttends(std::function<void()> ordre);
  void Note(TEvenement evenement);
  void Note(EGenre genre, int client, bool valeur);
  void AccordeInteraction();
  void Retire(TClient* client);
  void EnvoieSauvegarde(TClient* client, ETypeSauvegarde type, bool arret, EInteraction interaction, bool rapide);
  void Tour(ETypeSauvegarde type, EInteraction interaction, bool rapide);
  void EnvoieDie();
  void AnnuleTout();
  void SauvegardeFaite(TClient* client, bool succes);
  void Avance();
  void Ferme(TClient* client);
  // Every connection and the listening socket, closed with no word to anybody.
  void FermeTout();

  friend struct TRappels;

  std::string FAdresse;
  std::string FErreur;
  int FReveil[2] = {-1, -1};
  std::thread FFil;

  mutable std::mutex FVerrou;
  mutable std::condition_variable FSignal;
  std::vector<TEvenement> FEvenements;
  std::map<int, std::map<std::string, TPropriete>> FProprietes;
  std::map<int, std::string> FIdentifiants;
  std::deque<std::function<void()>> FOrdres;
  bool FFin = false;

  // On the manager's thread only.
  int FNombreEcoutes = 0;
  void** FEcoutes = nullptr;
  std::vector<void*> FConnexions;  // every ICE connection accepted and not yet closed
  std::vector<TClient*> FClients;
  std::deque<TClient*> FFileInteraction;
  TClient* FInteractif = nullptr;
  int FNumeroSuivant = 1;
  bool FArretEnCours = false;  // a SaveYourself with shutdown went out, and no Die nor ShutdownCancelled since
  std::optional<TDeroulement> FDeroulement;
  std::optional<std::chrono::steady_clock::time_point> FEcheance;  // the end of a hold
  bool FDisparu = false;
};

}  // namespace test_session
