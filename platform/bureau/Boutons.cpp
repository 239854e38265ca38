#include "platform/bureau/Boutons.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace {

// Qt's auto-default buttons give this rule only in a dialog that has a default button. In a
// dialog without one, Qt makes an auto-default button the default when the dialog is shown, and
// keeps the first one that took the focus as the default afterwards; outside a dialog Enter off
// the buttons presses nothing. So no button here is auto-default: this filter presses and draws.
class TBoutonsAuClavier : public QObject {
 public:
  TBoutonsAuClavier(QWidget& fenetre, QPushButton* parDefaut, QPushButton* annulation)
      : QObject(&fenetre), FFenetre(fenetre), FParDefaut(parDefaut), FAnnulation(annulation) {
    fenetre.installEventFilter(this);
    Adopte();
  }

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override {
    switch (evenement->type()) {
      case QEvent::Show:
        if (objet == &FFenetre) Adopte();
        break;
      case QEvent::WindowActivate:
        // The focus may have moved while the window was hidden or inactive, without a focus event.
        if (objet == &FFenetre) Dessine();
        break;
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        // A button being destroyed is no longer a push button: nothing is drawn then.
        if (qobject_cast<QPushButton*>(objet)) Dessine();
        break;
      case QEvent::KeyPress: {
        const auto& touche = *static_cast<const QKeyEvent*>(evenement);
        if (objet != &FFenetre) {
          // One of the buttons, which has the focus.
          if (!EstEntree(touche)) break;
          if (auto* bouton = qobject_cast<QPushButton*>(objet)) bouton->click();
          return true;
        }
        // A key that the control with the focus left to the window.
        if (EstEntree(touche)) {
          Presse(FParDefaut);
          return true;
        }
        // Esc presses the cancel button; a window without one (a dialog's own Esc included)
        // closes nothing.
        if (touche.matches(QKeySequence::Cancel)) {
          Presse(FAnnulation);
          return true;
        }
        break;
      }
      default: break;
    }
    return QObject::eventFilter(objet, evenement);
  }

 private:
  static bool EstEntree(const QKeyEvent& touche) {
    return (touche.key() == Qt::Key_Return || touche.key() == Qt::Key_Enter) &&
           (touche.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  }

  static void Presse(QPushButton* bouton) {
    if (bouton && bouton->isVisible() && bouton->isEnabled()) bouton->click();
  }

  // The window's own push buttons (not those of a dialog it owns).
  QList<QPushButton*> Boutons() const {
    QList<QPushButton*> boutons;
    for (QPushButton* b : FFenetre.findChildren<QPushButton*>())
      if (b->window() == &FFenetre) boutons.append(b);
    return boutons;
  }

  void Adopte() {
    for (QPushButton* b : Boutons()) {
      b->setAutoDefault(false);
      b->installEventFilter(this);
    }
    Dessine();
  }

  // The button with the focus is drawn as the default; without one, the window's default button.
  // The window keeps its focus widget while another window is active: the drawing stays.
  void Dessine() {
    auto* focus = qobject_cast<QPushButton*>(FFenetre.focusWidget());
    const QPushButton* dessine = focus ? focus : FParDefaut.data();
    for (QPushButton* b : Boutons())
      if (b->isDefault() != (b == dessine)) b->setDefault(b == dessine);
  }

  QWidget& FFenetre;
  const QPointer<QPushButton> FParDefaut;
  const QPointer<QPushButton> FAnnulation;
};

}  // namespace

void BoutonsAuClavier(QWidget& fenetre, QPushButton* parDefaut, QPushButton* annulation) {
  new TBoutonsAuClavier(fenetre, parDefaut, annulation);
}
