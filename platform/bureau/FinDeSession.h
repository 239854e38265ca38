#pragma once
// The desktop's logout. Before it ends a session, the session manager asks each program to save
// its work, and may let it ask its user a question: then, and only then, a "No" can still stop
// the logout. A program with unsaved work asks its close question at that moment; the close that
// follows the session's end (the manager's Die) then asks nothing that was already answered.
//
// The answer holds until the session ends or the logout is called off (the manager's
// ShutdownCancelled, or the connection to the manager lost): SaveComplete and any later request
// of the same logout change nothing, and are answered at once. A logout called off while the
// question is up makes it moot: its boxes close by themselves, as its Annuler closes them. A
// request to save that is not a logout (a checkpoint) asks nothing and stops nothing.
//
// The rules here know nothing of the connection: the manager's messages come in as calls, and
// what goes back to it goes through IGestionnaireSession (platform/bureau/SessionXsmp.h speaks
// the protocol itself).

#include <functional>
#include <vector>

// What a program's window does at the session's end.
class IFinDeSession {
 public:
  virtual ~IFinDeSession() = default;
  // Whether the close would ask something now.
  virtual bool TravailNonSauve() = 0;
  // Asks the close's question, leaving everything open; false when the user stops the logout.
  virtual bool QuestionFinDeSession() = 0;
  // A logout begins (its first request to save, before any question): what must not go on
  // while it runs stops here.
  virtual void FinDeSessionCommencee() {}
  // The session goes on after all: the program is as before the logout began.
  virtual void FinDeSessionAbandonnee() = 0;
};

// The boxes and dialogs of the program, as the questions show them. Several programs may ask at
// once: what a question opens stays in view, above the other programs' windows, until it is over.
class IBoitesDeQuestion {
 public:
  virtual ~IBoitesDeQuestion() = default;
  // A question begins: what is open now is not its own.
  virtual void QuestionPosee() = 0;
  // The question is moot: what was opened since it began closes, the last opened first, as
  // Annuler closes it.
  virtual void QuestionRetiree() = 0;
  // The question is over (answered, withdrawn, or the session ended under it).
  virtual void QuestionFinie() = 0;
};

// How much a request to save lets the program interact with its user.
enum class EInteractionPermise { Aucune, Erreurs, Toute };

// What goes back to the session manager.
class IGestionnaireSession {
 public:
  virtual ~IGestionnaireSession() = default;
  // Asks leave to show a question (InteractRequest); the leave comes as InteractionAccordee.
  virtual void DemandeInteraction() = 0;
  // The question is over (InteractDone); annuleArret: the user stops the logout.
  virtual void FinInteraction(bool annuleArret) = 0;
  // The answer to the request to save (SaveYourselfDone).
  virtual void FinSauvegarde(bool succes) = 0;
};

class TReglesFinDeSession {
 public:
  enum class EEtat {
    Repos,               // no logout under way
    AttenteInteraction,  // a logout: leave to ask was requested
    Question,            // a logout: the question is up
    Repondu,             // a logout answered: waiting for Die or for it to be called off
    Fin,                 // Die came: the program is closing
  };

  // The manager's link, none while the program has no session manager; quitte: what Die does
  // (the application's quit, which closes the windows).
  void Relie(IGestionnaireSession* gestionnaire, std::function<void()> quitte = {});
  // The program's boxes, which a moot question closes; none: a moot question stays up until it
  // is answered, and its answer counts for nothing.
  void RelieBoites(IBoitesDeQuestion* boites) { FBoites = boites; }

  // The windows that answer for the program, in the order they are asked.
  void Inscrit(IFinDeSession& fenetre);
  void Retire(IFinDeSession& fenetre);

  // The manager's messages.
  void DemandeSauvegarde(bool arret, EInteractionPermise interaction);  // SaveYourself
  void InteractionAccordee();                                           // Interact
  // SaveComplete. enReponse: it came in reply to the program's own answer, before anything the
  // program sent after that answer was answered: the manager acknowledges each answer so
  // (GNOME's way), and goes on with the logout. Otherwise it ends a whole round of saves
  // without a Die: the logout was turned into a checkpoint (Xfce's way of calling it off).
  void SauvegardeTerminee(bool enReponse);
  void ArretAnnule();                                                   // ShutdownCancelled
  void Die();
  // The connection to the manager is gone without a Die: the program goes on without one.
  void ConnexionPerdue();

  EEtat Etat() const { return FEtat; }
  // Die came: the program is quitting, its windows closed or closing.
  bool SessionTerminee() const { return FEtat == EEtat::Fin; }

 private:
  bool TravailNonSauve() const;
  // Every window's question in turn; false at the first that stops the logout.
  bool Questions();
  // The logout is called off, or the manager gone: the manager, if any, hears that the save
  // under way ends, and the program takes up its work (once the question, if one is up, has
  // closed by itself).
  void Abandonne();
  // The logout is over without a Die: every window takes up its work.
  void Reprend();

  std::function<void()> FQuitte;
  IGestionnaireSession* FGestionnaire = nullptr;
  IBoitesDeQuestion* FBoites = nullptr;
  std::vector<IFinDeSession*> FFenetres;
  EEtat FEtat = EEtat::Repos;
  bool FAbandonneePendantQuestion = false;  // called off, or the manager gone, under the question
};

// The rules of this process, whose link the application sets when it has a session manager.
TReglesFinDeSession& ReglesFinDeSession();

// A window's part in the logout, for as long as it lives.
class TFinDeSession {
 public:
  explicit TFinDeSession(IFinDeSession& fenetre, TReglesFinDeSession& regles = ReglesFinDeSession());
  ~TFinDeSession();
  TFinDeSession(const TFinDeSession&) = delete;
  TFinDeSession& operator=(const TFinDeSession&) = delete;

 private:
  IFinDeSession& FFenetre;
  TReglesFinDeSession& FRegles;
};
