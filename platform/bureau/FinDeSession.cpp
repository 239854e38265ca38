#include "platform/bureau/FinDeSession.h"

#include <algorithm>

void TReglesFinDeSession::Relie(IGestionnaireSession* gestionnaire, std::function<void()> quitte) {
  FGestionnaire = gestionnaire;
  FQuitte = std::move(quitte);
}

void TReglesFinDeSession::Inscrit(IFinDeSession& fenetre) { FFenetres.push_back(&fenetre); }

void TReglesFinDeSession::Retire(IFinDeSession& fenetre) { std::erase(FFenetres, &fenetre); }

bool TReglesFinDeSession::TravailNonSauve() const {
  return std::any_of(FFenetres.begin(), FFenetres.end(), [](IFinDeSession* f) { return f->TravailNonSauve(); });
}

void TReglesFinDeSession::DemandeSauvegarde(bool arret, EInteractionPermise interaction) {
  if (!FGestionnaire) return;
  // A checkpoint: the program saves nothing for the manager, and nobody is quitting.
  if (!arret) {
    FGestionnaire->FinSauvegarde(true);
    return;
  }
  switch (FEtat) {
    case EEtat::Repondu:
    case EEtat::Fin:
      // A later request of the same logout (GNOME's second round): the answer given holds.
      FGestionnaire->FinSauvegarde(true);
      return;
    case EEtat::AttenteInteraction:
    case EEtat::Question:
      // The request under way answers for both.
      return;
    case EEtat::Repos:
      break;
  }
  // A logout begins.
  for (IFinDeSession* fenetre : std::vector<IFinDeSession*>(FFenetres)) fenetre->FinDeSessionCommencee();
  if (interaction == EInteractionPermise::Toute && TravailNonSauve()) {
    FEtat = EEtat::AttenteInteraction;
    FGestionnaire->DemandeInteraction();
    return;
  }
  // Nothing to ask, or no leave to ask it: the close that ends the session will ask, as it
  // always did.
  FEtat = EEtat::Repondu;
  FGestionnaire->FinSauvegarde(true);
}

bool TReglesFinDeSession::Questions() {
  for (IFinDeSession* fenetre : std::vector<IFinDeSession*>(FFenetres)) {
    if (std::find(FFenetres.begin(), FFenetres.end(), fenetre) == FFenetres.end()) continue;  // closed meanwhile
    if (fenetre->TravailNonSauve() && !fenetre->QuestionFinDeSession()) return false;
  }
  return true;
}

void TReglesFinDeSession::InteractionAccordee() {
  if (FEtat != EEtat::AttenteInteraction || !FGestionnaire) return;
  FEtat = EEtat::Question;
  FAbandonneePendantQuestion = false;
  if (FBoites) FBoites->QuestionPosee();
  // The boxes run the event loop: the manager's next words may come before they close.
  const bool garde = Questions();
  if (FBoites) FBoites->QuestionFinie();
  if (FEtat == EEtat::Fin) {
    // Die came under the question: the close now uses its answer.
    if (FQuitte) FQuitte();
    return;
  }
  if (FAbandonneePendantQuestion) {
    // The logout was called off, or the manager went away, under the question: its answer
    // counts for nothing, and the manager waits for nothing more.
    FEtat = EEtat::Repos;
    Reprend();
    return;
  }
  FGestionnaire->FinInteraction(!garde);
  FGestionnaire->FinSauvegarde(garde);
  if (!garde) {
    // Annuler: the program goes on at once; the manager's word that the logout is off then
    // changes nothing.
    FEtat = EEtat::Repos;
    Reprend();
    return;
  }
  FEtat = EEtat::Repondu;
}

void TReglesFinDeSession::SauvegardeTerminee(bool enReponse) {
  if (FEtat == EEtat::Repondu && !enReponse) {
    FEtat = EEtat::Repos;
    Reprend();
  }
}

void TReglesFinDeSession::ArretAnnule() { Abandonne(); }

void TReglesFinDeSession::Abandonne() {
  switch (FEtat) {
    case EEtat::AttenteInteraction:
      // Still waiting for leave to ask: the save ends here, unasked.
      if (FGestionnaire) FGestionnaire->FinSauvegarde(false);
      FEtat = EEtat::Repos;
      Reprend();
      return;
    case EEtat::Question:
      // The manager is told now. The question closes by itself, and the program takes up its
      // work once it has.
      if (FGestionnaire) FGestionnaire->FinSauvegarde(false);
      FAbandonneePendantQuestion = true;
      if (FBoites) FBoites->QuestionRetiree();
      return;
    case EEtat::Repondu:
      FEtat = EEtat::Repos;
      Reprend();
      return;
    case EEtat::Repos:
    case EEtat::Fin:
      return;
  }
}

void TReglesFinDeSession::Die() {
  const bool sousQuestion = FEtat == EEtat::Question;
  FEtat = EEtat::Fin;
  // Under the question, the quit waits for its answer.
  if (!sousQuestion && FQuitte) FQuitte();
}

void TReglesFinDeSession::ConnexionPerdue() {
  // Nobody to answer any more.
  FGestionnaire = nullptr;
  Abandonne();
}

void TReglesFinDeSession::Reprend() {
  for (IFinDeSession* fenetre : std::vector<IFinDeSession*>(FFenetres)) fenetre->FinDeSessionAbandonnee();
}

TReglesFinDeSession& ReglesFinDeSession() {
  static TReglesFinDeSession regles;
  return regles;
}

TFinDeSession::TFinDeSession(IFinDeSession& fenetre, TReglesFinDeSession& regles) : FFenetre(fenetre), FRegles(regles) {
  FRegles.Inscrit(FFenetre);
}

TFinDeSession::~TFinDeSession() { FRegles.Retire(FFenetre); }
