// The logout as the desktops' managers run it, and what a test cannot drive a real desktop
// into: a checkpoint that allows questions, a logout called off while a program's question is
// up, a manager that dies. The programs themselves on the test's X server, under the test's
// manager.

#include <pwd.h>

#include <regex>
#include <set>

#include "Deconnexion.h"

using namespace test_session;

namespace {

enum class EProgramme { Editeur, Joueur, FeuilleDeNotes };

// The caption of the program's close question.
std::string Question(EProgramme programme) {
  return programme == EProgramme::Editeur ? "Avertissement" : "Confirmation";
}

// The keys that answer it so that the logout goes on: Non (the file left as it is) in the
// editor, OK in the player and the score sheet.
std::vector<std::string> Accord(EProgramme programme) {
  return programme == EProgramme::Editeur ? std::vector<std::string>{"alt+n"} : std::vector<std::string>{"Return"};
}

// The properties' names (SMlib.h's SmProgram, SmUserID, SmRestartCommand, SmRestartStyleHint).
const std::string NomProgramme = "Program";
const std::string NomUtilisateur = "UserID";
const std::string NomRelance = "RestartCommand";
const std::string NomClone = "CloneCommand";
const std::string NomStyleRelance = "RestartStyleHint";

std::string Nom(EFacon facon) {
  switch (facon) {
    case EFacon::Gnome: return "Gnome";
    case EFacon::GnomeRapide: return "GnomeRapide";
    case EFacon::Kde: break;
  }
  return "Kde";
}

double Millisecondes(Horloge::duration duree) { return std::chrono::duration<double, std::milli>(duree).count(); }

}  // namespace

class Bureau : public Deconnexion {
 protected:
  // Starts that program with work it has not saved: a card changed, a game under way, a result.
  void LanceAvecTravail(EProgramme programme) {
    switch (programme) {
      case EProgramme::Editeur:
        LanceEditeur();
        if (!HasFatalFailure()) Modifie();
        break;
      case EProgramme::Joueur:
        LanceJoueur();
        break;
      case EProgramme::FeuilleDeNotes:
        LanceFeuilleDeNotes();
        ResultatNonEnregistre();
        break;
    }
  }

  // The program's close question shows within the time (at once: is up now).
  bool QuestionVisible(EProgramme programme, std::chrono::milliseconds delai = 0ms) {
    return AttendsFenetre(X.Affichage(), Question(programme), delai).has_value();
  }

  // The logout's question answered so that the logout goes on; the program's answer to the save.
  TEvenement AccepteLaDeconnexion(EProgramme programme, std::size_t depuis) {
    // The score sheet asks again about results that came while its first box was up.
    if (programme == EProgramme::FeuilleDeNotes) {
      ConfirmeJusquALaReponse(depuis, Question(programme));
    } else {
      Repond(Question(programme), Accord(programme));
    }
    return FinSauvegarde(depuis);
  }

  // The program goes on with its work: it runs, and closing its window as a user does asks its
  // close question, answered Annuler.
  void FermerDemandeEncore(EProgramme programme) {
    ASSERT_TRUE(Programme->EnCours());
    ASSERT_TRUE(FermeFenetre(X.Affichage(), Fenetre));
    ASSERT_TRUE(QuestionVisible(programme, 10s)) << "closing asked nothing: the work was dropped";
    Repond(Question(programme), {"Escape"});
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Programme->EnCours());
  }

  // The score sheet takes a report again, within 5 s: how long after that instant.
  std::optional<Horloge::duration> RapportesDeNouveau(Horloge::time_point depuis) {
    for (int essai = 0; essai < 50; ++essai) {
      if (Rapporte("encore")) return Horloge::now() - depuis;
      std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
  }

  // The editor's file as it was: nothing written behind the user's back.
  void FichierIntact(EProgramme programme) {
    if (programme == EProgramme::Editeur) {
      EXPECT_EQ(LitOctets(Fichier), Origine);
    }
  }

  // When the program had read the save request sent from that index on: the first thing it then
  // said (asked to interact, set a property, answered). Reports sent from then on were sent to
  // a program that knew of the logout.
  std::optional<Horloge::time_point> PriseEnCompte(std::size_t depuis) const {
    const std::vector<TEvenement> tous = Gestionnaire->Evenements();
    bool demande = false;
    for (std::size_t i = depuis; i < tous.size(); ++i) {
      switch (tous[i].Genre) {
        case EGenre::Sauvegarde:
          demande = true;
          break;
        case EGenre::Interaction:
        case EGenre::FinInteraction:
        case EGenre::FinSauvegarde:
        case EGenre::Proprietes:
        case EGenre::ProprietesEffacees:
          if (demande) return tous[i].Instant;
          break;
        default:
          break;
      }
    }
    return std::nullopt;
  }

  // Reports the score sheet acknowledged though it knew of the logout (from the request's
  // index on, until that instant).
  int AccusesPendantLaDeconnexion(TJoueurs& joueurs, std::size_t depuis, Horloge::time_point fin) const {
    const std::optional<Horloge::time_point> lu = PriseEnCompte(depuis);
    EXPECT_TRUE(lu) << "the program said nothing after the request";
    const int accuses = joueurs.EnvoyesPuisRecus(lu.value_or(Demande), fin);
    std::printf("reports acknowledged from the request on: %d; sent once the program had read it (%.1f ms after "
                "the request) and acknowledged: %d\n",
                joueurs.RecusEntre(Demande, fin), Millisecondes(lu.value_or(Demande) - Demande), accuses);
    return accuses;
  }

  // The events of that kind from that index on.
  std::vector<TEvenement> Depuis(std::size_t depuis, EGenre genre) const {
    std::vector<TEvenement> choisis;
    const std::vector<TEvenement> tous = Gestionnaire->Evenements();
    for (std::size_t i = depuis; i < tous.size(); ++i)
      if (tous[i].Genre == genre) choisis.push_back(tous[i]);
    return choisis;
  }
};

// ---------------------------------------------------------------------------------------------
// A whole logout run by the manager, as GNOME's runs it (SaveComplete after each answer, then a
// second request that allows no question, then Die), both with its pauses and quick, and as KDE's
// and Xfce's do (Die once every client answered). The answer holds until Die: nothing is asked
// again, the close asks nothing, and the score sheet takes no report from the request on.

struct TCasFacon {
  std::string Nom;
  EFacon Facon;
  EProgramme Programme;
  bool TravailNonSauve;  // else the score sheet with no result, the players starting once it answered
};
void PrintTo(const TCasFacon& cas, std::ostream* sortie) { *sortie << cas.Nom; }

class FaconsDesBureaux : public Bureau, public ::testing::WithParamInterface<TCasFacon> {};

TEST_P(FaconsDesBureaux, LaReponseTientJusquALaFin) {
  const TCasFacon& cas = GetParam();
  const bool feuille = cas.Programme == EProgramme::FeuilleDeNotes;
  if (cas.TravailNonSauve) {
    LanceAvecTravail(cas.Programme);
  } else {
    LanceFeuilleDeNotes();
  }
  ASSERT_FALSE(HasFatalFailure());
  std::unique_ptr<TJoueurs> joueurs;
  if (feuille && cas.TravailNonSauve) joueurs = std::make_unique<TJoueurs>();
  // The score sheet's logout is held a few seconds, as an inhibitor holds it.
  const std::chrono::milliseconds retenue = feuille ? 3s : 1s;
  const std::size_t depuis = Gestionnaire->Evenements().size();
  Demande = Horloge::now();
  Gestionnaire->LanceDeconnexion(cas.Facon, EInteraction::Toute, retenue);
  const TEvenement reponse =
      cas.TravailNonSauve ? AccepteLaDeconnexion(cas.Programme, depuis) : FinSauvegarde(depuis);
  EXPECT_TRUE(reponse.Valeur);
  if (!joueurs && feuille) joueurs = std::make_unique<TJoueurs>();

  const std::optional<std::size_t> mort = Gestionnaire->Attends(EGenre::Mort, depuis, retenue + 20s);
  ASSERT_TRUE(mort) << "no Die: the logout was called off";
  const Horloge::time_point die = Gestionnaire->Evenements()[*mort].Instant;
  const bool fini = Programme->Attends(10s);
  EXPECT_TRUE(fini && Programme->Code() == 0)
      << (fini ? "exit code " + std::to_string(Programme->Code())
               : std::string(QuestionVisible(cas.Programme) ? "a question is up after Die" : "still running after Die"));

  // One question at most, in the first round; every answer a success, the logout never called off.
  EXPECT_EQ(Depuis(depuis, EGenre::Interaction).size(), cas.TravailNonSauve ? 1u : 0u);
  for (const TEvenement& e : Depuis(depuis, EGenre::FinSauvegarde)) EXPECT_TRUE(e.Valeur);
  EXPECT_TRUE(Depuis(depuis, EGenre::Annulation).empty());
  if (cas.Facon != EFacon::Kde) {
    // The second request is answered at once.
    const std::vector<TEvenement> demandes = Depuis(depuis, EGenre::Sauvegarde);
    const std::vector<TEvenement> reponses = Depuis(depuis, EGenre::FinSauvegarde);
    ASSERT_EQ(demandes.size(), 2u);
    ASSERT_EQ(reponses.size(), 2u);
    EXPECT_TRUE(demandes[1].Rapide && demandes[1].Interaction == EInteraction::Aucune);
    std::printf("GNOME's second request answered after %.1f ms\n", Millisecondes(reponses[1].Instant - demandes[1].Instant));
  }
  std::printf("Die %.1f ms after the request, the program %s\n", Millisecondes(die - Demande),
              fini ? "ended" : "still running");

  switch (cas.Programme) {
    case EProgramme::Editeur:
      FichierIntact(cas.Programme);
      EXPECT_NE(LitOctets(Reglages()).find("Classe.xkqr"), std::string::npos);
      break;
    case EProgramme::Joueur:
      EXPECT_NE(LitOctets(Reglages()).find("Capitales.xkqq"), std::string::npos);
      break;
    case EProgramme::FeuilleDeNotes:
      std::printf("of which before the answer: %d\n", joueurs->RecusEntre(Demande, reponse.Instant));
      EXPECT_EQ(AccusesPendantLaDeconnexion(*joueurs, depuis, die), 0);
      break;
  }
}

// Each case under each way of running the logout.
std::vector<TCasFacon> CasDesFacons() {
  struct TCas {
    const char* Nom;
    EProgramme Programme;
    bool TravailNonSauve;
  };
  const TCas cas[] = {{"EditeurNon", EProgramme::Editeur, true},
                      {"JoueurOK", EProgramme::Joueur, true},
                      {"FeuilleDeNotesOK", EProgramme::FeuilleDeNotes, true},
                      {"FeuilleDeNotesSansResultat", EProgramme::FeuilleDeNotes, false}};
  std::vector<TCasFacon> tous;
  for (const TCas& c : cas)
    for (EFacon facon : {EFacon::Gnome, EFacon::GnomeRapide, EFacon::Kde})
      tous.push_back({Nom(facon) + c.Nom, facon, c.Programme, c.TravailNonSauve});
  return tous;
}

INSTANTIATE_TEST_SUITE_P(, FaconsDesBureaux, ::testing::ValuesIn(CasDesFacons()),
                         [](const auto& info) { return info.param.Nom; });

// A logout that allows no question: the score sheet answers at once and takes no report until
// Die either. What its close then does with the results it holds is left to the close.

class SansQuestionPermise : public Bureau, public ::testing::WithParamInterface<EFacon> {};
namespace test_session {
void PrintTo(EFacon facon, std::ostream* sortie) { *sortie << Nom(facon); }
}  // namespace test_session

TEST_P(SansQuestionPermise, LaFeuilleDeNotesNAccuseRienJusquADie) {
  LanceAvecTravail(EProgramme::FeuilleDeNotes);
  ASSERT_FALSE(HasFatalFailure());
  auto joueurs = std::make_unique<TJoueurs>();
  const std::size_t depuis = Gestionnaire->Evenements().size();
  Demande = Horloge::now();
  Gestionnaire->LanceDeconnexion(GetParam(), EInteraction::Aucune, 3s);
  EXPECT_TRUE(FinSauvegarde(depuis).Valeur);
  EXPECT_FALSE(AInteragi(depuis));
  const std::optional<std::size_t> mort = Gestionnaire->Attends(EGenre::Mort, depuis, 25s);
  ASSERT_TRUE(mort) << "no Die: the logout was called off";
  EXPECT_EQ(AccusesPendantLaDeconnexion(*joueurs, depuis, Gestionnaire->Evenements()[*mort].Instant), 0);
  joueurs.reset();
  for (int question = 0; question < 5 && !Programme->Attends(3s);)
    if (QuestionVisible(EProgramme::FeuilleDeNotes)) {
      Repond(Question(EProgramme::FeuilleDeNotes), {"Return"});
      ++question;
    }
  EXPECT_EQ(Programme->Code(), 0);
}

INSTANTIATE_TEST_SUITE_P(, SansQuestionPermise, ::testing::Values(EFacon::Gnome, EFacon::GnomeRapide, EFacon::Kde),
                         [](const auto& info) { return Nom(info.param); });

// ---------------------------------------------------------------------------------------------
// A question's time runs out, and its box "Temps écoulé !" is up when the session ends: the
// logout's question comes over it (or, with no logout asked first, the close at Die asks), the
// pupil answers OK, and Die ends the player as at any other time: exit 0, the settings written.

class TempsEcoule : public Bureau, public ::testing::WithParamInterface<std::optional<EFacon>> {};

TEST_P(TempsEcoule, OKPuisDieLeJoueurSeFerme) {
  const std::optional<EFacon> facon = GetParam();
  LanceJoueur(3);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(AttendsFenetre(X.Affichage(), "Avertissement", 20s)) << "no time-out box";
  const std::size_t depuis = Gestionnaire->Evenements().size();
  Demande = Horloge::now();
  if (facon) {
    Gestionnaire->LanceDeconnexion(*facon, EInteraction::Toute);
    EXPECT_TRUE(AccepteLaDeconnexion(EProgramme::Joueur, depuis).Valeur);
    EXPECT_TRUE(Gestionnaire->Attends(EGenre::Mort, depuis, 20s)) << "no Die: the logout was called off";
  } else {
    Gestionnaire->Die();
    Repond(Question(EProgramme::Joueur), Accord(EProgramme::Joueur));
  }
  EXPECT_TRUE(Programme->Attends(10s) && Programme->Code() == 0) << Programme->Fin();
  const std::string reglages = LitOctets(Reglages());
  EXPECT_NE(reglages.find("Capitales.xkqq"), std::string::npos) << "settings not written: " << reglages;
}

INSTANTIATE_TEST_SUITE_P(, TempsEcoule,
                         ::testing::Values(std::optional<EFacon>(EFacon::Gnome), std::optional<EFacon>(EFacon::GnomeRapide),
                                           std::optional<EFacon>(EFacon::Kde), std::optional<EFacon>()),
                         [](const auto& info) { return info.param ? Nom(*info.param) : std::string("DieSansDemande"); });

// ---------------------------------------------------------------------------------------------
// Two programs ask at once, as under GNOME's way, on a desktop with its window manager: the
// editor (a changed file) first, then the player (a game), whose box raises its window. No
// window of another program covers a question still up, and once the player's is answered the
// editor's is in view though the player's window was raised over the editor's.

TEST_F(Bureau, DeuxQuestionsAuDessusDesAutresFenetres) {
  TOpenbox gestionnaireFenetres(X.Affichage(), Chemin("openbox"));
  ASSERT_TRUE(gestionnaireFenetres.Pret()) << "openbox";
  LanceEditeur();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Xdotool(X.Affichage(), {"windowactivate", "--sync", Fenetre}));
  Modifie();
  const std::string quiz = Chemin("Capitales.xkqq");
  ASSERT_TRUE(CopieQuestionnaire(quiz));
  Autre = LancePrograme(ORVALINE, {quiz}, "Orvaline - Capitales.xkqq", AutreFenetre);
  ASSERT_FALSE(AutreFenetre.empty());
  ASSERT_TRUE(AttendsTraitement(X.Affichage(), AutreFenetre));
  ASSERT_TRUE(Touches(X.Affichage(), AutreFenetre, {"Return"}));  // Commencer
  ASSERT_TRUE(AttendsTraitement(X.Affichage(), AutreFenetre));

  // The player hears of the logout once the editor's question is up.
  ASSERT_TRUE(Autre->Signale(SIGSTOP));
  const std::size_t depuis = Gestionnaire->Evenements().size();
  Demande = Horloge::now();
  Gestionnaire->LanceDeconnexion(EFacon::Gnome, EInteraction::Toute);
  const std::optional<std::string> editeur = AttendsFenetre(X.Affichage(), Question(EProgramme::Editeur));
  ASSERT_TRUE(editeur) << "no question from the editor";
  ASSERT_TRUE(Autre->Signale(SIGCONT));
  const std::optional<std::string> joueur = AttendsFenetre(X.Affichage(), Question(EProgramme::Joueur));
  ASSERT_TRUE(joueur) << "no question from the player";
  ASSERT_TRUE(AttendsTraitement(X.Affichage(), *joueur));
  EXPECT_EQ(AuDessusDesQuestions(X.Affichage(), {*editeur, *joueur}), std::vector<std::string>{})
      << "both questions up";

  // The player's OK: its window comes to the front, the editor's question stays in view.
  ASSERT_TRUE(Touches(X.Affichage(), *joueur, {"Return"}));
  ASSERT_TRUE(AttendsDisparition(X.Affichage(), Question(EProgramme::Joueur), *joueur, 5s));
  ASSERT_TRUE(AttendsTraitement(X.Affichage(), AutreFenetre));
  EXPECT_EQ(AuDessusDesQuestions(X.Affichage(), {*editeur}), std::vector<std::string>{})
      << "the player answered";
  const std::vector<std::string> pile = Pile(X.Affichage());
  ASSERT_FALSE(pile.empty());
  EXPECT_EQ(pile.back(), *editeur) << "the editor's question is not the top window";

  // The editor's Non: the session ends, both close.
  ASSERT_TRUE(Touches(X.Affichage(), *editeur, Accord(EProgramme::Editeur)));
  EXPECT_TRUE(Gestionnaire->Attends(EGenre::Mort, depuis, 20s)) << "no Die: the logout was called off";
  EXPECT_TRUE(Programme->Attends(10s) && Programme->Code() == 0) << Programme->Fin();
  EXPECT_TRUE(Autre->Attends(10s) && Autre->Code() == 0) << Autre->Fin();
  FichierIntact(EProgramme::Editeur);
}

// ---------------------------------------------------------------------------------------------
// A checkpoint that allows questions: nothing is asked and nothing stops, the answer goes at once.

struct TCasProgramme {
  const char* Nom;
  EProgramme Programme;
};
void PrintTo(const TCasProgramme& cas, std::ostream* sortie) { *sortie << cas.Nom; }

class PointDeControle : public Bureau, public ::testing::WithParamInterface<TCasProgramme> {};

TEST_P(PointDeControle, NeDemandeRienNArreteRien) {
  const EProgramme programme = GetParam().Programme;
  LanceAvecTravail(programme);
  ASSERT_FALSE(HasFatalFailure());
  std::unique_ptr<TJoueurs> joueurs;
  if (programme == EProgramme::FeuilleDeNotes) joueurs = std::make_unique<TJoueurs>();
  const std::size_t depuis = Gestionnaire->Evenements().size();
  Demande = Horloge::now();
  Gestionnaire->PointDeControle(EInteraction::Toute);
  const bool aTemps = Gestionnaire->Attends(EGenre::FinSauvegarde, depuis, 5s).has_value();
  const bool question = QuestionVisible(programme);
  EXPECT_TRUE(aTemps) << "no answer to the checkpoint within 5 s";
  EXPECT_FALSE(AInteragi(depuis));
  EXPECT_FALSE(question) << "a question at a checkpoint";
  // Answered Annuler, so that what follows still tells something.
  if (question) Repond(Question(programme), {"Escape"});
  const TEvenement reponse = FinSauvegarde(depuis);
  EXPECT_TRUE(reponse.Valeur);

  std::this_thread::sleep_for(1s);
  if (joueurs) {
    // Reports are still taken: one is acknowledged after the answer, however loaded the machine.
    EXPECT_TRUE(joueurs->PremierApres(reponse.Instant)) << "no report acknowledged after the answer";
    std::printf("reports acknowledged since the answer: %d\n", joueurs->RecusEntre(reponse.Instant, Horloge::now()));
    joueurs.reset();
  }
  FichierIntact(programme);
  FermerDemandeEncore(programme);
}

INSTANTIATE_TEST_SUITE_P(, PointDeControle,
                         ::testing::Values(TCasProgramme{"Editeur", EProgramme::Editeur},
                                           TCasProgramme{"Joueur", EProgramme::Joueur},
                                           TCasProgramme{"FeuilleDeNotes", EProgramme::FeuilleDeNotes}),
                         [](const auto& info) { return std::string(info.param.Nom); });

// ---------------------------------------------------------------------------------------------
// The manager calls the logout off on its own (another program, the user at the desktop) while
// the program's question is up: the question is moot and closes by itself, as Annuler would, and
// the program goes on at once as before; the score sheet takes reports again within half a
// second. A box the user had open before the logout stays.

enum class EAvantLaDeconnexion {
  Rien,
  FichierSansNom,  // the editor on a new file: its question answered Oui, the save dialog is up
  Fermeture,       // the score sheet's own close question, asked by the user just before
};

struct TCasAnnulation {
  const char* Nom;
  EProgramme Programme;
  EAvantLaDeconnexion Avant;
};
void PrintTo(const TCasAnnulation& cas, std::ostream* sortie) { *sortie << cas.Nom; }

class AnnulationSousLaQuestion : public Bureau, public ::testing::WithParamInterface<TCasAnnulation> {};

TEST_P(AnnulationSousLaQuestion, LaQuestionSeRetireEtLeProgrammeContinue) {
  const TCasAnnulation& cas = GetParam();
  std::string titre = Question(cas.Programme);
  std::optional<std::string> fermeture;
  switch (cas.Avant) {
    case EAvantLaDeconnexion::Rien:
      LanceAvecTravail(cas.Programme);
      break;
    case EAvantLaDeconnexion::FichierSansNom:
      // A new file of the type proposed (no choice of type asked), a card typed into.
      EcritOctets(Reglages(), "[General]\nalltyp=0\n");
      Lance(KOREDIT, {}, "Orvaline : micro Base de Données");
      ASSERT_TRUE(Touches(X.Affichage(), Fenetre, {"ctrl+n"}));
      // The caption as a pattern.
      ASSERT_TRUE(AttendsFenetre(X.Affichage(), "KorEdit - \\(Nouveau fichier\\)"));
      // A new card, its two fields typed.
      ASSERT_TRUE(Touches(X.Affichage(), Fenetre, {"F4", "z", "o", "r", "g", "Tab", "c", "o", "r", "p", "s"}));
      ASSERT_TRUE(AttendsTraitement(X.Affichage(), Fenetre));
      break;
    case EAvantLaDeconnexion::Fermeture:
      LanceAvecTravail(cas.Programme);
      ASSERT_TRUE(Touches(X.Affichage(), Fenetre, {"alt+f", "q"}));
      fermeture = AttendsFenetre(X.Affichage(), titre);
      ASSERT_TRUE(fermeture) << "no close question";
      break;
  }
  ASSERT_FALSE(HasFatalFailure());
  std::unique_ptr<TJoueurs> joueurs;
  if (cas.Programme == EProgramme::FeuilleDeNotes) joueurs = std::make_unique<TJoueurs>();
  Demande = Horloge::now();
  Gestionnaire->LanceDeconnexion(EFacon::Kde, EInteraction::Toute);
  std::optional<std::string> boite =
      AttendsAutreFenetre(X.Affichage(), titre, fermeture ? std::vector<std::string>{*fermeture} : std::vector<std::string>{});
  ASSERT_TRUE(boite) << "no question";
  if (cas.Avant == EAvantLaDeconnexion::FichierSansNom) {
    // Oui: the file has no name, the save dialog follows.
    ASSERT_TRUE(Touches(X.Affichage(), *boite, {"Return"}));
    titre = "Enregistrer sous";
    boite = AttendsFenetre(X.Affichage(), titre);
    ASSERT_TRUE(boite) << "no save dialog";
  }

  const std::size_t depuis = Gestionnaire->Evenements().size();
  Gestionnaire->AnnuleArret();
  const std::optional<std::size_t> i = Gestionnaire->Attends(EGenre::Annulation, depuis, 5s);
  ASSERT_TRUE(i);
  const Horloge::time_point annulation = Gestionnaire->Evenements()[*i].Instant;
  const bool retiree = AttendsDisparition(X.Affichage(), titre, *boite, 5s);
  std::printf("the question was %s %.1f ms after ShutdownCancelled\n", retiree ? "gone" : "STILL UP",
              Millisecondes(Horloge::now() - annulation));
  EXPECT_TRUE(retiree) << "the question stayed up";
  if (joueurs) {
    const std::optional<Horloge::time_point> repris = joueurs->PremierApres(annulation);
    ASSERT_TRUE(repris) << "no report taken after the logout was called off";
    std::printf("a report taken %.1f ms after ShutdownCancelled\n", Millisecondes(*repris - annulation));
    EXPECT_LT(*repris - annulation, 500ms);
    joueurs.reset();
  }
  // Nothing more to the manager than the save's failure, sent at ShutdownCancelled.
  const std::vector<TEvenement> reponses = Depuis(depuis, EGenre::FinSauvegarde);
  EXPECT_TRUE(reponses.size() == 1 && !reponses[0].Valeur);
  EXPECT_TRUE(Depuis(depuis, EGenre::FinInteraction).empty());
  if (!retiree) Repond(titre, {"Escape"});

  ASSERT_TRUE(Programme->EnCours());
  FichierIntact(cas.Programme);
  if (fermeture) {
    // The user's own box is still there, and answers as before.
    EXPECT_EQ(FenetresVisibles(X.Affichage(), Question(cas.Programme)), std::vector<std::string>{*fermeture})
        << "the user's close question is gone";
    ASSERT_TRUE(Touches(X.Affichage(), *fermeture, {"Escape"}));
    ASSERT_TRUE(AttendsDisparition(X.Affichage(), Question(cas.Programme), *fermeture, 5s));
  }
  EXPECT_FALSE(QuestionVisible(cas.Programme)) << "a question again";

  // The work is still there: the next logout asks again.
  const std::size_t encore = Gestionnaire->Evenements().size();
  Demande = Horloge::now();
  Gestionnaire->LanceDeconnexion(EFacon::Kde, EInteraction::Toute);
  Repond(Question(cas.Programme), {"Escape"});
  EXPECT_TRUE(AAnnule(encore));
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(Programme->EnCours());
}

INSTANTIATE_TEST_SUITE_P(
    , AnnulationSousLaQuestion,
    ::testing::Values(TCasAnnulation{"Editeur", EProgramme::Editeur, EAvantLaDeconnexion::Rien},
                      TCasAnnulation{"EditeurEnregistrerSous", EProgramme::Editeur, EAvantLaDeconnexion::FichierSansNom},
                      TCasAnnulation{"Joueur", EProgramme::Joueur, EAvantLaDeconnexion::Rien},
                      TCasAnnulation{"FeuilleDeNotes", EProgramme::FeuilleDeNotes, EAvantLaDeconnexion::Rien},
                      TCasAnnulation{"FeuilleDeNotesSurSaFermeture", EProgramme::FeuilleDeNotes,
                                     EAvantLaDeconnexion::Fermeture}),
    [](const auto& info) { return std::string(info.param.Nom); });

// ---------------------------------------------------------------------------------------------
// The manager goes away with no Die (it crashed, it was killed): the program goes on as if no
// manager were there, exits not, asks and loses nothing; a score sheet stopped for the logout
// takes reports again.

struct TCasDisparition {
  const char* Nom;
  EProgramme Programme;
  bool ApresReponse;  // the logout's question answered first, the logout then held
};
void PrintTo(const TCasDisparition& cas, std::ostream* sortie) { *sortie << cas.Nom; }

class GestionnaireDisparu : public Bureau, public ::testing::WithParamInterface<TCasDisparition> {};

TEST_P(GestionnaireDisparu, LeProgrammeContinueSansRienPerdre) {
  const TCasDisparition& cas = GetParam();
  LanceAvecTravail(cas.Programme);
  ASSERT_FALSE(HasFatalFailure());
  if (cas.ApresReponse) {
    const std::size_t depuis = Gestionnaire->Evenements().size();
    Demande = Horloge::now();
    Gestionnaire->LanceDeconnexion(EFacon::Kde, EInteraction::Toute, 60s);
    EXPECT_TRUE(AccepteLaDeconnexion(cas.Programme, depuis).Valeur);
  }
  Gestionnaire->Disparait();
  const Horloge::time_point disparition = Horloge::now();
  std::this_thread::sleep_for(3s);
  const bool enCours = Programme->EnCours();
  ASSERT_TRUE(enCours) << "the program ended with the manager, exit code " << Programme->Code();
  EXPECT_FALSE(QuestionVisible(cas.Programme)) << "a question with no manager";
  if (cas.Programme == EProgramme::FeuilleDeNotes) {
    const std::optional<Horloge::duration> repris = RapportesDeNouveau(disparition);
    EXPECT_TRUE(repris) << "no report taken after the manager went away";
    if (repris) std::printf("a report taken %.1f ms after the manager went away\n", Millisecondes(*repris));
  }
  FichierIntact(cas.Programme);
  FermerDemandeEncore(cas.Programme);
}

INSTANTIATE_TEST_SUITE_P(, GestionnaireDisparu,
                         ::testing::Values(TCasDisparition{"Editeur", EProgramme::Editeur, false},
                                           TCasDisparition{"EditeurApresNon", EProgramme::Editeur, true},
                                           TCasDisparition{"Joueur", EProgramme::Joueur, false},
                                           TCasDisparition{"JoueurApresOK", EProgramme::Joueur, true},
                                           TCasDisparition{"FeuilleDeNotesApresOK", EProgramme::FeuilleDeNotes, true}),
                         [](const auto& info) { return std::string(info.param.Nom); });

// ---------------------------------------------------------------------------------------------
// The properties the client sets, as Qt's session management set them: the program as it was
// started, the user, the restart command naming the session, the restart style; and the clone
// command, the command line as it was started. All of them before the answer to the save, when
// the manager saves the session.

struct TCasProprietes {
  const char* Nom;
  EProgramme Programme;
  bool NomNu;  // started by its bare name, found on PATH
};
void PrintTo(const TCasProprietes& cas, std::ostream* sortie) { *sortie << cas.Nom; }

class ProprietesDuClient : public Bureau, public ::testing::WithParamInterface<TCasProprietes> {};

TEST_P(ProprietesDuClient, CommeQtLesFixe) {
  const TCasProprietes& cas = GetParam();
  // What the client has set at the instant it answers the save: what a manager saving the
  // session then records.
  std::map<std::string, TPropriete> proprietes;
  bool repondu = false;
  Gestionnaire->AuMoment = [&](const TEvenement& e) {
    if (e.Genre == EGenre::FinSauvegarde && !repondu) {
      proprietes = Gestionnaire->Proprietes(e.Client);
      repondu = true;
    }
  };
  std::string programme;
  std::vector<std::string> commande;  // as the program was started
  switch (cas.Programme) {
    case EProgramme::Editeur:
      LanceEditeur();
      programme = KOREDIT;
      commande = {programme, Fichier};
      break;
    case EProgramme::Joueur:
      LanceJoueur();
      programme = ORVALINE;
      commande = {programme, Chemin("Capitales.xkqq")};
      break;
    case EProgramme::FeuilleDeNotes:
      programme = KORSERVER;
      if (cas.NomNu) {
        const std::filesystem::path chemin(programme);
        programme = chemin.filename().string();
        const char* path = std::getenv("PATH");
        Lance("env", {"PATH=" + chemin.parent_path().string() + ":" + (path ? path : ""), programme},
              "Orvaline : Feuille de Notes");
      } else {
        LanceFeuilleDeNotes();
      }
      commande = {programme};
      break;
  }
  ASSERT_FALSE(HasFatalFailure());
  const std::size_t depuis = Gestionnaire->Evenements().size();
  Demande = Horloge::now();
  Gestionnaire->PointDeControle(EInteraction::Aucune);
  const TEvenement reponse = FinSauvegarde(depuis);
  ASSERT_EQ(reponse.Client, 1);

  std::set<std::string> noms;
  for (const auto& [nom, propriete] : proprietes) {
    noms.insert(nom);
    std::printf("%s (%s):", nom.c_str(), propriete.Type.c_str());
    for (const std::string& v : propriete.Valeurs) {
      std::string texte = v;
      if (propriete.Type == "CARD8") {
        texte.clear();
        for (const unsigned char octet : v) texte += (texte.empty() ? "" : " ") + std::to_string(octet);
      }
      std::printf(" [%s]", texte.c_str());
    }
    std::printf("\n");
  }
  // Qt's, and the clone command that a manager requires (Qt set none); no discard command.
  EXPECT_EQ(noms, (std::set<std::string>{NomProgramme, NomUtilisateur, NomRelance, NomClone, NomStyleRelance}));

  const auto valeurs = [&](const std::string& nom, const std::string& type) {
    const auto p = proprietes.find(nom);
    if (p == proprietes.end()) return std::vector<std::string>{};
    EXPECT_EQ(p->second.Type, type) << nom;
    return p->second.Valeurs;
  };
  EXPECT_EQ(valeurs(NomProgramme, "ARRAY8"), std::vector<std::string>{programme});
  const passwd* utilisateur = ::getpwuid(::geteuid());
  ASSERT_NE(utilisateur, nullptr);
  EXPECT_EQ(valeurs(NomUtilisateur, "ARRAY8"), std::vector<std::string>{utilisateur->pw_name});
  const std::vector<std::string> relance = valeurs(NomRelance, "LISTofARRAY8");
  ASSERT_EQ(relance.size(), 3u);
  EXPECT_EQ(relance[0], programme);
  EXPECT_EQ(relance[1], "-session");
  // The client ID the manager gave, then the save's own key.
  const std::string id = Gestionnaire->Identifiant(1);
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(relance[2].starts_with(id + "_") &&
              std::regex_match(relance[2].substr(id.size() + 1), std::regex("[0-9]+_[0-9]+")))
      << relance[2];
  // A copy of the program is started as this one was.
  EXPECT_EQ(valeurs(NomClone, "LISTofARRAY8"), commande);
  // SmRestartIfRunning: Qt sends it as an int's bytes, zero read either way.
  const std::vector<std::string> style = valeurs(NomStyleRelance, "CARD8");
  ASSERT_EQ(style.size(), 1u);
  EXPECT_FALSE(style[0].empty());
  EXPECT_EQ(style[0].find_first_not_of('\0'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(, ProprietesDuClient,
                         ::testing::Values(TCasProprietes{"Editeur", EProgramme::Editeur, false},
                                           TCasProprietes{"Joueur", EProgramme::Joueur, false},
                                           TCasProprietes{"FeuilleDeNotes", EProgramme::FeuilleDeNotes, false},
                                           TCasProprietes{"FeuilleDeNotesParSonNom", EProgramme::FeuilleDeNotes, true}),
                         [](const auto& info) { return std::string(info.param.Nom); });
