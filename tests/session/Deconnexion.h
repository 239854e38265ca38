#pragma once
// What the logout tests share: the programs on the test's own X server and session manager, the
// manager's requests, the boxes answered by keys as a user answers them, and players reporting
// to the score sheet.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>

#include "../Outils.h"
#include "../scoresheet/ReseauTest.h"
#include "Bureau.h"
#include "GestionnaireSession.h"
#include "Joueurs.h"
#include "platform/ProtocoleResultats.h"

namespace test_session {

using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;


class Deconnexion : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    Gestionnaire = std::make_unique<TGestionnaireSession>();
    ASSERT_FALSE(Gestionnaire->Adresse().empty()) << Gestionnaire->Erreur();
    ASSERT_FALSE(X.Affichage().empty()) << "Xvfb";
  }
  void TearDown() override {
    Autre.reset();
    Programme.reset();
    Gestionnaire.reset();
    DossierTemporaire::TearDown();
  }

  // Starts the program on the test's display and session, with settings of its own, and waits
  // until it has registered with the manager and shows the window of that title.
  void Lance(const std::string& programme, const std::vector<std::string>& arguments, const std::string& titre) {
    Programme = LancePrograme(programme, arguments, titre, Fenetre);
  }
  std::unique_ptr<TProcessus> LancePrograme(const std::string& programme, const std::vector<std::string>& arguments,
                                            const std::string& titre, std::string& fenetre) {
    const std::size_t clients = Gestionnaire->Evenements().size();
    auto processus = LanceLogiciel(
        programme, arguments, {{"DISPLAY", X.Affichage()}, {"SESSION_MANAGER", Gestionnaire->Adresse()}}, Dossier,
        Reglages());
    EXPECT_TRUE(processus->Lance());
    EXPECT_TRUE(Gestionnaire->Attends(EGenre::Client, clients, 20s));
    fenetre = AttendsFenetre(X.Affichage(), titre).value_or("");
    EXPECT_FALSE(fenetre.empty()) << titre;
    return processus;
  }

  // The manager asks for a save before a shutdown; returns where its answers start.
  std::size_t Deconnecte(EInteraction interaction = EInteraction::Toute, int client = 0) {
    const std::size_t depuis = Gestionnaire->Evenements().size();
    Demande = Horloge::now();
    Gestionnaire->DemandeSauvegarde(true, interaction, client);
    return depuis;
  }

  // Answers OK to every box of that caption until the program answers the manager: the score
  // sheet asks again about results that came while its first box was up.
  TEvenement ConfirmeJusquALaReponse(std::size_t depuis, const std::string& titre) {
    for (int essai = 0; essai < 20; ++essai) {
      if (const auto i = Gestionnaire->Attends(EGenre::FinSauvegarde, depuis, 300ms))
        return Gestionnaire->Evenements()[*i];
      if (const auto boite = AttendsFenetre(X.Affichage(), titre, 2s)) Touches(X.Affichage(), *boite, {"Return"});
    }
    ADD_FAILURE() << "no SaveYourselfDone";
    return {EGenre::FinSauvegarde, 0, false, Horloge::now()};
  }

  // The box of that caption, once it shows, answered by those keys.
  void Repond(const std::string& titre, const std::vector<std::string>& touches) {
    const std::optional<std::string> boite = AttendsFenetre(X.Affichage(), titre);
    ASSERT_TRUE(boite) << titre;
    ASSERT_TRUE(Touches(X.Affichage(), *boite, touches));
  }

  // The window's close asked as a window manager asks it, its question of that caption up, then a
  // logout whose own question comes over it, answered by those keys: the close's box, and where
  // the manager's answers start.
  struct TSousLaFermeture {
    std::string Fermeture;
    std::size_t Depuis = 0;
  };
  TSousLaFermeture DeconnecteSousLaQuestionDeFermeture(const std::string& titre,
                                                       const std::vector<std::string>& reponse) {
    TSousLaFermeture sous;
    [&] {
      ASSERT_TRUE(FermeFenetre(X.Affichage(), Fenetre));
      const std::optional<std::string> fermeture = AttendsFenetre(X.Affichage(), titre);
      ASSERT_TRUE(fermeture);
      sous.Fermeture = *fermeture;
      sous.Depuis = Deconnecte();
      const std::optional<std::string> deconnexion = AttendsAutreFenetre(X.Affichage(), titre, {*fermeture});
      ASSERT_TRUE(deconnexion) << "no question for the logout";
      ASSERT_TRUE(Touches(X.Affichage(), *deconnexion, reponse));
    }();
    return sous;
  }

  // The program's answer to the save: the event, which must come.
  TEvenement FinSauvegarde(std::size_t depuis) {
    const std::optional<std::size_t> i = Gestionnaire->Attends(EGenre::FinSauvegarde, depuis, 20s);
    EXPECT_TRUE(i) << "no SaveYourselfDone";
    if (!i) return TEvenement{EGenre::FinSauvegarde, 0, false, Horloge::now()};
    const TEvenement e = Gestionnaire->Evenements()[*i];
    std::printf("client %d answered the save after %.1f ms (%s, interaction %s)\n", e.Client,
                std::chrono::duration<double, std::milli>(e.Instant - Demande).count(), e.Valeur ? "success" : "failure",
                AInteragi(depuis) ? "asked" : "not asked");
    return e;
  }
  bool AInteragi(std::size_t depuis) {
    return Gestionnaire->Attends(EGenre::Interaction, depuis, 0ms).has_value();
  }
  // InteractDone with the shutdown cancelled, the manager then telling everybody.
  bool AAnnule(std::size_t depuis) {
    const std::optional<std::size_t> i = Gestionnaire->Attends(EGenre::FinInteraction, depuis, 20s);
    return i && Gestionnaire->Evenements()[*i].Valeur && Gestionnaire->Attends(EGenre::Annulation, *i, 1s);
  }

  // The manager's Die; true when the program then ends by itself, with no box left to answer.
  bool MeurtSeul() {
    Gestionnaire->Die();
    return Programme->Attends(10s) && Programme->Code() == 0;
  }

  std::string Reglages() const { return Chemin("reglages.ini"); }

  // The three programs as the cases start them: the editor on a copy of a sample file (Fichier,
  // whose bytes were Origine), the player on a quiz with a game under way, the score sheet.
  void LanceEditeur() {
    Fichier = Chemin("Classe.xkqr");
    std::filesystem::copy_file(ORVALINE_SOURCE_DIR "/samples/Repertoire.xkqr", Fichier);
    Origine = LitOctets(Fichier);
    Lance(KOREDIT, {Fichier}, "KorEdit - " + Fichier);
  }
  // temps: the seconds per question, else the sample's.
  void LanceJoueur(std::optional<int> temps = std::nullopt) {
    const std::string quiz = Chemin("Capitales.xkqq");
    ASSERT_TRUE(CopieQuestionnaire(quiz, temps));
    Lance(ORVALINE, {quiz}, "Orvaline - Capitales.xkqq");
    // "Commencer": the first question, a game under way.
    ASSERT_TRUE(AttendsTraitement(X.Affichage(), Fenetre));
    ASSERT_TRUE(Touches(X.Affichage(), Fenetre, {"Return"}));
    ASSERT_TRUE(AttendsTraitement(X.Affichage(), Fenetre));
  }
  void LanceFeuilleDeNotes() { Lance(KORSERVER, {}, "Orvaline : Feuille de Notes"); }
  // A result the score sheet holds and has not saved.
  void ResultatNonEnregistre() {
    const Horloge::time_point fin = Horloge::now() + 20s;
    while (!Rapporte("premier") && Horloge::now() < fin) std::this_thread::sleep_for(100ms);
  }

  // Types into the shown card's body in that editor window, where a click puts the cursor; by
  // default a word into the editor of the case.
  void Modifie() { Modifie(Fenetre, {"z", "o", "r", "g", "l", "u", "b"}); }
  void Modifie(const std::string& fenetre, const std::vector<std::string>& touches) {
    ASSERT_TRUE(Xdotool(X.Affichage(), {"mousemove", "--window", fenetre, "300", "200", "click", "1"}));
    std::vector<std::string> frappe{"space"};
    frappe.insert(frappe.end(), touches.begin(), touches.end());
    ASSERT_TRUE(Touches(X.Affichage(), fenetre, frappe));
    // The keys reach the program on its X connection, the manager's word on another: they are
    // handled first.
    ASSERT_TRUE(AttendsTraitement(X.Affichage(), fenetre));
  }

  TServeurX X;
  std::unique_ptr<TGestionnaireSession> Gestionnaire;
  std::unique_ptr<TProcessus> Programme;
  std::string Fenetre;
  std::unique_ptr<TProcessus> Autre;  // a second program, when the case has one
  std::string AutreFenetre;
  Horloge::time_point Demande;  // the last request to save
  std::string Fichier;          // the editor's file
  std::string Origine;
};

}  // namespace test_session
