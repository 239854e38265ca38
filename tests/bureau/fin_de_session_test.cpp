// The logout's rules, without a window or a session manager: what the program answers to each
// request to save, whether it asks its question, and what the manager's next message does to the
// answer.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/bureau/FinDeSession.h"

namespace {

// The manager's side: what the program sent, in order.
class TGestionnaire : public IGestionnaireSession {
 public:
  void DemandeInteraction() override { Envois.push_back("InteractRequest"); }
  void FinInteraction(bool annule) override { Envois.push_back(annule ? "InteractDone(cancel)" : "InteractDone"); }
  void FinSauvegarde(bool succes) override { Envois.push_back(succes ? "SaveYourselfDone" : "SaveYourselfDone(failure)"); }
  std::vector<std::string> Envois;
};

// The program's boxes: a question's box is up from QuestionPosee until it is answered, or until
// it is withdrawn, which answers it Annuler.
class TBoites : public IBoitesDeQuestion {
 public:
  void QuestionPosee() override {
    Posee = true;
    Retiree = false;
  }
  void QuestionRetiree() override {
    EXPECT_TRUE(Posee) << "withdrawn before it was asked";
    Retiree = true;
    ++Retraits;
  }
  void QuestionFinie() override {
    EXPECT_TRUE(Posee) << "over before it was asked";
    Posee = false;
    ++Finies;
  }
  bool Posee = false, Retiree = false;
  int Retraits = 0, Finies = 0;
};

// A window with or without unsaved work; its question runs what the test puts under it (the
// manager's messages that come while the box is up) and gives the test's answer, or Annuler when
// the box was withdrawn meanwhile.
class TFenetre : public IFinDeSession {
 public:
  explicit TFenetre(const TBoites& boites) : Boites(boites) {}
  bool TravailNonSauve() override { return NonSauve; }
  bool QuestionFinDeSession() override {
    ++Questions;
    EXPECT_TRUE(Boites.Posee) << "asked before the question began";
    EXPECT_FALSE(Boites.Retiree) << "asked once the question was withdrawn";
    if (SousLaQuestion) SousLaQuestion();
    return Reponse && !Boites.Retiree;
  }
  void FinDeSessionCommencee() override { ++Commencees; }
  void FinDeSessionAbandonnee() override { ++Abandonnees; }

  const TBoites& Boites;
  bool NonSauve = false;
  bool Reponse = true;
  std::function<void()> SousLaQuestion;
  int Questions = 0, Commencees = 0, Abandonnees = 0;
};

class Regles : public ::testing::Test {
 protected:
  void SetUp() override {
    R.Relie(&G, [this] { ++Quittes; });
    R.RelieBoites(&B);
    R.Inscrit(F);
  }
  // A request to save, the leave to ask granted when asked for.
  void Demande(bool arret, EInteractionPermise interaction) {
    R.DemandeSauvegarde(arret, interaction);
    if (!G.Envois.empty() && G.Envois.back() == "InteractRequest") R.InteractionAccordee();
  }
  std::vector<std::string> Envois() {
    std::vector<std::string> envois;
    envois.swap(G.Envois);
    return envois;
  }

  TGestionnaire G;
  TBoites B;
  TFenetre F{B};
  TReglesFinDeSession R;
  int Quittes = 0;
};

using V = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// logout or checkpoint × interaction allowed × unsaved work × the manager's next message

enum class ESuite { Die, SaveCompleteEnReponse, SaveCompleteApresTous, SecondeDemande, ShutdownCancelled, Perdue };

struct TCas {
  bool Arret;
  EInteractionPermise Interaction;
  bool NonSauve;
  ESuite Suite;
};

std::string Nom(const TCas& c) {
  static const char* const interactions[] = {"Aucune", "Erreurs", "Toute"};
  static const char* const suites[] = {"Die", "SaveCompleteEnReponse", "SaveCompleteApresTous", "SecondeDemande",
                                       "ShutdownCancelled", "Perdue"};
  return std::string(c.Arret ? "Deconnexion" : "Point") + "_" + interactions[static_cast<int>(c.Interaction)] + "_" +
         (c.NonSauve ? "NonSauve" : "Sauve") + "_" + suites[static_cast<int>(c.Suite)];
}

class Table : public Regles, public ::testing::WithParamInterface<TCas> {};

TEST_P(Table, ReponseEtSuite) {
  const TCas c = GetParam();
  F.NonSauve = c.NonSauve;
  Demande(c.Arret, c.Interaction);

  // Only a logout that allows any question asks one, and only about unsaved work; every
  // request is answered with success (the question here answered OK).
  const bool demandee = c.Arret && c.Interaction == EInteractionPermise::Toute && c.NonSauve;
  EXPECT_EQ(F.Questions, demandee ? 1 : 0);
  EXPECT_EQ(B.Finies, demandee ? 1 : 0);
  EXPECT_EQ(Envois(), (demandee ? V{"InteractRequest", "InteractDone", "SaveYourselfDone"} : V{"SaveYourselfDone"}));
  // A logout stops what must not go on during it; a checkpoint stops nothing.
  EXPECT_EQ(F.Commencees, c.Arret ? 1 : 0);

  switch (c.Suite) {
    case ESuite::Die: R.Die(); break;
    case ESuite::SaveCompleteEnReponse: R.SauvegardeTerminee(true); break;
    case ESuite::SaveCompleteApresTous: R.SauvegardeTerminee(false); break;
    case ESuite::SecondeDemande: Demande(true, EInteractionPermise::Aucune); break;
    case ESuite::ShutdownCancelled: R.ArretAnnule(); break;
    case ESuite::Perdue: R.ConnexionPerdue(); break;
  }
  // Die ends the program, whatever came before.
  EXPECT_EQ(Quittes, c.Suite == ESuite::Die ? 1 : 0);
  // A logout's answer holds until it is called off: ShutdownCancelled, a round of saves that
  // ends without a Die, or the manager gone. A checkpoint has nothing to take up again.
  const bool abandon = c.Suite == ESuite::ShutdownCancelled || c.Suite == ESuite::SaveCompleteApresTous ||
                       c.Suite == ESuite::Perdue;
  EXPECT_EQ(F.Abandonnees, c.Arret && abandon ? 1 : 0);
  // A further request of the same logout is answered at once, asking nothing again; after a
  // checkpoint, it is a logout of its own.
  if (c.Suite == ESuite::SecondeDemande) {
    EXPECT_EQ(Envois(), (V{"SaveYourselfDone"}));
    EXPECT_EQ(F.Questions, demandee ? 1 : 0);
    EXPECT_EQ(F.Commencees, 1);
  } else {
    EXPECT_EQ(Envois(), V{});
  }
}

std::vector<TCas> TousLesCas() {
  std::vector<TCas> cas;
  for (bool arret : {true, false})
    for (auto interaction : {EInteractionPermise::Aucune, EInteractionPermise::Erreurs, EInteractionPermise::Toute})
      for (bool nonSauve : {true, false})
        for (auto suite : {ESuite::Die, ESuite::SaveCompleteEnReponse, ESuite::SaveCompleteApresTous,
                           ESuite::SecondeDemande, ESuite::ShutdownCancelled, ESuite::Perdue})
          cas.push_back({arret, interaction, nonSauve, suite});
  return cas;
}

INSTANTIATE_TEST_SUITE_P(Cas, Table, ::testing::ValuesIn(TousLesCas()),
                         [](const ::testing::TestParamInfo<TCas>& info) { return Nom(info.param); });

// ---------------------------------------------------------------------------------------------
// Annuler, and what comes while the question is up

TEST_F(Regles, AnnulerArreteLaDeconnexionEtLeProgrammeReprendAussitot) {
  F.NonSauve = true;
  F.Reponse = false;
  Demande(true, EInteractionPermise::Toute);
  EXPECT_EQ(Envois(), (V{"InteractRequest", "InteractDone(cancel)", "SaveYourselfDone(failure)"}));
  EXPECT_EQ(F.Abandonnees, 1);
  // The manager then tells everybody: nothing more to do.
  R.ArretAnnule();
  EXPECT_EQ(F.Abandonnees, 1);
  // The next logout asks again.
  Demande(true, EInteractionPermise::Toute);
  EXPECT_EQ(F.Questions, 2);
  EXPECT_EQ(F.Commencees, 2);
}

struct TCasSousQuestion {
  const char* Nom;
  std::function<void(TReglesFinDeSession&)> Message;
  bool Reponse;
  V EnvoisSousQuestion;  // what goes to the manager while the box is up
  V EnvoisApres;         // and once it is answered
  int Abandonnees;
  int Quittes;
  bool Retiree;  // the box closes by itself
};

class SousQuestion : public Regles, public ::testing::WithParamInterface<TCasSousQuestion> {};

TEST_P(SousQuestion, LaReponseCompteOuNon) {
  const TCasSousQuestion& c = GetParam();
  F.NonSauve = true;
  F.Reponse = c.Reponse;
  V sousQuestion;
  F.SousLaQuestion = [&] {
    Envois();
    c.Message(R);
    sousQuestion = Envois();
    EXPECT_EQ(F.Abandonnees, 0) << "nothing is taken up while the box is up";
    EXPECT_EQ(Quittes, 0) << "nor closed";
  };
  Demande(true, EInteractionPermise::Toute);
  EXPECT_EQ(sousQuestion, c.EnvoisSousQuestion);
  EXPECT_EQ(Envois(), c.EnvoisApres);
  EXPECT_EQ(F.Abandonnees, c.Abandonnees);
  EXPECT_EQ(Quittes, c.Quittes);
  EXPECT_EQ(B.Retraits, c.Retiree ? 1 : 0);
  // Over once the box is closed, whatever came under it.
  EXPECT_EQ(B.Finies, 1);
  EXPECT_FALSE(B.Posee);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, SousQuestion,
    ::testing::Values(
        // Called off under the box: the manager hears at once, the box closes by itself, and the
        // program goes on; the manager hears nothing more.
        TCasSousQuestion{"AnnuleeOK", [](auto& r) { r.ArretAnnule(); }, true, {"SaveYourselfDone(failure)"}, {}, 1, 0,
                         true},
        TCasSousQuestion{"AnnuleeAnnuler", [](auto& r) { r.ArretAnnule(); }, false, {"SaveYourselfDone(failure)"}, {},
                         1, 0, true},
        // The manager gone under the box: nobody to answer, the box closes, the program goes on.
        TCasSousQuestion{"PerdueOK", [](auto& r) { r.ConnexionPerdue(); }, true, {}, {}, 1, 0, true},
        // Die under the box: the program closes once it is answered, with that answer.
        TCasSousQuestion{"DieOK", [](auto& r) { r.Die(); }, true, {}, {}, 0, 1, false},
        // SaveComplete, or a second request, under the box change nothing.
        TCasSousQuestion{"SaveComplete", [](auto& r) { r.SauvegardeTerminee(false); }, true, {},
                         {"InteractDone", "SaveYourselfDone"}, 0, 0, false},
        TCasSousQuestion{"SecondeDemande", [](auto& r) { r.DemandeSauvegarde(true, EInteractionPermise::Aucune); },
                         true, {}, {"InteractDone", "SaveYourselfDone"}, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.Nom); });

TEST_F(Regles, AnnuleeAvantLAccordRienNEstDemande) {
  F.NonSauve = true;
  R.DemandeSauvegarde(true, EInteractionPermise::Toute);
  EXPECT_EQ(Envois(), (V{"InteractRequest"}));
  R.ArretAnnule();
  EXPECT_EQ(Envois(), (V{"SaveYourselfDone(failure)"}));
  EXPECT_EQ(F.Abandonnees, 1);
  // A leave that still comes is no longer wanted.
  R.InteractionAccordee();
  EXPECT_EQ(F.Questions, 0);
  EXPECT_EQ(Envois(), V{});
  EXPECT_EQ(B.Retraits, 0) << "no question was up";
}

TEST_F(Regles, SansGestionnaireRienNEstEnvoye) {
  R.ConnexionPerdue();
  F.NonSauve = true;
  R.DemandeSauvegarde(true, EInteractionPermise::Toute);
  EXPECT_EQ(Envois(), V{});
  EXPECT_EQ(F.Questions, 0);
}

TEST_F(Regles, ChaqueFenetreInscriteEstDemandeeJusquAuPremierAnnuler) {
  TFenetre seconde{B}, troisieme{B};
  seconde.NonSauve = troisieme.NonSauve = true;
  F.NonSauve = false;
  seconde.Reponse = false;
  R.Inscrit(seconde);
  R.Inscrit(troisieme);
  Demande(true, EInteractionPermise::Toute);
  EXPECT_EQ(F.Questions, 0) << "nothing unsaved";
  EXPECT_EQ(seconde.Questions, 1);
  EXPECT_EQ(troisieme.Questions, 0) << "the logout was already stopped";
  EXPECT_EQ(Envois(), (V{"InteractRequest", "InteractDone(cancel)", "SaveYourselfDone(failure)"}));
  R.Retire(seconde);
  R.Retire(troisieme);
}

}  // namespace
