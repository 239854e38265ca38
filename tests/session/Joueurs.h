#pragma once
// Players of the logout tests: reports sent to the score sheet on its port, as the quiz player
// sends them, one after the other for as long as a test wants.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../scoresheet/ReseauTest.h"
#include "platform/ProtocoleResultats.h"

namespace test_session {

using Horloge = std::chrono::steady_clock;
// One report as a player sends it; true when the score sheet acknowledged it.
inline bool Rapporte(const std::string& candidat) {
  test_reseau::TPair pair(PortFeuilleNotes);
  if (!pair.Connecte || !pair.LitLigne(2000)) return false;
  if (!pair.Envoie(std::string(MotSendData) + "\tposte\t" + candidat + "\tquiz.xkqq\t5\t10\r\n")) return false;
  const std::optional<std::string> reponse = pair.LitLigne(2000);
  return reponse && *reponse == "200 Well received";
}

// Players reporting one after the other, 20 ms apart, for as long as it lives: the instants of
// the reports acknowledged.
class TJoueurs {
 public:
  TJoueurs()
      : FFil([this] {
          for (int i = 0; !FFin; ++i) {
            if (Rapporte("eleve" + std::to_string(i))) {
              std::lock_guard<std::mutex> verrou(FVerrou);
              FRecus.push_back(Horloge::now());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~TJoueurs() {
    FFin = true;
    FFil.join();
  }
  // How many reports were acknowledged between the two instants.
  int RecusEntre(Horloge::time_point debut, Horloge::time_point fin) {
    std::lock_guard<std::mutex> verrou(FVerrou);
    return static_cast<int>(std::count_if(FRecus.begin(), FRecus.end(), [&](auto t) { return t >= debut && t <= fin; }));
  }
  // The first report acknowledged after that instant, once one is (within 12 s).
  std::optional<Horloge::time_point> PremierApres(Horloge::time_point debut) {
    for (int i = 0; i < 120; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::lock_guard<std::mutex> verrou(FVerrou);
      for (auto t : FRecus)
        if (t >= debut) return t;
    }
    return std::nullopt;
  }

 private:
  std::atomic<bool> FFin = false;
  std::mutex FVerrou;
  std::vector<Horloge::time_point> FRecus;
  std::thread FFil;
};

}  // namespace test_session
