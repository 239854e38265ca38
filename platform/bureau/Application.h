#pragma once
// The application object of the programs with windows: the signals every program sets at start
// (PrepareSignaux), the program's name, Qt's own texts in French, the general error report, and
// the connection to the desktop's session manager, whose logout's moot questions close by
// themselves.

#include <QApplication>

#include <memory>

class TBoitesDeQuestion;
class TSessionXsmp;

class TApplication : public QApplication {
 public:
  // nom: the program's name (settings, single instance, window titles).
  TApplication(int& argc, char** argv, const QString& nom);
  ~TApplication() override;

  // The general error report: a failure that no command caught is shown with its text in a
  // message box, and the program goes on.
  bool notify(QObject* destinataire, QEvent* evenement) override;

 private:
  std::unique_ptr<TBoitesDeQuestion> FBoites;
  // The program's own connection to the session manager, in place of Qt's.
  std::unique_ptr<TSessionXsmp> FSession;
};
