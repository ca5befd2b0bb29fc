// LeaderboardClient.h: a thin HTTP client of the score service: reads the leaderboard once at
// start-up and can post a score; outcomes go to the log, nothing else reads them.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace game {

class LeaderboardClient : public engine::Behaviour {
  public:
    // Development server on this machine; the program overrides it from its settings.
    static constexpr const char* kDefaultBaseUrl = "http://localhost:3000/leaderboard";
    // Set before the scene is built to point every client at another service.
    static std::string& DefaultBaseUrlSetting();

    static LeaderboardClient* Instance();

    std::string baseUrl = DefaultBaseUrlSetting();

    engine::Routine GetLeaderboard();
    engine::Routine PostScore(std::string player, int score);

    void Awake() override;
    bool WantsUpdate() const override { return false; }

  private:
    engine::Routine Send(std::string method, std::string body);
};

}  // namespace game
