#include "platform/bureau/SessionXsmp.h"

#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// libSM's and libICE's headers last: they define macros (Bool, Status) that Qt's headers must
// not see.
#include <X11/SM/SMlib.h>

namespace {

// The one connection of the process, for libICE's and libSM's error handlers, which know only
// the connection.
TSessionXsmp* SessionCourante = nullptr;

// libICE's default ends the process when a connection breaks; here the read or write that
// failed returns, and the connection is closed once libICE has returned.
void ErreurEntreeSortie(IceConn) {}

// Whether the manager's messages still waiting on the connection hold a Die. Once a write to the
// manager has failed, libICE reads nothing more, though what the manager sent before it went
// away is still there to be read: GNOME's sends Die and exits at once, and the answer or ping
// the program sends meanwhile fails. libICE reads whole messages only, so what waits starts with
// a message's header: its protocol (0 for ICE's own, else the session's), its kind, two bytes,
// and the length of what follows in units of 8 bytes. A read that failed leaves nothing.
bool DieEnAttente(int descripteur) {
  std::string octets;
  char tampon[4096];
  for (ssize_t lus; (lus = ::recv(descripteur, tampon, sizeof tampon, MSG_DONTWAIT)) > 0;)
    octets.append(tampon, static_cast<std::size_t>(lus));
  for (std::size_t debut = 0; octets.size() - debut >= 8;) {
    const auto* entete = reinterpret_cast<const unsigned char*>(octets.data() + debut);
    if (entete[0] != 0 && entete[1] == SM_Die) return true;
    std::uint32_t longueur = 0;  // the manager runs on this machine: its byte order is ours
    std::memcpy(&longueur, entete + 4, sizeof longueur);
    if (longueur > (octets.size() - debut - 8) / 8) break;
    debut += 8 + std::size_t{longueur} * 8;
  }
  return false;
}

}  // namespace

struct TSessionXsmp::TRappels {
  static TSessionXsmp* Session(SmPointer donnees) { return static_cast<TSessionXsmp*>(donnees); }

  static void Sauvegarde(SmcConn, SmPointer donnees, int, Bool arret, int interaction, Bool) {
    const EInteractionPermise permise = interaction == SmInteractStyleAny      ? EInteractionPermise::Toute
                                        : interaction == SmInteractStyleErrors ? EInteractionPermise::Erreurs
                                                                               : EInteractionPermise::Aucune;
    const bool logout = arret != 0;
    Session(donnees)->FAccuseAttendu = false;
    Session(donnees)->Transmet([logout, permise](TReglesFinDeSession& r) { r.DemandeSauvegarde(logout, permise); });
  }
  static void Interaction(SmcConn, SmPointer donnees) {
    Session(donnees)->Transmet([](TReglesFinDeSession& r) { r.InteractionAccordee(); });
  }
  static void Die(SmcConn, SmPointer donnees) {
    Session(donnees)->Transmet([](TReglesFinDeSession& r) { r.Die(); });
  }
  static void SauvegardeTerminee(SmcConn, SmPointer donnees) {
    const bool enReponse = Session(donnees)->FAccuseAttendu && Session(donnees)->FEchosAttendus > 0;
    Session(donnees)->FAccuseAttendu = false;
    Session(donnees)->Transmet([enReponse](TReglesFinDeSession& r) { r.SauvegardeTerminee(enReponse); });
  }
  static void ArretAnnule(SmcConn, SmPointer donnees) {
    Session(donnees)->FAccuseAttendu = false;
    Session(donnees)->Transmet([](TReglesFinDeSession& r) { r.ArretAnnule(); });
  }
  // The manager has read everything sent before that ping; once the latest answer's has come
  // back, a SaveComplete does not reply to it.
  static void Echo(IceConn, IcePointer donnees) { --static_cast<TSessionXsmp*>(donnees)->FEchosAttendus; }

  static void ErreurIce(IceConn, Bool, int, unsigned long, int, int severite, IcePointer) {
    if (severite != IceCanContinue && SessionCourante) SessionCourante->FErreurFatale = true;
  }
  static void ErreurSm(SmcConn, Bool, int, unsigned long, int, int severite, SmPointer) {
    if (severite != IceCanContinue && SessionCourante) SessionCourante->FErreurFatale = true;
  }
};

TSessionXsmp::TSessionXsmp(TReglesFinDeSession& regles, const QByteArray& adresse, const QString& idPrecedent,
                           std::function<void()> quitte, QObject* parent)
    : QObject(parent), FRegles(regles) {
  if (adresse.isEmpty() || SessionCourante) return;
  SessionCourante = this;
  IceSetIOErrorHandler(ErreurEntreeSortie);
  IceSetErrorHandler(TRappels::ErreurIce);
  SmcSetErrorHandler(TRappels::ErreurSm);

  SmcCallbacks rappels{};
  rappels.save_yourself.callback = TRappels::Sauvegarde;
  rappels.save_yourself.client_data = this;
  rappels.die.callback = TRappels::Die;
  rappels.die.client_data = this;
  rappels.save_complete.callback = TRappels::SauvegardeTerminee;
  rappels.save_complete.client_data = this;
  rappels.shutdown_cancelled.callback = TRappels::ArretAnnule;
  rappels.shutdown_cancelled.client_data = this;
  QByteArray reseau = adresse;
  QByteArray precedent = idPrecedent.toLatin1();
  char* identifiant = nullptr;
  char erreur[256] = "";
  SmcConn connexion = SmcOpenConnection(
      reseau.data(), nullptr, SmProtoMajor, SmProtoMinor,
      SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask | SmcShutdownCancelledProcMask, &rappels,
      precedent.isEmpty() ? nullptr : precedent.data(), &identifiant, sizeof erreur, erreur);
  if (!connexion) {
    qWarning("Gestionnaire de session : %s", erreur);
    SessionCourante = nullptr;
    return;
  }
  FConnexion = connexion;
  FIce = SmcGetIceConnection(connexion);
  FIdentifiant = QString::fromLatin1(identifiant);
  ::free(identifiant);
  FEcoute = std::make_unique<QSocketNotifier>(IceConnectionNumber(static_cast<IceConn>(FIce)), QSocketNotifier::Read);
  connect(FEcoute.get(), &QSocketNotifier::activated, this, &TSessionXsmp::LitMessages);
  // The key of this run, in the restart command's last part: seconds and microseconds, as Qt's.
  const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
  PoseProprietes(QString::number(maintenant / 1000) + u'_' + QString::number(maintenant % 1000 * 1000));
  FRegles.Relie(this, std::move(quitte));
}

TSessionXsmp::~TSessionXsmp() {
  if (FConnexion) {
    FRegles.Relie(nullptr);
    FEcoute.reset();
    SmcCloseConnection(static_cast<SmcConn>(FConnexion), 0, nullptr);
  }
  if (SessionCourante == this) SessionCourante = nullptr;
}

namespace {

// One property of a client: a text, a list of texts, or a byte.
class TPropriete {
 public:
  TPropriete(const char* nom, const QStringList& valeurs, const char* genre = SmLISTofARRAY8)
      : FNom(nom), FGenre(genre) {
    for (const QString& v : valeurs) FOctets.push_back(v.toLocal8Bit());
    for (QByteArray& o : FOctets) FValeurs.push_back(SmPropValue{static_cast<int>(o.size()), o.data()});
  }
  TPropriete(const char* nom, unsigned char octet) : FNom(nom), FGenre(SmCARD8) {
    FOctets.push_back(QByteArray(1, static_cast<char>(octet)));
    FValeurs.push_back(SmPropValue{1, FOctets.front().data()});
  }
  SmProp* Prop() {
    FProp = SmProp{const_cast<char*>(FNom), const_cast<char*>(FGenre), static_cast<int>(FValeurs.size()),
                   FValeurs.data()};
    return &FProp;
  }

 private:
  const char* FNom;
  const char* FGenre;
  std::vector<QByteArray> FOctets;
  std::vector<SmPropValue> FValeurs;
  SmProp FProp{};
};

QString Utilisateur() {
  std::vector<char> tampon(16384);
  passwd entree{};
  passwd* trouvee = nullptr;
  if (::getpwuid_r(::geteuid(), &entree, tampon.data(), tampon.size(), &trouvee) != 0 || !trouvee) return {};
  return QString::fromLocal8Bit(trouvee->pw_name);
}

}  // namespace

void TSessionXsmp::PoseProprietes(const QString& cleSession) {
  // The command line as the program was started (Qt took its own options out of it).
  QStringList commande = QCoreApplication::arguments();
  if (commande.isEmpty()) commande << QCoreApplication::applicationFilePath();
  // Restarted by a desktop that restores its session, the program is that client again.
  QStringList relance{commande.front(), QStringLiteral("-session"), FIdentifiant + u'_' + cleSession};
  if (QCoreApplication::applicationName().compare(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                                  Qt::CaseInsensitive) != 0)
    relance << QStringLiteral("-name") << QCoreApplication::applicationName();
  std::vector<TPropriete> proprietes;
  proprietes.emplace_back(SmProgram, QStringList{commande.front()}, SmARRAY8);
  const QString utilisateur = Utilisateur();
  if (!utilisateur.isEmpty()) proprietes.emplace_back(SmUserID, QStringList{utilisateur}, SmARRAY8);
  proprietes.emplace_back(SmRestartCommand, relance);
  proprietes.emplace_back(SmCloneCommand, commande);
  proprietes.emplace_back(SmRestartStyleHint, static_cast<unsigned char>(SmRestartIfRunning));
  std::vector<SmProp*> liste;
  for (TPropriete& p : proprietes) liste.push_back(p.Prop());
  SmcSetProperties(static_cast<SmcConn>(FConnexion), static_cast<int>(liste.size()), liste.data());
}

void TSessionXsmp::Transmet(std::function<void(TReglesFinDeSession&)> message) {

  QMetaObject::invokeMethod(
      this, [this, message = std::move(message)] { message(FRegles); }, Qt::QueuedConnection);
}

void TSessionXsmp::LitMessages() {
  if (!FConnexion) return;
  const IceProcessMessagesStatus etat = IceProcessMessages(static_cast<IceConn>(FIce), nullptr, nullptr);
  if (etat != IceProcessMessagesSuccess || FErreurFatale) Perdue();
}

void TSessionXsmp::Perdue() {
  if (!FConnexion) return;
  FEcoute.reset();
  // The session's end, which the manager said before it went away, is the end still.
  if (DieEnAttente(IceConnectionNumber(static_cast<IceConn>(FIce))))
    Transmet([](TReglesFinDeSession& r) { r.Die(); });
  IceSetShutdownNegotiation(static_cast<IceConn>(FIce), False);
  SmcCloseConnection(static_cast<SmcConn>(FConnexion), 0, nullptr);
  FConnexion = nullptr;
  FIce = nullptr;
  // After the messages read before the loss.
  Transmet([](TReglesFinDeSession& r) { r.ConnexionPerdue(); });
}

void TSessionXsmp::DemandeInteraction() {
  if (!FConnexion) return;
  if (!SmcInteractRequest(static_cast<SmcConn>(FConnexion), SmDialogNormal, TRappels::Interaction, this)) Perdue();
}

void TSessionXsmp::FinInteraction(bool annuleArret) {
  if (FConnexion) SmcInteractDone(static_cast<SmcConn>(FConnexion), annuleArret ? True : False);
}

void TSessionXsmp::FinSauvegarde(bool succes) {
  if (!FConnexion) return;
  SmcSaveYourselfDone(static_cast<SmcConn>(FConnexion), succes ? True : False);
  // What the manager sends before it answers this ping replies to the answer; replies to the
  // pings of earlier answers may still come before it.
  FAccuseAttendu = true;
  if (IcePing(static_cast<IceConn>(FIce), TRappels::Echo, this)) ++FEchosAttendus;
}
