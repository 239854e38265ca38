// The editor's whole-file dialogs, the search dialog and the new-file dialog on the offscreen
// platform: the program's own filling never counts as a change, the user's changes do, the
// enabling rules follow the boxes, and the CSV dialog refuses a separator that no CSV line can
// carry. Each dialog opens on its first control and tabs through its controls in order, answers
// Enter, the keypad's Enter and Esc by its buttons, is as wide as its caption, and keeps texts
// longer than Qt's default limit of an edit.

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include "cards/KorFichierX.h"
#include "cards/KorOutils.h"
#include "editor/fenetres/KorDlgChercher.h"
#include "editor/fenetres/KorDlgEntete.h"
#include "editor/fenetres/KorDlgEtiquettes.h"
#include "editor/fenetres/KorDlgNouveau.h"
#include "editor/fenetres/KorDlgOptions.h"
#include "editor/fenetres/KorDlgOptionsAvancees.h"
#include "editor/fenetres/KorDlgOptionsCSV.h"
#include "platform/Ansi.h"
#include "platform/Locale.h"
#include "platform/bureau/Boites.h"
#include "tests/editor/BancFenetre.h"

namespace {
// The settings as they are by default, for what a test here does not set itself.
const TReglages Defauts;
}  // namespace

using banc::Pendant;
using banc::Tape;

namespace {

std::unique_ptr<TFichierX> Questionnaire() {
  auto f = std::make_unique<TFichierX>('Q', 'x', EVarianteModele::Complet, Defauts);
  f->EtiquettesParDefaut();
  f->FTitre = "Capitales";
  f->FDescription = "Ligne 1\r\nLigne 2";
  f->FModifie = false;
  return f;
}

}  // namespace

class TestDialogues : public QObject {
  Q_OBJECT

  // One of the editor's dialogs over its rules, filled from a questionnaire: its controls in Tab
  // order (the buttons last), its OK or Chercher button, its Annuler button, a one-line field, a
  // check box or radio button and a multi-line field where it has them.
  struct TDialogue {
    std::unique_ptr<TFichierX> Fichier = Questionnaire();
    TLogiqueEntete Entete;
    TLogiqueOptions Options;
    TLogiqueOptionsAvancees Avancees;
    TLogiqueEtiquettes Etiquettes;
    TLogiqueOptionsCSV Csv;
    TLogiqueChercher Chercher;
    std::unique_ptr<QDialog> Fenetre;
    QList<QWidget*> Ordre;
    QPushButton* Valide = nullptr;
    QPushButton* Annule = nullptr;
    QWidget* Champ = nullptr;
    QWidget* Case = nullptr;
    QPlainTextEdit* Memo = nullptr;
    std::function<void()> Execute;
  };

  static std::unique_ptr<TDialogue> Dialogue(const QString& dialogue) {
    auto d = std::make_unique<TDialogue>();
    TDialogue& t = *d;
    if (dialogue == QLatin1String("entete")) {
      auto* e = new TDlgEntete;
      t.Fenetre.reset(e);
      t.Entete.Remplit(*t.Fichier);
      t.Ordre = {e->ETitre, e->MDescription, e->ESignature};
      t.Champ = e->ETitre;
      t.Memo = e->MDescription;
      t.Execute = [e, &t] { e->Execute(t.Entete); };
    } else if (dialogue == QLatin1String("options")) {
      auto* e = new TDlgOptions;
      t.Fenetre.reset(e);
      t.Options.Remplit(*t.Fichier);
      t.Ordre = {e->CBRepose, e->CBOrdre, e->CBBriderEntree, e->CBMotAMot, e->CBDiffMaj, e->CBPhonetique,
                 e->CBCorrection, e->ETemps, e->ENbreQuestions, e->ESeuil};
      t.Champ = e->ETemps;
      t.Case = e->CBRepose;
      t.Execute = [e, &t] { e->Execute(t.Options); };
    } else if (dialogue == QLatin1String("optionsAvancees")) {
      auto* e = new TDlgOptionsAvancees;
      t.Fenetre.reset(e);
      t.Fichier->FAvecMotsIgnores = true;  // the list edit enabled
      t.Avancees.Remplit(*t.Fichier, Defauts);
      t.Ordre = {e->EOu, e->ECarOu, e->EXDelim, e->EMotsIgnores};
      t.Champ = e->EOu;
      t.Execute = [e, &t] { e->Execute(t.Avancees); };
    } else if (dialogue == QLatin1String("etiquettes")) {
      auto* e = new TDlgEtiquettes;
      t.Fenetre.reset(e);
      t.Etiquettes.Remplit(*t.Fichier);
      t.Ordre = {e->EEtiquette0, e->EEtiquette1, e->EEtiquette2};
      t.Champ = e->EEtiquette0;
      t.Execute = [e, &t] { e->Execute(t.Etiquettes); };
    } else if (dialogue.startsWith(QLatin1String("optionsCSV"))) {
      auto* e = new TDlgOptionsCSV;
      t.Fenetre.reset(e);
      TReglages r;
      r.CSVUtf8 = dialogue.endsWith(QLatin1String("Utf8"));
      t.Csv.Remplit(r);
      // The group is entered by its chosen button.
      t.Ordre = {r.CSVUtf8 ? e->RBUtf8 : e->RBAnsi, e->EComma};
      t.Champ = e->EComma;
      t.Case = t.Ordre.front();
      t.Execute = [e, &t] { e->Execute(t.Csv); };
    } else if (dialogue == QLatin1String("chercher")) {
      auto* e = new TDlgChercher;
      t.Fenetre.reset(e);
      TFichierX r('R', 'x', EVarianteModele::Complet, Defauts);
      r.EtiquettesParDefaut();
      t.Chercher.PrepareFichier(r, true, false, false);
      t.Chercher.PrepareEtiquettes(r);
      t.Ordre = {e->EChercher, e->CBDifferencier, e->CBChampUnique, e->CBArriere, e->BChercher, e->BAnnuler};
      t.Valide = e->BChercher;
      t.Annule = e->BAnnuler;
      t.Champ = e->EChercher;
      t.Case = e->CBDifferencier;
      t.Execute = [e, &t] { e->Execute(t.Chercher); };
    } else {
      auto* e = new TDlgNouveau;
      t.Fenetre.reset(e);
      t.Ordre = {e->CBType, e->BOK, e->BAnnuler};
      t.Valide = e->BOK;
      t.Annule = e->BAnnuler;
      t.Champ = e->CBType;
      t.Execute = [e] {
        int index = -1;
        e->Execute({QStringLiteral("Questionnaire"), QStringLiteral("Notes")}, index);
      };
    }
    if (auto* e = qobject_cast<TDlgEdition*>(t.Fenetre.get())) {
      t.Valide = e->BOK;
      t.Annule = e->BAnnuler;
      t.Ordre << e->BOK << e->BAnnuler;
    }
    return d;
  }

 private slots:
  void initTestCase() {
    FixeLocale("fr_FR");
    ElargitLesBoitesAuTitre(*qApp);
  }

  void remplissageNonCompte() {
    // Every dialog filled and closed with OK at once: nothing to store.
    auto f = Questionnaire();
    {
      TDlgEntete d;
      TLogiqueEntete l;
      l.Remplit(*f);
      Pendant(d, [&] {
        QCOMPARE(d.ETitre->text(), QStringLiteral("Capitales"));
        QCOMPARE(d.MDescription->toPlainText(), QStringLiteral("Ligne 1\nLigne 2"));
        d.BOK->click();
      });
      QVERIFY(!d.Execute(l));
      QCOMPARE(d.windowTitle(), QStringLiteral("En-téte du fichier"));
    }
    {
      TDlgOptions d;
      TLogiqueOptions l;
      l.Remplit(*f);
      Pendant(d, [&] {
        QCOMPARE(d.ENbreQuestions->text(), QStringLiteral("toutes"));
        QCOMPARE(d.ETemps->text(), QStringLiteral("illimité"));
        d.BOK->click();
      });
      QVERIFY(!d.Execute(l));
    }
    {
      TDlgOptionsAvancees d;
      TLogiqueOptionsAvancees l;
      l.Remplit(*f, Defauts);
      Pendant(d, [&] { d.BOK->click(); });
      QVERIFY(!d.Execute(l));
    }
    {
      TDlgEtiquettes d;
      TLogiqueEtiquettes l;
      l.Remplit(*f);
      Pendant(d, [&] {
        QCOMPARE(d.EEtiquette2->text(), QStringLiteral("Réponse"));
        d.BOK->click();
      });
      QVERIFY(!d.Execute(l));
    }
    {
      TDlgOptionsCSV d;
      TLogiqueOptionsCSV l;
      l.Remplit(Defauts);
      Pendant(d, [&] { d.BOK->click(); });
      QVERIFY(!d.Execute(l));
    }
    QVERIFY(!f->FModifie);
  }

  void saisieCompte() {
    auto f = Questionnaire();
    TDlgEntete d;
    TLogiqueEntete l;
    l.Remplit(*f);
    Pendant(d, [&] {
      d.ETitre->setFocus();
      d.ETitre->selectAll();
      Tape(d.ETitre, QStringLiteral("  Préfectures "));
      d.MDescription->setFocus();
      QTest::keyClick(d.MDescription, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(d.MDescription, Qt::Key_Return);
      Tape(d.MDescription, QStringLiteral("3"));
      d.BOK->click();
    });
    QVERIFY(d.Execute(l));
    l.Stocke(*f);
    QCOMPARE(f->FTitre, "Préfectures"_a);
    QCOMPARE(f->FDescription, std::string("Ligne 1\r\nLigne 2\r\n3"));
    QVERIFY(f->FModifie);
  }

  void phonetiqueGriseLaCasse() {
    auto f = Questionnaire();
    f->FDifferencierCasse = true;
    f->FPhonetique = true;
    TDlgOptions d;
    TLogiqueOptions l;
    l.Remplit(*f);
    Pendant(d, [&] {
      QVERIFY(!d.CBDiffMaj->isChecked());
      QVERIFY(!d.CBDiffMaj->isEnabled());
      QTest::mouseClick(d.CBPhonetique, Qt::LeftButton);
      QVERIFY(d.CBDiffMaj->isEnabled());
      QTest::mouseClick(d.CBDiffMaj, Qt::LeftButton);
      QVERIFY(d.CBDiffMaj->isChecked());
      QTest::mouseClick(d.CBPhonetique, Qt::LeftButton);
      QVERIFY(!d.CBDiffMaj->isChecked());
      QVERIFY(!d.CBDiffMaj->isEnabled());
      d.ESeuil->setFocus();
      d.ESeuil->selectAll();
      Tape(d.ESeuil, QStringLiteral("300"));
      d.BOK->click();
    });
    QVERIFY(d.Execute(l));
    l.Stocke(*f);
    QVERIFY(f->FPhonetique);
    QVERIFY(!f->FDifferencierCasse);
    QCOMPARE(int(f->FScoreSatisfaisant), 255);
    // Shown again, the edit holds the value stored.
    l.Remplit(*f);
    Pendant(d, [&] { QCOMPARE(d.ESeuil->text(), QStringLiteral("255")); });
    QVERIFY(!d.Execute(l));
  }

  void defautRemplitEtGrise() {
    auto f = Questionnaire();
    f->FAvecMotsIgnores = true;
    f->FMotsIgnores = "a b";
    TDlgOptionsAvancees d;
    TLogiqueOptionsAvancees l;
    l.Remplit(*f, Defauts);
    Pendant(d, [&] {
      QVERIFY(d.EMotsIgnores->isEnabled());
      QCOMPARE(d.EMotsIgnores->text(), QStringLiteral("a b"));
      QVERIFY(d.CBMIgDefaut->focusPolicy() != Qt::StrongFocus);
      QTest::mouseClick(d.CBMIgDefaut, Qt::LeftButton);
      QCOMPARE(d.EMotsIgnores->text(), QStringLiteral("un une des le la les l de du et"));
      QVERIFY(!d.EMotsIgnores->isEnabled());
      d.BOK->click();
    });
    QVERIFY(d.Execute(l));
    l.Stocke(*f);
    QVERIFY(!f->FAvecMotsIgnores);
  }

  void lectureSeuleGrise() {
    auto f = Questionnaire();
    f->FModifiable = false;
    TDlgEntete d;
    TLogiqueEntete l;
    l.Remplit(*f);
    Pendant(d, [&] {
      QVERIFY(!d.GBEntete->isEnabled());
      d.BOK->click();
    });
    QVERIFY(!d.Execute(l));
  }

  void separateurCSVRefuse() {
    TReglages r;
    FixeSeparateurCSV(",", r);
    TDlgOptionsCSV d;
    QStringList avertissements;
    d.Avertissement = [&](const QString& texte) { avertissements << texte; };
    TLogiqueOptionsCSV l;
    l.Remplit(r);
    Pendant(d, [&] {
      QCOMPARE(d.EComma->text(), QStringLiteral(","));
      QVERIFY(d.RBAnsi->isChecked());
      d.EComma->setFocus();
      d.EComma->selectAll();
      Tape(d.EComma, QStringLiteral("\""));
      d.BOK->click();
      // Refused: the dialog stays open and says why.
      QVERIFY(d.isVisible());
      QCOMPARE(avertissements, QStringList{QStringLiteral("Ce séparateur ne peut pas servir dans un fichier CSV !")});
      d.EComma->selectAll();
      Tape(d.EComma, QStringLiteral("\\t"));
      QTest::mouseClick(d.RBUtf8, Qt::LeftButton, {}, QPoint(6, d.RBUtf8->height() / 2));
      d.BOK->click();
    });
    QVERIFY(d.Execute(l));
    QCOMPARE(avertissements.size(), 1);
    l.Stocke(r);
    QCOMPARE(r.SeparateurCSV, '\t');
    QVERIFY(r.CSVUtf8);
  }

  void separateurCSVRefuseEtAnnule() {
    // Cancel after the refusal keeps the former setting.
    TReglages r;
    FixeSeparateurCSV(",", r);
    TDlgOptionsCSV d;
    d.Avertissement = [](const QString&) {};
    TLogiqueOptionsCSV l;
    l.Remplit(r);
    Pendant(d, [&] {
      d.EComma->setFocus();
      d.EComma->selectAll();
      Tape(d.EComma, QStringLiteral("\\n"));
      d.BOK->click();
      QVERIFY(d.isVisible());
      d.BAnnuler->click();
    });
    QVERIFY(!d.Execute(l));
    QCOMPARE(r.TexteSeparateurCSV, std::string(","));
  }

  void chercherGardeSesControles() {
    TDlgChercher d;
    TLogiqueChercher l;
    TFichierX f('R', 'x', EVarianteModele::Complet, Defauts);
    f.EtiquettesParDefaut();
    l.PrepareFichier(f, true, false, false);
    l.PrepareEtiquettes(f);
    Pendant(d, [&] {
      QCOMPARE(d.focusWidget(), d.EChercher);
      QCOMPARE(d.CBChampUnique->text(), QStringLiteral("Chercher seulement dans le champ \"Onglet\""));
      QVERIFY(d.CBChampUnique->isChecked());
      Tape(d.EChercher, QStringLiteral("école"));
      QTest::mouseClick(d.CBDifferencier, Qt::LeftButton);
      QTest::keyClick(d.EChercher, Qt::Key_Return);
    });
    QVERIFY(d.Execute(l));
    QCOMPARE(l.EChercher, "école"_a);
    QVERIFY(l.CBDifferencier);
    // Shown again: the text is kept, all of it selected.
    Pendant(d, [&] {
      QCOMPARE(d.EChercher->text(), QStringLiteral("école"));
      QCOMPARE(d.EChercher->selectedText(), QStringLiteral("école"));
      QVERIFY(d.CBDifferencier->isChecked());
      QTest::keyClick(d.EChercher, Qt::Key_Escape);
    });
    QVERIFY(!d.Execute(l));
    QCOMPARE(l.EChercher, "école"_a);
  }

  // The focus when the dialog opens, then each Tab: the controls in order, the buttons last.
  void focusEtTabulation_data() {
    QTest::addColumn<QString>("dialogue");
    for (const char* d : {"entete", "options", "optionsAvancees", "etiquettes", "optionsCSV", "optionsCSVUtf8",
                          "chercher", "nouveau"})
      QTest::newRow(d) << QString::fromLatin1(d);
  }
  void focusEtTabulation() {
    QFETCH(QString, dialogue);
    const auto d = Dialogue(dialogue);
    const QList<QWidget*>& ordre = d->Ordre;
    QStringList vus;
    Pendant(*d->Fenetre, [&] {
      QVERIFY(banc::Active(d->Fenetre.get()));
      for (int i = 0; i < ordre.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        vus << (focus ? focus->objectName() + QLatin1Char('/') + focus->metaObject()->className() : QString());
        QVERIFY2(focus == ordre[i], qPrintable(QStringLiteral("step %1: %2 %3").arg(i).arg(vus.join(QLatin1Char(' '))).arg(ordre[i]->isEnabled())));
        QTest::keyClick(focus, Qt::Key_Tab);
      }
      // Round again.
      QCOMPARE(QApplication::focusWidget(), ordre[0]);
    });
    d->Execute();
  }

  // Enter and the keypad's Enter press the button that has the focus. Elsewhere they press the
  // default button (OK, Chercher), but for the CSV dialog, which has none; a multi-line field
  // takes them as a line break. Esc presses Annuler from anywhere, but for the CSV dialog, which
  // has no cancel button either and stays open. The button with the focus is
  // drawn as the default; with the focus off the buttons, the default button is.
  void entreeSurLesBoutons_data() {
    QTest::addColumn<QString>("dialogue");
    QTest::addColumn<QString>("focus");   // valide (OK, Chercher), annule, champ, case, memo
    QTest::addColumn<int>("touche");
    QTest::addColumn<bool>("pave");
    QTest::addColumn<QString>("presse");  // valide, annule (the dialog closed without OK), or none
    const std::pair<const char*, QStringList> dialogues[] = {
        {"entete", {"valide", "annule", "champ", "memo"}},
        {"options", {"valide", "annule", "champ", "case"}},
        {"optionsAvancees", {"valide", "annule", "champ"}},
        {"etiquettes", {"valide", "annule", "champ"}},
        {"optionsCSV", {"valide", "annule", "champ", "case"}},
        {"chercher", {"valide", "annule", "champ", "case"}},
        {"nouveau", {"valide", "annule", "champ"}}};
    const struct {
      const char* Nom;
      Qt::Key Touche;
      bool Pave;
    } touches[] = {{"Entree", Qt::Key_Return, false}, {"Entree du pave", Qt::Key_Enter, true},
                   {"Echap", Qt::Key_Escape, false}};
    for (const auto& [dialogue, focus] : dialogues) {
      const bool parDefaut = QLatin1String(dialogue) != QLatin1String("optionsCSV");
      for (const QString& f : focus)
        for (const auto& t : touches) {
          QString presse;
          if (t.Touche == Qt::Key_Escape) {
            if (parDefaut) presse = QStringLiteral("annule");
          } else if (f == QLatin1String("annule")) {
            presse = QStringLiteral("annule");
          } else if (f == QLatin1String("valide") ||
                     ((f == QLatin1String("champ") || f == QLatin1String("case")) && parDefaut)) {
            presse = QStringLiteral("valide");
          }
          QTest::addRow("%s, %s, %s", dialogue, qPrintable(f), t.Nom)
              << QString::fromLatin1(dialogue) << f << int(t.Touche) << t.Pave << presse;
        }
    }
  }
  void entreeSurLesBoutons() {
    QFETCH(QString, dialogue);
    QFETCH(QString, focus);
    QFETCH(int, touche);
    QFETCH(bool, pave);
    QFETCH(QString, presse);
    const auto d = Dialogue(dialogue);
    QWidget* cible = focus == QLatin1String("valide") ? d->Valide
                     : focus == QLatin1String("annule") ? d->Annule
                     : focus == QLatin1String("champ") ? d->Champ
                     : focus == QLatin1String("case") ? d->Case
                                                      : static_cast<QWidget*>(d->Memo);
    QVERIFY(cible);
    const bool parDefaut = dialogue != QLatin1String("optionsCSV");
    QSignalSpy valide(d->Valide, &QPushButton::clicked);
    QSignalSpy annule(d->Annule, &QPushButton::clicked);
    bool ouvert = false;
    qsizetype sautsDeLigne = 0;  // added to the multi-line field
    Pendant(*d->Fenetre, [&] {
      QVERIFY(banc::Active(d->Fenetre.get()));
      // The control reached as the user does, by Tab from the one that has the focus at opening.
      for (int i = 0; i < d->Ordre.indexOf(cible); ++i) banc::Touche(*d->Fenetre, Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), cible);
      const bool surUnBouton = cible == d->Valide || cible == d->Annule;
      QCOMPARE(d->Valide->isDefault(), cible == d->Valide || (!surUnBouton && parDefaut));
      QCOMPARE(d->Annule->isDefault(), cible == d->Annule);
      const auto sauts = [&d] { return d->Memo ? d->Memo->toPlainText().count(QLatin1Char('\n')) : 0; };
      sautsDeLigne = -sauts();
      banc::Touche(*d->Fenetre, Qt::Key(touche), pave ? Qt::KeypadModifier : Qt::NoModifier);
      ouvert = d->Fenetre->isVisible();
      sautsDeLigne += sauts();
    });
    d->Execute();
    // What the user sees: OK (or Chercher) pressed, the dialog closed without it, or still open.
    const QString resultat = valide.count() > 0 ? QStringLiteral("valide")
                             : ouvert           ? QString()
                                                : QStringLiteral("annule");
    QCOMPARE(resultat, presse);
    QVERIFY(valide.count() + annule.count() <= 1);
    QCOMPARE(ouvert, presse.isEmpty());
    QCOMPARE(sautsDeLigne, cible == d->Memo && presse.isEmpty() ? 1 : 0);
  }

  // Typed at once into the header dialog opened: the text goes into the title, not onto OK.
  void saisieAussitot() {
    auto f = Questionnaire();
    TDlgEntete d;
    TLogiqueEntete l;
    l.Remplit(*f);
    Pendant(d, [&] {
      QVERIFY(banc::Active(&d));
      Tape(QApplication::focusWidget(), QStringLiteral("Culture générale"));
      QVERIFY(d.isVisible());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QVERIFY(d.Execute(l));
    l.Stocke(*f);
    QCOMPARE(f->FTitre, "Culture générale"_a);
  }

  // A click on the encoding already chosen is no change.
  void csvReclique() {
    TReglages r;
    FixeSeparateurCSV("", r);
    TDlgOptionsCSV d;
    TLogiqueOptionsCSV l;
    l.Remplit(r);
    Pendant(d, [&] {
      QVERIFY(banc::Active(&d));
      QVERIFY(d.RBAnsi->isChecked());
      QTest::mouseClick(d.RBAnsi, Qt::LeftButton, {}, QPoint(6, d.RBAnsi->height() / 2));
      QVERIFY(d.RBAnsi->isChecked());
      d.BOK->click();
    });
    QVERIFY(!d.Execute(l));
    QVERIFY(!d.isVisible());
  }

  // Texts longer than an edit's default limit are stored whole when another control changed.
  void textesLongsGardes() {
    const std::string long_(40000, 'a');
    auto f = Questionnaire();
    f->FAvecMotsIgnores = true;
    f->FMotsIgnores = long_ + " fin";
    f->SetEtiquettes("Champ", long_ + "1", "Texte");
    f->FModifie = false;
    // Another control typed into, then OK.
    const auto valide = [](auto& d, auto& l, QLineEdit* autre) {
      Pendant(d, [&] {
        autre->setFocus();
        Tape(autre, QStringLiteral("x"));
        d.BOK->click();
      });
      return d.Execute(l);
    };
    TDlgOptionsAvancees avancees;
    TLogiqueOptionsAvancees mots;
    mots.Remplit(*f, Defauts);
    QVERIFY(valide(avancees, mots, avancees.EOu));
    mots.Stocke(*f);
    QCOMPARE(f->FMotsIgnores.size(), long_.size() + 4);
    TDlgEtiquettes etiquettes;
    TLogiqueEtiquettes libelles;
    libelles.Remplit(*f);
    QVERIFY(valide(etiquettes, libelles, etiquettes.EEtiquette0));
    libelles.Stocke(*f);
    QCOMPARE(f->FEtiquettes.Champ1, long_ + "1");
  }

  // Every dialog and message box at least as wide as its caption needs.
  void largeurDuTitre_data() {
    QTest::addColumn<QString>("titre");
    QTest::newRow("etiquettes") << QStringLiteral("Étiquettes des champs");
    QTest::newRow("csv") << QStringLiteral("Options des fichiers CSV");
    QTest::newRow("avertissement") << QStringLiteral("Avertissement");
  }
  void largeurDuTitre() {
    QFETCH(QString, titre);
    std::unique_ptr<QDialog> d;
    if (titre.startsWith(QStringLiteral("Étiquettes")))
      d = std::make_unique<TDlgEtiquettes>();
    else if (titre.startsWith(QLatin1String("Options")))
      d = std::make_unique<TDlgOptionsCSV>();
    else
      d = std::make_unique<QMessageBox>(QMessageBox::Warning, titre, QStringLiteral("Ave"), QMessageBox::Ok);
    QCOMPARE(d->windowTitle(), titre);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    QVERIFY2(d->width() >= LargeurPourTitre(titre), qPrintable(QString::number(d->width())));
    QVERIFY(LargeurPourTitre(titre) > QFontMetrics(d->font()).horizontalAdvance(titre));
  }
};

QTEST_MAIN(TestDialogues)
#include "dialogues_qtest.moc"

