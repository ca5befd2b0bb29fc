// ConsoleLog.h: the program's log: keeps every entry for the automation state line and prints
// warnings and errors (and, when asked, ordinary messages) on standard error. A score service
// that cannot be reached is no fault of the player's: the first such failure prints one line of
// information naming the option that sets the address, and later ones print nothing.
#pragma once

#include <iostream>
#include <string>
#include <utility>

#include "engine/Services.h"
#include "game/Network/LeaderboardClient.h"

namespace app {

class ConsoleLog : public engine::RecordingLog {
  public:
    // serviceUrl: the score service's address as the player would pass it (empty: the default);
    // network false: the requests are refused on purpose (--no-network), so nothing is said.
    // setting: how the player sets the address on this platform.
    ConsoleLog(bool verbose, std::string serviceUrl = "", bool network = true,
               std::string setting = "--leaderboard-url URL")
        : engine::RecordingLog(/*echo=*/false),
          verbose_(verbose),
          serviceUrl_(std::move(serviceUrl)),
          network_(network),
          setting_(std::move(setting)) {}

    // The connection failures of the HTTP layers (the headless one, curl's, the browser's).
    static bool IsUnreachable(const std::string& text) {
        for (const char* s : {"Cannot connect to destination host",
                              "Cannot resolve destination host", "Failed to connect",
                              "Could not resolve host", "Connection refused", "Couldn't connect"})
            if (text.find(s) != std::string::npos) return true;
        return false;
    }

    void Write(engine::LogLevel level, const std::string& text) override {
        engine::RecordingLog::Write(level, text);
        if (level == engine::LogLevel::Error && IsUnreachable(text)) {
            if (!network_ || noted_) return;
            noted_ = true;
            std::cerr << "numbermatch: no score service at "
                      << (serviceUrl_.empty() ? game::LeaderboardClient::kDefaultBaseUrl
                                              : serviceUrl_)
                      << "; the game plays on without the leaderboard (" << setting_
                      << " sets the address)\n";
            return;
        }
        if (level == engine::LogLevel::Message && !verbose_) return;
        const char* tag = level == engine::LogLevel::Error     ? "error"
                          : level == engine::LogLevel::Warning ? "warning"
                                                               : "log";
        // Log texts carry what came from the network and from files: escaped for the terminal.
        std::cerr << "[" << tag << "] " << engine::Printable(text) << '\n';
    }

  private:
    bool verbose_;
    std::string serviceUrl_;
    bool network_;
    std::string setting_;
    bool noted_ = false;
};

}  // namespace app
