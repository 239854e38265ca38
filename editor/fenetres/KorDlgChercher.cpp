/*
 * A modal search dialog with a field for the expression, three check boxes and the "Chercher" and
 * "Annuler" buttons. Execute copies a TLogiqueChercher into the controls (Affiche), runs the
 * dialog, then copies the controls back into the same object (Lit) and returns whether it was
 * accepted. The third box's caption and enabled state come from that object at each showing, so
 * one dialog serves several search contexts.
 */
#include "editor/fenetres/KorDlgChercher.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Ansi.h"
#include "platform/bureau/Boites.h"
#include "platform/bureau/Boutons.h"

TDlgChercher::TDlgChercher(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Chercher"));
  setModal(true);
  auto* disposition = new QVBoxLayout(this);
  disposition->addWidget(new QLabel(QStringLiteral("Expression à chercher :"), this));
  EChercher = EditionSansLimite(this);
  disposition->addWidget(EChercher);
  CBDifferencier = new QCheckBox(QStringLiteral("Différencier majuscules/minuscules"), this);
  // No caption here: Affiche sets it from LegendeChampUnique before each showing.
  CBChampUnique = new QCheckBox(this);
  CBArriere = new QCheckBox(QStringLiteral("Chercher vers l'arrière"), this);
  disposition->addWidget(CBDifferencier);
  disposition->addWidget(CBChampUnique);
  disposition->addWidget(CBArriere);
  auto* bas = new QHBoxLayout;
  bas->addStretch();
  BChercher = new QPushButton(QStringLiteral("Chercher"), this);
  BAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
  BoutonsAuClavier(*this, BChercher, BAnnuler);
  bas->addWidget(BChercher);
  bas->addWidget(BAnnuler);
  disposition->addLayout(bas);
  connect(BChercher, &QPushButton::clicked, this, &QDialog::accept);
  connect(BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  // The width is fixed at 360, and the height is the layout's natural height.
  resize(360, sizeHint().height());
}

void TDlgChercher::Affiche(const TLogiqueChercher& l) {
  EChercher->setText(ansi::VersQString(l.EChercher));
  CBDifferencier->setChecked(l.CBDifferencier);
  CBChampUnique->setText(ansi::VersQString(l.LegendeChampUnique));
  CBChampUnique->setChecked(l.CBChampUnique);
  // The state alone decides whether this box can be changed; Lit reads its check even while it is
  // disabled.
  CBChampUnique->setEnabled(l.CBChampUniqueActif);
  CBArriere->setChecked(l.CBArriere);
}

void TDlgChercher::Lit(TLogiqueChercher& l) const {
  l.EChercher = ansi::DepuisQString(EChercher->text());
  l.CBDifferencier = CBDifferencier->isChecked();
  l.CBChampUnique = CBChampUnique->isChecked();
  l.CBArriere = CBArriere->isChecked();
}

bool TDlgChercher::Execute(TLogiqueChercher& logique) {
  Affiche(logique);
  // Lit runs whether the dialog was accepted or cancelled, so the caller's state always holds what
  // was typed; only the return value says whether to search.
  const bool ok = exec() == QDialog::Accepted;
  Lit(logique);
  return ok;
}

void TDlgChercher::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs at every showing, so typing at once replaces the previous expression.
  EChercher->setFocus();
  EChercher->selectAll();
}
