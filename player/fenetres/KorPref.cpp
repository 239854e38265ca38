/*
 * Builds the preferences dialog: four tabs of edits and check boxes whose values travel to and
 * from the TPrefJeu held in Logique through the two member-pointer tables Editions and Cases.
 * Execute fills Logique from the settings, shows them, runs the dialog modally and, only when it
 * ends accepted, reads the controls back and stores them. Every edit or toggle reports to
 * Logique.Changement, and each close passes through Logique.FormCloseQuery, whose answer decides
 * the dialog's result. The font and test buttons reach Logique too, with their dialogs and
 * messages going through the replaceable DialoguePolice and Message.
 */
#include "player/fenetres/KorPref.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "platform/Ansi.h"
#include "platform/bureau/Boites.h"
#include "platform/bureau/Boutons.h"

namespace {

// Adds a plain-text label and, under it, an edit to the layout, and returns the edit so the caller
// can keep it in a member. Plain text keeps a caption with characters such as < from being read as
// rich text.
QLineEdit* Champ(QVBoxLayout* disposition, QWidget* parent, const QString& libelle) {
  auto* etiquette = new QLabel(libelle, parent);
  etiquette->setTextFormat(Qt::PlainText);
  disposition->addWidget(etiquette);
  auto* edition = EditionSansLimite(parent);
  disposition->addWidget(edition);
  return edition;
}

// The italic font is copied from the label's own font, so only the slant changes. The label is not
// added to any layout; the caller places it.
QLabel* Remarque(QWidget* parent, const QString& texte) {
  auto* remarque = new QLabel(texte, parent);
  remarque->setTextFormat(Qt::PlainText);
  QFont italique = remarque->font();
  italique.setItalic(true);
  remarque->setFont(italique);
  return remarque;
}

// An edit and the button after it, on one line.
QHBoxLayout* Ligne(QLineEdit* edition, QPushButton* bouton) {
  // The edit gets stretch 1, so it takes all the width the button leaves.
  auto* ligne = new QHBoxLayout;
  ligne->addWidget(edition, 1);
  ligne->addWidget(bouton);
  return ligne;
}

// Which control shows which value of the rules.
const struct {
  // Affiche, Lit and the constructor all loop over this table, so one row wires a control's
  // display, its reading back and its change notification at once. The pointed-to edits must exist
  // before the constructor's connect loop runs.
  QLineEdit* TFormPreferences::*Edition;
  std::string TPrefJeu::*Valeur;
} Editions[] = {
    {&TFormPreferences::Egood, &TPrefJeu::MessageBon},   {&TFormPreferences::Ebad, &TPrefJeu::MessageMauvais},
    {&TFormPreferences::EMean, &TPrefJeu::MessageMoyen}, {&TFormPreferences::Eor, &TPrefJeu::Conjonction},
    {&TFormPreferences::Exdelim, &TPrefJeu::Ponctuation}, {&TFormPreferences::Eignor, &TPrefJeu::MotsIgnores},
    {&TFormPreferences::EHost, &TPrefJeu::Hote}};
// The same pairing for check boxes and boolean rules. A new row here is displayed, read and
// watched without any other change.
const struct {
  QCheckBox* TFormPreferences::*Case;
  bool TPrefJeu::*Valeur;
} Cases[] = {{&TFormPreferences::CBMaxHun, &TPrefJeu::NoteSur100},
             {&TFormPreferences::CBRepUnf, &TPrefJeu::RapporteInterrompues},
             {&TFormPreferences::CBMenuFichier, &TPrefJeu::MenuFichierEnPartie},
             {&TFormPreferences::CBMenuPartie, &TPrefJeu::MenuPartieEnPartie}};

}  // namespace

// The pages are built first: until they run, the edit, box and button members the tables and
// connects point at are still null.
TFormPreferences::TFormPreferences(QWidget* parent, TReglages& reglages, TClientResultats& client)
    : QDialog(parent), FReglages(reglages), FClient(client) {
  setWindowTitle(QStringLiteral("Préférences"));
  setModal(true);
  auto* disposition = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  disposition->addWidget(PageControl1);
  PageControl1->addTab(PageMessages(), QStringLiteral("Messages"));
  PageControl1->addTab(PageOptions(), QStringLiteral("Options"));
  PageControl1->addTab(PageFeuille(), QStringLiteral("Feuille de Notes"));
  PageControl1->addTab(PageAffichage(), QStringLiteral("Affichage"));

  auto* bas = new QHBoxLayout;
  bas->addStretch();
  BOK = new QPushButton(QStringLiteral("OK"), this);
  BAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
  BoutonsAuClavier(*this, BOK, BAnnuler);
  bas->addWidget(BOK);
  bas->addWidget(BAnnuler);
  disposition->addLayout(bas);
  connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BAnnuler, &QPushButton::clicked, this, &QDialog::reject);

  // Each edit's textChanged and each box's toggled call EditeurChange, so Affiche's own filling
  // also fires them; see Execute.
  for (const auto& e : Editions)
    connect(this->*e.Edition, &QLineEdit::textChanged, this, &TFormPreferences::EditeurChange);
  for (const auto& c : Cases) connect(this->*c.Case, &QCheckBox::toggled, this, &TFormPreferences::EditeurChange);
  connect(BPolice, &QPushButton::clicked, this, &TFormPreferences::BPoliceClick);
  connect(BTestCon, &QPushButton::clicked, this, &TFormPreferences::BTestConClick);

  NommeEtOrdonne();

  // True and police replaced only when the font dialog is confirmed; on cancel police is left as
  // given.
  DialoguePolice = [this](QFont& police) {
    bool ok = false;
    const QFont choisie = QFontDialog::getFont(&ok, police, this, QStringLiteral("Police"));
    if (ok) police = choisie;
    return ok;
  };
  // A modal box with only an Ok button, its caption chosen by TitreBoite from the icon.
  Message = [this](QMessageBox::Icon icone, const QString& texte) {
    QMessageBox(icone, TitreBoite(icone), texte, QMessageBox::Ok, this).exec();
  };
  setFixedSize(520, 330);
}

QWidget* TFormPreferences::PageMessages() {
  // The page is created without a parent; addTab in the constructor gives it the tab widget as
  // parent.
  auto* page = new QWidget;
  auto* d = new QVBoxLayout(page);
  Egood = Champ(d, page, QStringLiteral("Commentaire de fin de partie si le score dépasse le seuil :"));
  Ebad = Champ(d, page, QStringLiteral("Commentaire de fin de partie si le score est en deçà du seuil :"));
  EMean = Champ(d, page, QStringLiteral("Commentaire de fin de partie si le score est à peu près égal au seuil :"));
  d->addStretch();
  return page;
}

QWidget* TFormPreferences::PageOptions() {
  auto* page = new QWidget;
  auto* d = new QVBoxLayout(page);
  Eor = Champ(d, page, QStringLiteral("Conjonction (entre les réponses) :"));
  Exdelim = Champ(d, page, QStringLiteral("Ponctuation (délimiteurs de mots) :"));
  Eignor = Champ(d, page, QStringLiteral("Mots ignorés lorsque l'option \"mot à mot\" est désactivée :"));
  LRemOptions = Remarque(page, QStringLiteral("Ces options sont celles par défaut.\n"
                                              "Elles sont outrepassées par celles du questionnaire."));
  LRemOptions->setAlignment(Qt::AlignCenter);
  d->addWidget(LRemOptions);
  d->addStretch();
  return page;
}

QWidget* TFormPreferences::PageFeuille() {
  auto* page = new QWidget;
  auto* d = new QVBoxLayout(page);
  auto* lHote = new QLabel(
      QStringLiteral("Nom de l'ordinateur sur lequel la Feuille de Notes (KorServer) est exécutée :"), page);
  lHote->setTextFormat(Qt::PlainText);
  d->addWidget(lHote);
  EHost = EditionSansLimite(page);
  BTestCon = new QPushButton(QStringLiteral("Test"), page);
  d->addLayout(Ligne(EHost, BTestCon));
  LRemHote = Remarque(page, QStringLiteral("Cet ordinateur => entrez \"localhost\".  Aucun => laissez le champ vide."));
  d->addWidget(LRemHote);
  CBMaxHun = new QCheckBox(QStringLiteral("Noter les parties complètes sur 100"), page);
  CBRepUnf = new QCheckBox(QStringLiteral("Rapporter aussi les parties interrompues"), page);
  d->addWidget(CBMaxHun);
  d->addWidget(CBRepUnf);
  d->addStretch();
  return page;
}

QWidget* TFormPreferences::PageAffichage() {
  auto* page = new QWidget;
  auto* d = new QVBoxLayout(page);
  d->addWidget(new QLabel(QStringLiteral("Police d'affichage des champs :"), page));
  EPolice = EditionSansLimite(page);
  // Read-only: the field shows the chosen family in that very font and changes only through
  // BPolice.
  EPolice->setReadOnly(true);
  BPolice = new QPushButton(QStringLiteral("Définir"), page);
  d->addLayout(Ligne(EPolice, BPolice));
  CBMenuFichier = new QCheckBox(QStringLiteral("Menu \"Fichier\" visible pendant la partie"), page);
  CBMenuPartie = new QCheckBox(QStringLiteral("Menu \"Partie\" visible pendant la partie"), page);
  d->addWidget(CBMenuFichier);
  d->addWidget(CBMenuPartie);
  d->addStretch();
  return page;
}

// One inner list per tab, in the order the tabs were added, each list in the order the controls
// appear on its page.
std::vector<std::vector<QWidget*>> TFormPreferences::ControlesParOnglet() const {
  return {{Egood, Ebad, EMean},
          {Eor, Exdelim, Eignor},
          {EHost, BTestCon, CBMaxHun, CBRepUnf},
          {EPolice, BPolice, CBMenuFichier, CBMenuPartie}};
}

void TFormPreferences::NommeEtOrdonne() {
  // The tab bar is the one QTabWidget creates for itself, found as its child.
  auto* onglets = PageControl1->findChild<QTabBar*>();
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  onglets->setObjectName(QStringLiteral("Onglets"));
  const std::pair<QWidget*, const char*> noms[] = {
      {Egood, "Egood"},       {Ebad, "Ebad"},         {EMean, "EMean"},       {Eor, "Eor"},
      {Exdelim, "Exdelim"},   {Eignor, "Eignor"},     {EHost, "EHost"},       {BTestCon, "BTestCon"},
      {CBMaxHun, "CBMaxHun"}, {CBRepUnf, "CBRepUnf"}, {EPolice, "EPolice"},   {BPolice, "BPolice"},
      {CBMenuFichier, "CBMenuFichier"}, {CBMenuPartie, "CBMenuPartie"}, {BOK, "BOK"}, {BAnnuler, "BAnnuler"}};
  for (const auto& [controle, nom] : noms) controle->setObjectName(QLatin1String(nom));
  // Tab walks the tabs, the shown page's controls in reading order, then OK and Annuler.
  std::vector<QWidget*> ordre{onglets};
  for (const auto& onglet : ControlesParOnglet()) ordre.insert(ordre.end(), onglet.begin(), onglet.end());
  ordre.push_back(BOK);
  ordre.push_back(BAnnuler);
  // Each pair is chained: 17 widgets (the bar, 3 + 3 + 4 + 4 controls, OK, Annuler) give 16
  // setTabOrder calls.
  for (std::size_t i = 1; i < ordre.size(); ++i) setTabOrder(ordre[i - 1], ordre[i]);
}

// Copies Logique into the controls; setText and a changed setChecked emit the signals that reach
// EditeurChange.
void TFormPreferences::Affiche() {
  for (const auto& e : Editions) (this->*e.Edition)->setText(ansi::VersQString(Logique.*e.Valeur));
  for (const auto& c : Cases) (this->*c.Case)->setChecked(Logique.*c.Valeur);
}

// The reverse of Affiche, converting each text through ansi::DepuisQString into the string Logique
// keeps.
void TFormPreferences::Lit() {
  for (const auto& e : Editions) Logique.*e.Valeur = ansi::DepuisQString((this->*e.Edition)->text());
  for (const auto& c : Cases) Logique.*c.Valeur = (this->*c.Case)->isChecked();
}

bool TFormPreferences::Execute(const QFont& policeChamps) {
  // The filling's own change notifications do not count: FormShow clears the flags after it.
  Logique.Remplit(FReglages);
  Affiche();
  // The edit is given the fields' font and displays its family name, which BPoliceClick starts
  // from.
  EPolice->setFont(policeChamps);
  EPolice->setText(EPolice->font().family());
  // exec blocks until done below settles the result; on rejection nothing is read and the settings
  // are not touched.
  if (exec() != QDialog::Accepted) return false;
  Lit();
  Logique.Stocke(FReglages);
  return true;
}

void TFormPreferences::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Called after the base class shows the dialog, which happens inside exec, after Affiche has
  // already sent its change notifications.
  Logique.FormShow();
  // The dialog reopens on the tab last shown, with the focus on Annuler at every showing: Enter
  // right away cancels rather than storing what the user has not looked at.
  BAnnuler->setFocus();
}

// Accept, reject, Escape and the close box all end here. Logique's answer replaces the button's:
// any outcome but OK closes as rejected, so Execute stores nothing.
void TFormPreferences::done(int resultat) {
  const EResultatDialogue fin =
      Logique.FormCloseQuery(resultat == QDialog::Accepted ? EResultatDialogue::OK : EResultatDialogue::Annuler);
  QDialog::done(fin == EResultatDialogue::OK ? QDialog::Accepted : QDialog::Rejected);
}

void TFormPreferences::EditeurChange() { Logique.Changement(); }

void TFormPreferences::BPoliceClick() {
  QFont police = EPolice->font();
  // The dialog opens on the family the fields show, which is another one when the family asked
  // for is not installed: OK without a choice then keeps the fields as they are.
  police.setFamily(QFontInfo(police).family());
  // The font dialog was cancelled: the edit and Logique keep the previous font.
  if (!DialoguePolice(police)) return;
  EPolice->setFont(police);
  EPolice->setText(police.family());
  // pointSize() is -1 for a font sized in pixels; the size actually resolved by QFontInfo is
  // passed instead.
  Logique.ChoisitPolice(ansi::DepuisQString(police.family()),
                        police.pointSize() > 0 ? police.pointSize() : QFontInfo(police).pointSize());
}

void TFormPreferences::BTestConClick() {
  // Lit first, so the host just typed is the one tested; this writes every control into Logique,
  // but not into FReglages.
  Lit();
  const TMessageTest message = Logique.TestConnexion(FClient);
  // A connection made gives Information; otherwise the message's Avertissement flag picks Warning
  // over Critical.
  Message(message.Etablie ? QMessageBox::Information
          : message.Avertissement ? QMessageBox::Warning
                                  : QMessageBox::Critical,
          ansi::VersQString(message.Texte));
}
