#include "platform/bureau/Boites.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QSpacerItem>
#include <QWindow>

#include <algorithm>
#include <limits>

QString TitreBoite(QMessageBox::Icon icone) {
  switch (icone) {
    case QMessageBox::Question: return QStringLiteral("Confirmation");
    case QMessageBox::Warning: return QStringLiteral("Avertissement");
    case QMessageBox::Critical: return QStringLiteral("Erreur");
    default: return QStringLiteral("Information");
  }
}

QMessageBox::StandardButton BoiteMessageStandard(QWidget* parent, QMessageBox::Icon icone, const QString& titre,
                                                 const QString& texte, QMessageBox::StandardButtons boutons) {
  QMessageBox boite(icone, titre.isEmpty() ? TitreBoite(icone) : titre, texte, boutons, parent);
  boite.setWindowModality(Qt::ApplicationModal);
  if (QAbstractButton* abandon = boite.button(QMessageBox::Abort)) abandon->setText(QStringLiteral("Abandonner"));
  return static_cast<QMessageBox::StandardButton>(boite.exec());
}

namespace {

// The room of a title bar beside its caption: the window's icon, three buttons and the margins.
constexpr int CadreDuTitre = 4 * 24 + 24;

// Widens each dialog as it is shown, before it computes its size.
class TElargisseur : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override {
    if (evenement->type() == QEvent::Show)
      if (auto* boite = qobject_cast<QDialog*>(objet); boite && boite->isWindow()) ElargitPourTitre(*boite);
    return QObject::eventFilter(objet, evenement);
  }
};

}  // namespace

int LargeurPourTitre(const QString& titre) {
  QFont police = QApplication::font();
  police.setBold(true);
  return QFontMetrics(police).horizontalAdvance(titre) + CadreDuTitre;
}

void ElargitPourTitre(QDialog& boite) {
  const int largeur = LargeurPourTitre(boite.windowTitle());
  if (auto* message = qobject_cast<QMessageBox*>(&boite)) {
    // A message box fixes its width from its layout's: a spacer as wide as the caption, under the
    // rest. Its own width is given once; a later caption widens it again.
    auto* grille = qobject_cast<QGridLayout*>(message->layout());
    if (!grille) return;
    const QMargins marges = grille->contentsMargins();
    const int voulue = largeur - marges.left() - marges.right();
    auto* cale = static_cast<QSpacerItem*>(message->property("orvaline.cale").value<void*>());
    if (!cale) {
      cale = new QSpacerItem(voulue, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
      grille->addItem(cale, grille->rowCount(), 0, 1, grille->columnCount());
      message->setProperty("orvaline.cale", QVariant::fromValue(static_cast<void*>(cale)));
    } else {
      cale->changeSize(voulue, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    }
    grille->invalidate();
    return;
  }
  if (boite.minimumWidth() < largeur) boite.setMinimumWidth(largeur);
  if (boite.width() < largeur) boite.resize(largeur, boite.height());
}

void ElargitLesBoitesAuTitre(QApplication& application) {
  application.installEventFilter(new TElargisseur(&application));
}

QLineEdit* EditionSansLimite(QWidget* parent) {
  auto* edition = new QLineEdit(parent);
  edition->setMaxLength(std::numeric_limits<int>::max());
  return edition;
}

// Puts each dialog shown, while it is installed, in the layer above the normal windows; takes
// them back out when it goes.
class TBoitesDeQuestion::TAuDessus : public QObject {
 public:
  TAuDessus() { QApplication::instance()->installEventFilter(this); }
  ~TAuDessus() override {
    QApplication::instance()->removeEventFilter(this);
    for (const QPointer<QWidget>& boite : FDessus)
      if (boite)
        if (QWindow* fenetre = boite->windowHandle()) fenetre->setFlags(boite->windowFlags());
  }
  TAuDessus(const TAuDessus&) = delete;
  TAuDessus& operator=(const TAuDessus&) = delete;

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override {
    // The show event comes before the window is mapped: the window manager finds it in that
    // layer from the start. Only the window's own flags change, not the widget's, so that the
    // widget gives them back as they were.
    if (evenement->type() == QEvent::Show)
      if (auto* boite = qobject_cast<QDialog*>(objet); boite && boite->isWindow())
        if (QWindow* fenetre = boite->windowHandle(); fenetre && !(fenetre->flags() & Qt::WindowStaysOnTopHint)) {
          fenetre->setFlag(Qt::WindowStaysOnTopHint, true);
          FDessus.emplace_back(boite);
        }
    return QObject::eventFilter(objet, evenement);
  }

 private:
  std::vector<QPointer<QWidget>> FDessus;
};

TBoitesDeQuestion::TBoitesDeQuestion() = default;

TBoitesDeQuestion::~TBoitesDeQuestion() = default;

void TBoitesDeQuestion::QuestionPosee() {
  FAvant.clear();
  for (QWidget* fenetre : QApplication::topLevelWidgets())
    if (fenetre->isVisible()) FAvant.emplace_back(fenetre);
  FAuDessus = std::make_unique<TAuDessus>();
}

void TBoitesDeQuestion::QuestionFinie() { FAuDessus.reset(); }

void TBoitesDeQuestion::QuestionRetiree() {
  // Each box runs its own loop inside the one of the box under it: the innermost is the active
  // modal one, and rejecting it hides it at once, so the next one under it comes up.
  while (auto* boite = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
    if (std::find(FAvant.begin(), FAvant.end(), boite) != FAvant.end()) break;
    boite->reject();
    if (QApplication::activeModalWidget() == boite) break;  // it stays up: nothing under it is closed
  }
}

bool SaisieLigne(QWidget* parent, const QString& titre, const QString& invite, QString& texte) {
  QInputDialog boite(parent);
  boite.setWindowTitle(titre);
  boite.setLabelText(invite);
  boite.setTextValue(texte);
  boite.setOkButtonText(QStringLiteral("OK"));
  boite.setCancelButtonText(QStringLiteral("Annuler"));
  if (boite.exec() != QDialog::Accepted) return false;
  texte = boite.textValue();
  return true;
}
