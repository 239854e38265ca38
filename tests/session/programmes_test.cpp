// The desktop's logout, as a teacher and a pupil meet it: the programs themselves, each on an X
// server of the test's own, under a session manager of the test's own, their boxes answered by
// keys as a user answers them.

#include "Deconnexion.h"

using namespace test_session;

// ---------------------------------------------------------------------------------------------
// The editor

class DeconnexionEditeur : public Deconnexion {
 protected:
  void SetUp() override {
    Deconnexion::SetUp();
    if (!HasFatalFailure()) LanceEditeur();
  }
};

TEST_F(DeconnexionEditeur, AnnulerArreteLaDeconnexionEtGardeLaModification) {
  Modifie();
  const std::size_t depuis = Deconnecte();
  Repond("Avertissement", {"Escape"});
  EXPECT_TRUE(AAnnule(depuis));
  EXPECT_FALSE(FinSauvegarde(depuis).Valeur);
  EXPECT_EQ(LitOctets(Fichier), Origine);
  // The editor goes on with its change: the next logout asks again.
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(Programme->EnCours());
  const std::size_t encore = Deconnecte();
  Repond("Avertissement", {"Escape"});
  EXPECT_TRUE(AAnnule(encore));
}

TEST_F(DeconnexionEditeur, OuiEnregistreAvantDeRepondrePuisDieFermeSansQuestion) {
  // What the file holds at the instant the editor answers the manager.
  std::string auMoment;
  Gestionnaire->AuMoment = [&](const TEvenement& e) {
    if (e.Genre == EGenre::FinSauvegarde) auMoment = LitOctets(Fichier);
  };
  Modifie();
  const std::size_t depuis = Deconnecte();
  Repond("Avertissement", {"Return"});
  EXPECT_TRUE(FinSauvegarde(depuis).Valeur);
  EXPECT_NE(auMoment.find("zorglub"), std::string::npos);
  EXPECT_FALSE(Gestionnaire->Attends(EGenre::Annulation, depuis, 0ms));
  EXPECT_TRUE(MeurtSeul());
  // The close's settings: the file remembered as the last one closed.
  EXPECT_NE(LitOctets(Reglages()).find("Classe.xkqr"), std::string::npos);
}

TEST_F(DeconnexionEditeur, NonLaisseLeFichierPuisDieFermeSansQuestion) {
  Modifie();
  const std::size_t depuis = Deconnecte();
  Repond("Avertissement", {"alt+n"});
  EXPECT_TRUE(FinSauvegarde(depuis).Valeur);
  EXPECT_TRUE(MeurtSeul());
  EXPECT_EQ(LitOctets(Fichier), Origine);
  EXPECT_NE(LitOctets(Reglages()).find("Classe.xkqr"), std::string::npos);
}

// A logout while the editor's own close question is up: the logout's question comes over it and
// is answered Non. Die then closes the close's box as Annuler: the editor ends as answered, the
// file as it was, its settings written with the file remembered.
TEST_F(DeconnexionEditeur, SousLaQuestionDeFermetureDieFermeCommeRepondu) {
  Modifie();
  const TSousLaFermeture sous = DeconnecteSousLaQuestionDeFermeture("Avertissement", {"alt+n"});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(FinSauvegarde(sous.Depuis).Valeur);
  EXPECT_TRUE(MeurtSeul());
  EXPECT_EQ(LitOctets(Fichier), Origine);
  EXPECT_NE(LitOctets(Reglages()).find("Classe.xkqr"), std::string::npos);
}

// Non, then what a user does while the logout waits for its end: another card, a search, the
// search dialog left with Escape. The file is as it was at the answer: Die closes it unasked.
// Something typed since makes the close ask.
class DeconnexionEditeurApresNon : public DeconnexionEditeur, public ::testing::WithParamInterface<bool> {};

TEST_P(DeconnexionEditeurApresNon, LaFermetureNeDemandeQueSiLeFichierAChange) {
  const bool tape = GetParam();
  Modifie();
  const std::size_t depuis = Deconnecte();
  Repond("Avertissement", {"alt+n"});
  EXPECT_TRUE(FinSauvegarde(depuis).Valeur);
  // F8: the next card. Ctrl+F: "Zola" found, five cards on; then the dialog left.
  ASSERT_TRUE(Touches(X.Affichage(), Fenetre, {"F8", "ctrl+f"}));
  Repond("Chercher", {"Z", "o", "l", "a", "Return"});
  ASSERT_TRUE(Touches(X.Affichage(), Fenetre, {"ctrl+f"}));
  Repond("Chercher", {"Escape"});
  for (int essai = 0; essai < 200 && AttendsFenetre(X.Affichage(), "Chercher", 0ms); ++essai)
    std::this_thread::sleep_for(100ms);
  ASSERT_FALSE(AttendsFenetre(X.Affichage(), "Chercher", 0ms));
  if (tape) Modifie(Fenetre, {"x"});
  Gestionnaire->Die();
  if (tape) Repond("Avertissement", {"alt+n"});
  const bool fini = Programme->Attends(10s);
  EXPECT_TRUE(fini) << (AttendsFenetre(X.Affichage(), "Avertissement", 0ms) ? "the close asked again"
                                                                             : "still running");
  EXPECT_EQ(Programme->Code(), 0);
  EXPECT_EQ(LitOctets(Fichier), Origine);
  EXPECT_NE(LitOctets(Reglages()).find("Classe.xkqr"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cas, DeconnexionEditeurApresNon, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "ChangementTape" : "RienChange"); });

TEST_F(DeconnexionEditeur, RienANeDemandeRien) {
  const std::size_t depuis = Deconnecte();
  EXPECT_TRUE(FinSauvegarde(depuis).Valeur);
  EXPECT_FALSE(AInteragi(depuis));
  EXPECT_TRUE(MeurtSeul());
}

TEST_F(DeconnexionEditeur, SansInteractionPermiseRienNeChange) {
  Modifie();
  const std::size_t depuis = Deconnecte(EInteraction::Aucune);
  EXPECT_TRUE(FinSauvegarde(depuis).Valeur);
  EXPECT_FALSE(AInteragi(depuis));
  EXPECT_EQ(LitOctets(Fichier), Origine);
  // The close's question comes after Die, as before.
  Gestionnaire->Die();
  Repond("Avertissement", {"alt+n"});
  EXPECT_TRUE(Programme->Attends(10s));
  EXPECT_EQ(LitOctets(Fichier), Origine);
}

// ---------------------------------------------------------------------------------------------
// The quiz player

class DeconnexionJoueur : public Deconnexion {
 protected:
  void SetUp() override {
    Deconnexion::SetUp();
    if (!HasFatalFailure()) LanceJoueur();
  }
};

TEST_F(DeconnexionJoueur, AnnulerArreteLaDeconnexionLaPartieContinue) {
  const std::size_t depuis = Deconnecte();
  Repond("Confirmation", {"Escape"});
  EXPECT_TRUE(AAnnule(depuis));
  EXPECT_FALSE(FinSauvegarde(depuis).Valeur);
  // Still a game under way: the next logout asks again, and its OK is carried out at Die.
  const std::size_t encore = Deconnecte();
  Repond("Confirmation", {"Return"});
  EXPECT_TRUE(FinSauvegarde(encore).Valeur);
  EXPECT_TRUE(MeurtSeul());
  const std::string reglages = LitOctets(Reglages());
  EXPECT_NE(reglages.find("Capitales.xkqq"), std::string::npos) << reglages;
}

// A logout while the player's own close question is up ("Abandonner la partie en cours ?", the
// window closed as a window manager closes it): the logout's question comes over it and is
// answered OK. Die then closes the close's box as Annuler: the player ends as answered, its
// settings written.
TEST_F(DeconnexionJoueur, SousLaQuestionDeFermetureDieFermeCommeRepondu) {
  const TSousLaFermeture sous = DeconnecteSousLaQuestionDeFermeture("Confirmation", {"Return"});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(FinSauvegarde(sous.Depuis).Valeur);
  EXPECT_TRUE(MeurtSeul()) << Programme->Fin();
  const std::string reglages = LitOctets(Reglages());
  EXPECT_NE(reglages.find("Capitales.xkqq"), std::string::npos) << reglages;
}

// ---------------------------------------------------------------------------------------------
// The score sheet, which holds the results port for its whole life

class DeconnexionFeuilleDeNotes : public Deconnexion {
 protected:
  void SetUp() override {
    Deconnexion::SetUp();
    if (HasFatalFailure()) return;
    LanceFeuilleDeNotes();
    ResultatNonEnregistre();
  }
  // A logout that the score sheet (the manager's client 1) answers with OK: its answer.
  TEvenement OK(int client = 0) {
    const TEvenement reponse = ConfirmeJusquALaReponse(Deconnecte(EInteraction::Toute, client), "Confirmation");
    EXPECT_TRUE(reponse.Valeur);
    return reponse;
  }
  // A whole logout with the editor beside it (the manager's client 2), holding a change not
  // saved: the score sheet is asked first and answers OK, then the editor is asked. Returns the
  // score sheet's answer; Editeur is where the editor's answers start.
  TEvenement OKPuisQuestionDeLEditeur() {
    const std::string fichier = Chemin("Classe.xkqr");
    std::filesystem::copy_file(ORVALINE_SOURCE_DIR "/samples/Repertoire.xkqr", fichier);
    Autre = LancePrograme(KOREDIT, {fichier}, "KorEdit - " + fichier, AutreFenetre);
    Modifie(AutreFenetre, {"z"});
    const TEvenement reponse = OK(1);
    Editeur = Deconnecte(EInteraction::Toute, 2);
    EXPECT_TRUE(AttendsFenetre(X.Affichage(), "Avertissement"));
    return reponse;
  }
  std::size_t Editeur = 0;
};

TEST_F(DeconnexionFeuilleDeNotes, AnnulerArreteLaDeconnexionEtLesRapportsContinuent) {
  const std::size_t depuis = Deconnecte();
  Repond("Confirmation", {"Escape"});
  EXPECT_TRUE(AAnnule(depuis));
  EXPECT_TRUE(Rapporte("apres"));
}

TEST_F(DeconnexionFeuilleDeNotes, RienAccuseEntreOKEtDiePuisFermeSansQuestion) {
  TJoueurs joueurs;
  const TEvenement reponse = OK();
  std::this_thread::sleep_for(1500ms);
  const Horloge::time_point die = Horloge::now();
  EXPECT_TRUE(MeurtSeul());
  EXPECT_EQ(joueurs.RecusEntre(reponse.Instant, die), 0);
}

TEST_F(DeconnexionFeuilleDeNotes, SansDieReprendLesRapportsSurSonPort) {
  TJoueurs joueurs;
  const TEvenement reponse = OK();
  std::this_thread::sleep_for(1500ms);
  // Another program stops the logout: no Die comes.
  const Horloge::time_point annulation = Horloge::now();
  Gestionnaire->AnnuleArret();
  const std::optional<Horloge::time_point> repris = joueurs.PremierApres(annulation);
  EXPECT_EQ(joueurs.RecusEntre(reponse.Instant, annulation), 0);
  ASSERT_TRUE(repris) << "no report taken after the logout was called off";
  EXPECT_LT(*repris - annulation, 10s);
  std::printf("reports taken again %lld ms after the logout was called off\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(*repris - annulation).count()));
}

// A whole logout of two programs: the score sheet answers OK first, then the editor's question.
TEST_F(DeconnexionFeuilleDeNotes, LEditeurArreteLaDeconnexionLaFeuilleDeNotesReprend) {
  TJoueurs joueurs;
  const TEvenement reponse = OKPuisQuestionDeLEditeur();
  Repond("Avertissement", {"Escape"});
  EXPECT_TRUE(AAnnule(Editeur));
  // The instant the manager told every client that the logout is off.
  const std::optional<std::size_t> i = Gestionnaire->Attends(EGenre::Annulation, Editeur, 0ms);
  ASSERT_TRUE(i);
  const Horloge::time_point annulation = Gestionnaire->Evenements()[*i].Instant;
  const std::optional<Horloge::time_point> repris = joueurs.PremierApres(annulation);
  EXPECT_EQ(joueurs.RecusEntre(reponse.Instant, annulation), 0);
  ASSERT_TRUE(repris) << "no report taken after the editor stopped the logout";
  EXPECT_LT(*repris - annulation, 10s);
  EXPECT_TRUE(Autre->EnCours());
}

// The editor's question stays up longer than the score sheet could wait blindly: the score
// sheet, having answered OK, takes nothing meanwhile, and the logout then ends both.
TEST_F(DeconnexionFeuilleDeNotes, UneLongueQuestionAilleursRienNestAccuseAvantDie) {
  TJoueurs joueurs;
  const TEvenement reponse = OKPuisQuestionDeLEditeur();
  std::this_thread::sleep_for(12s);
  Repond("Avertissement", {"alt+n"});
  EXPECT_TRUE(FinSauvegarde(Editeur).Valeur);
  const Horloge::time_point die = Horloge::now();
  EXPECT_TRUE(MeurtSeul());
  EXPECT_TRUE(Autre->Attends(10s));
  EXPECT_EQ(joueurs.RecusEntre(reponse.Instant, die), 0);
}

// A logout while the score sheet's own close question is up: the logout's question comes over
// it. After the logout's OK, no report is acknowledged until the session ends or the logout is
// called off, whatever is answered to the box under it.
class DeconnexionSousLaQuestionDeFermeture : public DeconnexionFeuilleDeNotes,
                                             public ::testing::WithParamInterface<bool> {};

TEST_P(DeconnexionSousLaQuestionDeFermeture, LaReponseTientQuoiQuOnRepondeDessous) {
  const bool die = GetParam();
  TJoueurs joueurs;
  const TSousLaFermeture sous = DeconnecteSousLaQuestionDeFermeture("Confirmation", {"Return"});
  ASSERT_FALSE(HasFatalFailure());
  const std::size_t depuis = sous.Depuis;
  EXPECT_TRUE(FinSauvegarde(depuis).Valeur);
  // The close's question under it: Annuler keeps the window, and still no report is taken.
  ASSERT_TRUE(Touches(X.Affichage(), sous.Fermeture, {"Escape"}));
  std::this_thread::sleep_for(1500ms);
  const Horloge::time_point fin = Horloge::now();
  EXPECT_TRUE(Programme->EnCours());
  // Counted from the moment the score sheet had read the request (it then asked to interact): a
  // report on its way before may still be acknowledged.
  const std::optional<std::size_t> lu = Gestionnaire->Attends(EGenre::Interaction, depuis, 0ms);
  ASSERT_TRUE(lu);
  EXPECT_EQ(joueurs.EnvoyesPuisRecus(Gestionnaire->Evenements()[*lu].Instant, fin), 0);
  if (die) {
    EXPECT_TRUE(MeurtSeul());
    return;
  }
  Gestionnaire->AnnuleArret();
  EXPECT_TRUE(joueurs.PremierApres(fin)) << "no report taken after the logout was called off";
}

INSTANTIATE_TEST_SUITE_P(Cas, DeconnexionSousLaQuestionDeFermeture, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Die" : "ShutdownCancelled"); });
