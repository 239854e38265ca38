#include "platform/bureau/Application.h"

#include <QMessageBox>

#include <cstdlib>
#include <exception>

#include "platform/Ansi.h"
#include "platform/Erreur.h"
#include "platform/Signaux.h"
#include "platform/bureau/Boites.h"
#include "platform/bureau/FinDeSession.h"
#include "platform/bureau/SessionXsmp.h"
#include "platform/bureau/Traductions.h"

namespace {

// The session manager's address, kept from Qt while it starts.
QByteArray AdresseGestionnaire;

// Runs before QApplication's own constructor: signals are set before anything else starts, and
// Qt finds no session manager to connect to: the program speaks to it itself.
int& AvantQt(int& argc) {
  PrepareSignaux();
  AdresseGestionnaire = qgetenv("SESSION_MANAGER");
  ::unsetenv("SESSION_MANAGER");
  return argc;
}

// The manager's Die, as Qt handled it: the application's quit, which closes every window first.
void Quitte() {
  QEvent quitte(QEvent::Quit);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &quitte);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv, const QString& nom)
    : QApplication(AvantQt(argc), argv) {
  setApplicationName(nom);
  ChargeTraductionsQt();
  ElargitLesBoitesAuTitre(*this);
  // Programs started from here (the help's browser) belong to the session as before.
  if (!AdresseGestionnaire.isEmpty()) qputenv("SESSION_MANAGER", AdresseGestionnaire);
  FBoites = std::make_unique<TBoitesDeQuestion>();
  ReglesFinDeSession().RelieBoites(FBoites.get());
  FSession = std::make_unique<TSessionXsmp>(ReglesFinDeSession(), AdresseGestionnaire, sessionId(), Quitte);
}

TApplication::~TApplication() {
  FSession.reset();
  ReglesFinDeSession().RelieBoites(nullptr);
}

bool TApplication::notify(QObject* destinataire, QEvent* evenement) {
  try {
    return QApplication::notify(destinataire, evenement);
  } catch (const EErreur& e) {
    QMessageBox::critical(activeWindow(), QStringLiteral("Erreur"), ansi::VersQString(e.Message()));
  } catch (const std::exception& e) {
    QMessageBox::critical(activeWindow(), QStringLiteral("Erreur"), QString::fromLocal8Bit(e.what()));
  } catch (...) {
    QMessageBox::critical(activeWindow(), QStringLiteral("Erreur"), QStringLiteral("Erreur inconnue."));
  }
  return false;
}
