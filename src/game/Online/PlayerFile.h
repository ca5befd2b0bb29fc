// PlayerFile.h: what the rankings and the daily board keep on the device, in a file of their own
// beside the record ("online.json"; a key of its own in the browser): the player's id and secret,
// the run fetched ahead, the games waiting to be sent and the days played. The rules' record never
// holds any of it, and the file exists only once the player has turned a switch on.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace game::online {

// A run the service handed out: the board it counts on and the seed its game is dealt from.
struct Run {
    std::string id;
    std::string board;  // "all" or "daily:YYYY-MM-DD"
    uint32_t seed = 0;
    int rules = 0;
    bool operator==(const Run&) const = default;
};

// A finished game waiting to be sent. A daily game begun without a run has none yet: the run is
// asked for when it is sent, since the day's seed is known beforehand.
struct Finish {
    std::string run;
    std::string board;
    nlohmann::json moves = nlohmann::json::array();
    int32_t score = 0;
    int32_t stage = 1;
    bool operator==(const Finish&) const = default;
};

// The rank of the last game the service accepted.
struct Rank {
    std::string board;
    int64_t rank = 0;
    int64_t players = 0;  // 0 until the board's size is known
    int32_t score = 0;
    bool operator==(const Rank&) const = default;
};

struct PlayerFile {
    static constexpr const char* kFileName = "online.json";
    // The most a file is read with: a queue of kMaxQueued long games fits well inside.
    static constexpr size_t kMaxBytes = 4 * 1024 * 1024;
    // Games kept while offline; past this the oldest goes (a week offline, many games a day).
    static constexpr size_t kMaxQueued = 100;
    // Days of the calendar kept.
    static constexpr size_t kMaxDays = 400;

    bool ranking = false;  // the switch; consent is given whenever it is on
    bool daily = false;    // the daily board has been opened at least once
    std::string id, secret;
    std::string nickname;       // as the service holds it
    bool nicknameSent = false;  // false: the nickname still has to reach the service
    std::optional<Run> nextRun;
    std::optional<Run> currentRun;  // the game in play counts on this run
    std::vector<Finish> queue;
    std::vector<std::string> dailyPlayed;      // UTC dates, oldest first
    std::string dailyRanked;                   // the day whose ranked game has been played
    std::map<std::string, int32_t> dailyBest;  // the best score of each day played, on the device
    std::optional<Rank> lastRank;
    std::string lastMessage;  // said once on the game-over card (a rejected game)
    // What the game in play is ("", "daily" or "practice") and its day, so a daily game kept
    // over a relaunch is still one.
    std::string playing;
    std::string playingDate;
    // A normal game set aside while the daily board is played (the record's levelData form) and
    // the run it counts on.
    nlohmann::json parked;
    std::optional<Run> parkedRun;

    bool operator==(const PlayerFile&) const = default;

    bool Registered() const { return !id.empty() && !secret.empty(); }
    void MarkDailyPlayed(const std::string& date, int32_t score);
    void Enqueue(Finish f);

    std::string ToJson() const;
    // Reads members by name; a member of the wrong type keeps its default. None when the text is
    // not a JSON object or is longer than kMaxBytes.
    static std::optional<PlayerFile> FromJson(const std::string& text);
};

}  // namespace game::online
