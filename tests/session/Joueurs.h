#pragma once
// Players of the logout tests: reports sent to the score sheet on its port, as the quiz player
// sends them, one after the other for as long as a test wants.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../scoresheet/ReseauTest.h"
#include "platform/ProtocoleResultats.h"

namespace test_session {

using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

// One report as a player sends it; true when the score sheet acknowledged it.
inline bool Rapporte(const std::string& candidat) {
  test_reseau::TPair pair(PortFeuilleNotes);
  if (!pair.Connecte || !pair.LitLigne(2000)) return false;
  if (!pair.Envoie(std::string(MotSendData) + "\tposte\t" + candidat + "\tquiz.xkqq\t5\t10\r\n")) return false;
  const std::optional<std::string> reponse = pair.LitLigne(2000);
  return reponse && *reponse == "200 Well received";
}

// Players reporting one after the other, 20 ms apart, for as long as it lives: when each report
// acknowledged was sent, and when its acknowledgement came.
class TJoueurs {
 public:
  TJoueurs()
      : FFil([this] {
          for (int i = 0; !FFin; ++i) {
            const Horloge::time_point envoi = Horloge::now();
            if (Rapporte("eleve" + std::to_string(i))) {
              std::lock_guard<std::mutex> verrou(FVerrou);
              FRecus.push_back({envoi, Horloge::now()});
            }
            std::this_thread::sleep_for(20ms);
          }
        }) {}
  ~TJoueurs() {
    FFin = true;
    FFil.join();
  }
  // How many reports were acknowledged between the two instants.
  int RecusEntre(Horloge::time_point debut, Horloge::time_point fin) {
    return Compte([&](const TRapport& r) { return r.Recu >= debut && r.Recu <= fin; });
  }
  // How many reports sent from the first instant on were acknowledged by the second: none of
  // them was on its way before the first.
  int EnvoyesPuisRecus(Horloge::time_point debut, Horloge::time_point fin) {
    return Compte([&](const TRapport& r) { return r.Envoi >= debut && r.Recu <= fin; });
  }
  // The first report acknowledged after that instant, once one is (within 12 s).
  std::optional<Horloge::time_point> PremierApres(Horloge::time_point debut) {
    for (int i = 0; i < 120; ++i) {
      std::this_thread::sleep_for(100ms);
      std::lock_guard<std::mutex> verrou(FVerrou);
      for (const TRapport& r : FRecus)
        if (r.Recu >= debut) return r.Recu;
    }
    return std::nullopt;
  }

 private:
  struct TRapport {
    Horloge::time_point Envoi, Recu;
  };
  int Compte(const std::function<bool(const TRapport&)>& choisi) {
    std::lock_guard<std::mutex> verrou(FVerrou);
    return static_cast<int>(std::count_if(FRecus.begin(), FRecus.end(), choisi));
  }
  std::atomic<bool> FFin = false;
  std::mutex FVerrou;
  std::vector<TRapport> FRecus;
  std::thread FFil;
};

}  // namespace test_session
