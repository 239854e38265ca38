/*
 * The base of the editor's editing dialogs: an empty body above OK and "Annuler", tied to a
 * TLogiqueDialogue only while ExecuteSur runs. When the dialog is shown, the rules run FormShow,
 * the subclass redraws through Affiche, and the focus goes to the first usable control in the
 * order OrdreDesControles set. When it closes, FormCloseQuery may turn the result around, and when
 * OK stands the subclass's Refus can keep the dialog open with a warning. The FixeTexte helpers
 * redraw a field while signals are blocked, so drawing never looks like typing.
 */
#include "editor/fenetres/KorDlgEdition.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/Ansi.h"
#include "platform/bureau/Boutons.h"

TDlgEdition::TDlgEdition(QWidget* parent, const QString& titre, int contexteAide, bool boutonsParDefaut)
    : QDialog(parent), ContexteAide(contexteAide) {
  setWindowTitle(titre);
  setModal(true);
  auto* disposition = new QVBoxLayout(this);
  FCorps = new QVBoxLayout;
  disposition->addLayout(FCorps);
  auto* bas = new QHBoxLayout;
  bas->addStretch();
  BOK = new QPushButton(QStringLiteral("OK"), this);
  BAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
  // With boutonsParDefaut false, null is passed for both, so no button answers Enter or Esc.
  BoutonsAuClavier(*this, boutonsParDefaut ? BOK : nullptr, boutonsParDefaut ? BAnnuler : nullptr);
  bas->addWidget(BOK);
  bas->addWidget(BAnnuler);
  disposition->addLayout(bas);
  connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  // The default warning box; the member can be reassigned.
  Avertissement = [this](const QString& texte) {
    QMessageBox::warning(this, QStringLiteral("KorEdit"), texte);
  };
}

void TDlgEdition::OrdreDesControles(std::initializer_list<QWidget*> controles) {
  // This replaces any earlier order, and the two buttons always end it: three controls give five
  // entries and four setTabOrder calls.
  FControles.assign(controles);
  FControles.push_back(BOK);
  FControles.push_back(BAnnuler);
  // Starting at 1 links each entry to the one before it; with no controls, OK still comes before
  // "Annuler".
  for (std::size_t i = 1; i < FControles.size(); ++i) setTabOrder(FControles[i - 1], FControles[i]);
}

bool TDlgEdition::ExecuteSur(TLogiqueDialogue& logique) {
  // Set before Affiche and exec so that showEvent and done can reach the rules; cleared afterwards
  // so that events outside a showing skip them.
  FEnCours = &logique;
  Affiche();
  const bool ok = exec() == QDialog::Accepted;
  FEnCours = nullptr;
  return ok;
}

void TDlgEdition::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (FEnCours) {
    // FormShow may change the state, so the controls are drawn again right after it.
    FEnCours->FormShow();
    Affiche();
  }
  // The first control that can take the focus (a group's checked radio button stands for it).
  for (QWidget* controle : FControles) {
    if (!controle->isEnabled() || !(controle->focusPolicy() & Qt::TabFocus)) continue;
    if (auto* bouton = qobject_cast<QAbstractButton*>(controle); bouton && bouton->autoExclusive() && !bouton->isChecked())
      continue;
    controle->setFocus(Qt::TabFocusReason);
    // A line edit that gets the focus has its whole text selected, so typing replaces it.
    if (auto* edition = qobject_cast<QLineEdit*>(controle)) edition->selectAll();
    break;
  }
}

void TDlgEdition::done(int resultat) {
  if (FEnCours) {
    // Accepted becomes OK and anything else becomes Annuler; the rules' answer may differ from the
    // button that was pressed.
    const auto r = FEnCours->FormCloseQuery(resultat == QDialog::Accepted ? EResultatDialogue::OK
                                                                         : EResultatDialogue::Annuler);
    if (r == EResultatDialogue::OK) {
      // Refus is asked only when the rules keep OK.
      const std::string refus = Refus();
      if (!refus.empty()) {
        Avertissement(ansi::VersQString(refus));
        return;  // the dialog stays open, the former values stay stored
      }
    }
    // The dialog's final result follows the rules' answer, not the button pressed.
    resultat = r == EResultatDialogue::OK ? QDialog::Accepted : QDialog::Rejected;
  }
  QDialog::done(resultat);
}

void TDlgEdition::FixeTexte(QLineEdit* edition, const std::string& texte) {
  const QString q = ansi::VersQString(texte);
  // Returning early on equal text leaves the cursor and the selection alone.
  if (edition->text() == q) return;
  // Blocking the edit's signals keeps the program's own drawing from reaching the change handlers.
  const QSignalBlocker bloque(edition);
  edition->setText(q);
}

void TDlgEdition::FixeTexte(QPlainTextEdit* memo, const std::string& texte) {
  const QString q = ansi::VersMemo(texte);
  if (memo->toPlainText() == q) return;
  const QSignalBlocker bloque(memo);
  memo->setPlainText(q);
}
