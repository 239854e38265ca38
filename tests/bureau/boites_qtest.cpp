// A logout's question made moot, with real boxes: what the question opened closes by itself,
// the innermost first, and what the user had open before stays.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <utility>
#include <vector>

#include "SessionFactice.h"

namespace {

// A window whose question is the platform's message box, Oui / Non / Annuler.
class TFenetre : public IFinDeSession {
 public:
  bool TravailNonSauve() override { return true; }
  bool QuestionFinDeSession() override {
    Reponse = BoiteMessageStandard(nullptr, QMessageBox::Warning, QStringLiteral("Avertissement"),
                                   QStringLiteral("Le fichier a été modifié."),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return Reponse == QMessageBox::Yes || Reponse == QMessageBox::No;
  }
  void FinDeSessionAbandonnee() override { ++Abandonnees; }
  QMessageBox::StandardButton Reponse = QMessageBox::NoButton;
  int Abandonnees = 0;
};

// Steps run from the event loop, each once its condition holds, in order: a step may open a box
// and run its loop, in which the next steps go on. Steps still waiting 5 s later are given up:
// Bloque is noted, and the boxes up are closed as Escape closes them.
class TScenario {
 public:
  void Quand(std::function<bool()> condition, std::function<void()> action) {
    FEtapes.emplace_back(std::move(condition), std::move(action));
  }
  void Demarre() {
    QObject::connect(&FMinuteur, &QTimer::timeout, [this] {
      if (FSuivante >= FEtapes.size()) return;
      if (FDepuis.hasExpired(5000)) {
        Bloque = true;
        if (QWidget* boite = QApplication::activeModalWidget()) boite->close();
        return;
      }
      if (!FEtapes[FSuivante].first()) return;
      // Run apart: a timer does not fire again inside its own handler, and the action's loop
      // needs it.
      QTimer::singleShot(0, FEtapes[FSuivante++].second);
    });
    FDepuis.start();
    FMinuteur.start(10);
  }
  bool Fini() const { return FSuivante == FEtapes.size(); }
  bool Bloque = false;

 private:
  std::vector<std::pair<std::function<bool()>, std::function<void()>>> FEtapes;
  std::size_t FSuivante = 0;
  QTimer FMinuteur;
  QElapsedTimer FDepuis;
};

QWidget* Active() { return QApplication::activeModalWidget(); }

// The scenario's first step: once the user's dialog is up, a logout, its question asked at once.
void DeconnexionSur(TScenario& scenario, TReglesFinDeSession& regles, QDialog& utilisateur) {
  scenario.Quand([&utilisateur] { return Active() == &utilisateur; },
                 [&regles] {
                   regles.DemandeSauvegarde(true, EInteractionPermise::Toute);
                   regles.InteractionAccordee();
                 });
}

}  // namespace

class TestBoites : public QObject {
  Q_OBJECT

 private slots:
  // The user's dialog is up when the logout comes; the question's box comes over it, and another
  // dialog over that one. The logout called off, or the manager gone: both close, the innermost
  // first, each as Annuler; the user's dialog stays, and the program goes on.
  void retireeSansToucherAuDialogueDeLUtilisateur_data() {
    QTest::addColumn<bool>("perdue");
    QTest::newRow("ShutdownCancelled") << false;
    QTest::newRow("connexion perdue") << true;
  }
  void retireeSansToucherAuDialogueDeLUtilisateur() {
    QFETCH(bool, perdue);
    TReglesFinDeSession regles;
    TLienFactice gestionnaire(regles);
    TFenetre fenetre;
    TFinDeSession inscription(fenetre, regles);

    QDialog utilisateur;
    utilisateur.setWindowTitle(QStringLiteral("Options"));
    QDialog dessus;
    dessus.setWindowTitle(QStringLiteral("Enregistrer sous"));
    QStringList fermees;
    QObject::connect(&dessus, &QDialog::finished, [&] { fermees << dessus.windowTitle(); });
    QMessageBox* question = nullptr;
    int resultatDessus = -1;
    bool utilisateurVisible = false;

    TScenario scenario;
    DeconnexionSur(scenario, regles, utilisateur);
    scenario.Quand([&] { return qobject_cast<QMessageBox*>(Active()) != nullptr; },
                   [&] {
                     question = qobject_cast<QMessageBox*>(Active());
                     QObject::connect(question, &QDialog::finished, [&] { fermees << question->windowTitle(); });
                     resultatDessus = dessus.exec();
                   });
    scenario.Quand([&] { return Active() == &dessus; },
                   [&] {
                     if (perdue) {
                       regles.ConnexionPerdue();
                     } else {
                       regles.ArretAnnule();
                     }
                   });
    // Back in the user's dialog once the question is over.
    scenario.Quand([&] { return fenetre.Abandonnees > 0; },
                   [&] {
                     utilisateurVisible = utilisateur.isVisible() && Active() == &utilisateur;
                     utilisateur.accept();
                   });
    scenario.Demarre();
    utilisateur.exec();
    QVERIFY2(!scenario.Bloque, "the boxes stayed up");
    QVERIFY(scenario.Fini());
    QCOMPARE(fermees, (QStringList{"Enregistrer sous", "Avertissement"}));
    QCOMPARE(resultatDessus, int(QDialog::Rejected));
    // Neither Oui nor Non: the window reads Annuler.
    QVERIFY(fenetre.Reponse != QMessageBox::Yes && fenetre.Reponse != QMessageBox::No);
    QVERIFY(utilisateurVisible);
    QCOMPARE(fenetre.Abandonnees, 1);
    QCOMPARE(regles.Etat(), TReglesFinDeSession::EEtat::Repos);
    // The manager heard that the save failed when the logout was called off, and nothing after.
    QCOMPARE(gestionnaire.Envois, perdue ? QStringList{"InteractRequest"}
                                         : (QStringList{"InteractRequest", "SaveYourselfDone(failure)"}));
  }

  // While the question is up, the boxes and dialogs it shows are kept above every program's
  // windows: another program's question, or a window raised with its own question, never hides
  // them. What the user had open before, and whatever shows once the question is over, stack
  // as usual; a dialog shown under the question and again later is back to the usual stacking.
  void auDessusPendantLaQuestion_data() {
    QTest::addColumn<int>("fin");  // 0: answered, 1: ShutdownCancelled, 2: Die under it
    QTest::newRow("repondue") << 0;
    QTest::newRow("ShutdownCancelled") << 1;
    QTest::newRow("Die") << 2;
  }
  void auDessusPendantLaQuestion() {
    QFETCH(int, fin);
    TReglesFinDeSession regles;
    TLienFactice gestionnaire(regles);
    TFenetre fenetre;
    TFinDeSession inscription(fenetre, regles);
    const auto auDessus = [](QWidget* w) { return w->windowHandle() && (w->windowHandle()->flags() & Qt::WindowStaysOnTopHint); };

    QDialog utilisateur;
    utilisateur.setWindowTitle(QStringLiteral("Options"));
    QDialog dessus;
    dessus.setWindowTitle(QStringLiteral("Enregistrer sous"));
    bool questionAuDessus = false, dessusAuDessus = false, utilisateurAuDessus = true;

    TScenario scenario;
    DeconnexionSur(scenario, regles, utilisateur);
    scenario.Quand([&] { return qobject_cast<QMessageBox*>(Active()) != nullptr; },
                   [&] {
                     questionAuDessus = auDessus(Active());
                     dessus.exec();
                   });
    scenario.Quand([&] { return Active() == &dessus; },
                   [&] {
                     dessusAuDessus = auDessus(&dessus);
                     utilisateurAuDessus = auDessus(&utilisateur);
                     switch (fin) {
                       case 1: regles.ArretAnnule(); break;
                       case 2: regles.Die(); [[fallthrough]];
                       case 0:
                         // The dialog done with, then the question answered Non.
                         dessus.accept();
                         qobject_cast<QMessageBox*>(Active())->button(QMessageBox::No)->click();
                         break;
                     }
                   });
    scenario.Quand([&] { return Active() == &utilisateur; }, [&] { utilisateur.accept(); });
    scenario.Demarre();
    utilisateur.exec();
    QVERIFY2(!scenario.Bloque, "the boxes stayed up");
    QVERIFY(scenario.Fini());
    QVERIFY(questionAuDessus);
    QVERIFY(dessusAuDessus);
    QVERIFY(!utilisateurAuDessus);
    // Over: the dialog shown again stacks as before, and so does a new box.
    QVERIFY(!auDessus(&dessus));
    bool apres = true;
    QTimer::singleShot(0, [&] {
      apres = auDessus(Active());
      Active()->close();
    });
    BoiteMessageStandard(nullptr, QMessageBox::Information, {}, QStringLiteral("Après"), QMessageBox::Ok);
    QVERIFY(!apres);
    QTimer::singleShot(0, [&] {
      apres = auDessus(&dessus);
      dessus.reject();
    });
    dessus.exec();
    QVERIFY(!apres);
  }
};

QTEST_MAIN(TestBoites)
#include "boites_qtest.moc"
