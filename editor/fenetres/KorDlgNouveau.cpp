/*
 * A fixed-size modal "Nouveau Fichier" dialog that asks whether to create a file and of which
 * type. Execute refills the combo box from the names it is given, selects the first, sizes the
 * dialog and centres it on the primary screen, then runs it. Only on OK does it write the chosen
 * position into index.
 */
#include "editor/fenetres/KorDlgNouveau.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "platform/bureau/Boutons.h"

TDlgNouveau::TDlgNouveau(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Nouveau Fichier"));
  // Title and close button only: no minimise or maximise buttons, and a fixed-size frame.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  LDemande = new QLabel(QStringLiteral("Voulez-vous créer un nouveau fichier ?"), this);
  LType = new QLabel(QStringLiteral("Type :"), this);
  CBType = new QComboBox(this);
  CBType->setEditable(false);
  CBType->setMinimumWidth(180);
  LType->setBuddy(CBType);
  BOK = new QPushButton(QStringLiteral("OK"), this);
  BAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
  BoutonsAuClavier(*this, BOK, BAnnuler);
  connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BAnnuler, &QPushButton::clicked, this, &QDialog::reject);

  auto* grille = new QGridLayout(this);
  grille->setContentsMargins(16, 16, 16, 12);
  grille->setVerticalSpacing(12);
  grille->addWidget(LDemande, 0, 0, 1, 2);
  grille->addWidget(LType, 1, 0);
  grille->addWidget(CBType, 1, 1);
  auto* boutons = new QHBoxLayout;
  boutons->addStretch();
  boutons->addWidget(BOK);
  boutons->addWidget(BAnnuler);
  grille->addLayout(boutons, 2, 0, 1, 2);
  // The dialog takes the layout's size hint and cannot be resized.
  grille->setSizeConstraint(QLayout::SetFixedSize);
}

bool TDlgNouveau::Execute(const QStringList& types, int& index) {
  CBType->clear();
  CBType->addItems(types);
  // With an empty list no row can be selected, so an accepted dialog yields -1.
  CBType->setCurrentIndex(0);
  // Sized before centring, so that width() and height() match the new items.
  adjustSize();
  // Centred on the screen.
  if (const QScreen* ecran = QGuiApplication::primaryScreen())
    move(ecran->availableGeometry().center() - QPoint(width() / 2, height() / 2));
  // On cancel, index is left as the caller set it.
  if (exec() != QDialog::Accepted) return false;
  index = CBType->currentIndex();
  return true;
}
