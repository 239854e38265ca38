#pragma once
// The window tests' session manager: the manager's side of a program's logout rules, with the
// program's boxes linked as the application links them, what it says while a box is up, and the
// session's end as the application carries it out.

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <functional>

#include "platform/bureau/Boites.h"
#include "platform/bureau/FinDeSession.h"

// While it lives: what the program sent.
class TLienFactice : public IGestionnaireSession {
 public:
  explicit TLienFactice(TReglesFinDeSession& regles = ReglesFinDeSession()) : FRegles(regles) {
    FRegles.Relie(this);
    FRegles.RelieBoites(&Boites);
  }
  ~TLienFactice() override {
    // The logout over, whatever came of it.
    FRegles.ConnexionPerdue();
    FRegles.RelieBoites(nullptr);
  }
  TLienFactice(const TLienFactice&) = delete;
  TLienFactice& operator=(const TLienFactice&) = delete;

  void DemandeInteraction() override { Envois << QStringLiteral("InteractRequest"); }
  void FinInteraction(bool annule) override {
    Envois << (annule ? QStringLiteral("InteractDone(cancel)") : QStringLiteral("InteractDone"));
  }
  void FinSauvegarde(bool succes) override {
    Envois << (succes ? QStringLiteral("SaveYourselfDone") : QStringLiteral("SaveYourselfDone(failure)"));
  }

  QStringList Envois;
  TBoitesDeQuestion Boites;

 private:
  TReglesFinDeSession& FRegles;
};

// The session's end as the application carries out the manager's Die (Application.cpp): the
// application's quit, which closes every window and then ends every event loop running.
inline void FinDeSession() {
  QEvent quitte(QEvent::Quit);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &quitte);
}

// Runs commande from the event loop, as a menu or a button runs it, until it returns or the
// session's end stops the loop; later boxes and dialogs then run as before.
inline void DepuisLaBoucle(std::function<void()> commande) {
  QTimer::singleShot(0, QCoreApplication::instance(), [commande = std::move(commande)] {
    commande();
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
}

// The platform's own message box over parent, as the windows show it.
inline FBoiteMessage BoiteStandard(QWidget* parent) {
  return [parent](QMessageBox::Icon icone, const QString& titre, const QString& texte,
                  QMessageBox::StandardButtons boutons) { return BoiteMessageStandard(parent, icone, titre, texte, boutons); };
}

// Watches the program's modal boxes and dialogs from the event loop, for as long as it lives:
// once one is up, pendant runs (what the manager says meanwhile). A box still up 5 s later is
// noted in Laissee and closed as Escape closes it.
class TSousLaBoite {
 public:
  explicit TSousLaBoite(std::function<void()> pendant) : FPendant(std::move(pendant)) {
    QObject::connect(&FMinuteur, &QTimer::timeout, [this] { Regarde(); });
    FMinuteur.start(10);
  }
  bool Laissee = false;

 private:
  void Regarde() {
    QWidget* boite = QApplication::activeModalWidget();
    if (!boite) return;
    if (!FVue) {
      FVue = true;
      FDepuis.start();
      // Apart from this timer's handler, which does not run again until it returns.
      QTimer::singleShot(0, FPendant);
    } else if (FDepuis.hasExpired(5000)) {
      Laissee = true;
      boite->close();
    }
  }
  std::function<void()> FPendant;
  QTimer FMinuteur;
  QElapsedTimer FDepuis;
  bool FVue = false;
};

// A logout's question run through the process's rules, leave to ask granted at once; pendant runs
// once a box is up. What the manager heard, whether the test had to close a box left up, and
// whether one is up still.
struct TQuestionJouee {
  QStringList Envois;
  bool Laissee = false;
  bool BoiteRestante = false;
};
inline TQuestionJouee JoueQuestion(std::function<void()> pendant) {
  TSousLaBoite sous(std::move(pendant));
  TLienFactice lien;
  ReglesFinDeSession().DemandeSauvegarde(true, EInteractionPermise::Toute);
  ReglesFinDeSession().InteractionAccordee();
  return {lien.Envois, sous.Laissee, QApplication::activeModalWidget() != nullptr};
}
