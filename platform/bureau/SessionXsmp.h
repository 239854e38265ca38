#pragma once
// The program's connection to the desktop's session manager (X session management, XSMP),
// spoken through libSM: the manager's messages go to the logout's rules (FinDeSession.h) as
// they come, in order, from the event loop, and the rules' answers go back on the connection.
//
// Qt's own connection is left unopened (TApplication hides SESSION_MANAGER while Qt starts): Qt
// tells neither whether a request to save is a logout nor what the manager says next, and
// libICE's default handler ends the process when the manager goes away. Here a lost
// connection is closed and the program goes on as if it had no manager.

#include <QObject>
#include <QStringList>

#include <memory>

#include "platform/bureau/FinDeSession.h"

class QSocketNotifier;

class TSessionXsmp : public QObject, public IGestionnaireSession {
 public:
  // Connects to the manager at that address (what SESSION_MANAGER named), as the client the
  // session restores when idPrecedent is given; no connection when the address is empty or the
  // manager refuses. The rules are linked to it for as long as it is open; quitte is what the
  // manager's Die does.
  TSessionXsmp(TReglesFinDeSession& regles, const QByteArray& adresse, const QString& idPrecedent,
               std::function<void()> quitte, QObject* parent = nullptr);
  ~TSessionXsmp() override;

  bool Connectee() const { return FConnexion != nullptr; }
  // The id the manager knows this program by; empty without a connection.
  const QString& Identifiant() const { return FIdentifiant; }

  void DemandeInteraction() override;
  void FinInteraction(bool annuleArret) override;
  void FinSauvegarde(bool succes) override;

 private:
  struct TRappels;
  friend struct TRappels;

  // The properties a desktop restarts the program with (program, user, restart and clone
  // commands, restart style), as Qt set them.
  void PoseProprietes(const QString& cleSession);
  // Reads what the manager sent; the messages reach the rules through the event loop.
  void LitMessages();
  // The connection failed or the manager went away: it is closed, and the program goes on alone.
  void Perdue();
  // Hands a message to the rules once the event loop runs again, after those before it.
  void Transmet(std::function<void(TReglesFinDeSession&)> message);

  TReglesFinDeSession& FRegles;
  void* FConnexion = nullptr;  // SmcConn
  void* FIce = nullptr;        // IceConn
  std::unique_ptr<QSocketNotifier> FEcoute;
  QString FIdentifiant;
  // The latest answer went, and no request, ShutdownCancelled or SaveComplete was read since.
  bool FAccuseAttendu = false;
  // Pings sent after answers whose reply has not come. libICE replies to them in the order they
  // went, so while any is out, the latest answer's is: the manager had not read past it when it
  // sent what came since.
  int FEchosAttendus = 0;
  bool FErreurFatale = false;  // libICE or libSM reported an error the connection cannot outlive
};
