// PlayerFile.cpp: the player file's JSON form and its bounds.
#include "game/Online/PlayerFile.h"

#include <algorithm>

#include "game/GameData/JsonMembers.h"

namespace game::online {

using Json = nlohmann::json;

// Records one day's game. A day can be played more than once, so its date goes in the list once
// while its best score may keep rising. Both collections stay within kMaxDays.
void PlayerFile::MarkDailyPlayed(const std::string& date, int32_t score) {
    if (std::find(dailyPlayed.begin(), dailyPlayed.end(), date) == dailyPlayed.end()) {
        dailyPlayed.push_back(date);
        // Dates written as YYYY-MM-DD sort as text in calendar order, so the front is the oldest
        // day even if dates were marked out of order.
        std::sort(dailyPlayed.begin(), dailyPlayed.end());
        // With 400 days held, a new one makes 401 and the first is erased. A date older than all
        // those held is itself the one dropped.
        if (dailyPlayed.size() > kMaxDays)
            dailyPlayed.erase(
                dailyPlayed.begin(),
                dailyPlayed.begin() + static_cast<long>(dailyPlayed.size() - kMaxDays));
    }
    // A day not seen before starts at 0 here, so its stored best is never below 0.
    int32_t& best = dailyBest[date];
    best = std::max(best, score);
    // The map is ordered by date, so begin() is the oldest day. This must follow the write through
    // best, since the entry erased may be the one it refers to.
    while (dailyBest.size() > kMaxDays)
        dailyBest.erase(dailyBest.begin());
}

// Takes the game over and keeps the queue in order of arrival: the 101st pushes out the first.
void PlayerFile::Enqueue(Finish f) {
    queue.push_back(std::move(f));
    if (queue.size() > kMaxQueued)
        queue.erase(queue.begin(), queue.begin() + static_cast<long>(queue.size() - kMaxQueued));
}

namespace {

// The keys must match those ReadRun looks up. Each inner pair starts with a string, which makes
// the list a JSON object and not an array.
Json RunJson(const Run& r) {
    return Json{{"id", r.id}, {"board", r.board}, {"seed", r.seed}, {"rules", r.rules}};
}

// None unless the member is an object with both an id and a board; a missing seed or rules stays
// 0.
std::optional<Run> ReadRun(const Json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_object()) return std::nullopt;
    Run r;
    json::ReadMember(*it, "id", r.id);
    json::ReadMember(*it, "board", r.board);
    json::ReadMember(*it, "seed", r.seed);
    json::ReadMember(*it, "rules", r.rules);
    if (r.id.empty() || r.board.empty()) return std::nullopt;
    return r;
}

}  // namespace

// Optional and empty members are left out, and FromJson gives their defaults back when the key is
// absent.
std::string PlayerFile::ToJson() const {
    Json j;
    j["ranking"] = ranking;
    j["daily"] = daily;
    if (!id.empty()) j["id"] = id;
    if (!secret.empty()) j["secret"] = secret;
    if (!nickname.empty()) j["nickname"] = nickname;
    j["nicknameSent"] = nicknameSent;
    if (nextRun) j["nextRun"] = RunJson(*nextRun);
    if (currentRun) j["currentRun"] = RunJson(*currentRun);
    Json q = Json::array();
    for (const Finish& f : queue)
        q.push_back(Json{{"run", f.run},
                         {"board", f.board},
                         {"moves", f.moves},
                         {"score", f.score},
                         {"stage", f.stage}});
    j["queue"] = std::move(q);
    j["dailyPlayed"] = dailyPlayed;
    if (!dailyRanked.empty()) j["dailyRanked"] = dailyRanked;
    j["dailyBest"] = dailyBest;
    if (lastRank)
        j["lastRank"] = Json{{"board", lastRank->board},
                             {"rank", lastRank->rank},
                             {"players", lastRank->players},
                             {"score", lastRank->score}};
    if (!lastMessage.empty()) j["lastMessage"] = lastMessage;
    if (!playing.empty()) j["playing"] = playing;
    if (!playingDate.empty()) j["playingDate"] = playingDate;
    if (parked.is_object()) j["parked"] = parked;
    if (parkedRun) j["parkedRun"] = RunJson(*parkedRun);
    // Whatever a name holds, the file is valid UTF-8 JSON.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<PlayerFile> PlayerFile::FromJson(const std::string& text) {
    if (text.size() > kMaxBytes) return std::nullopt;
    // With exceptions off, malformed text comes back as a discarded value, tested next.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    PlayerFile p;
    json::ReadMember(j, "ranking", p.ranking);
    json::ReadMember(j, "daily", p.daily);
    json::ReadMember(j, "id", p.id);
    json::ReadMember(j, "secret", p.secret);
    json::ReadMember(j, "nickname", p.nickname);
    json::ReadMember(j, "nicknameSent", p.nicknameSent);
    p.nextRun = ReadRun(j, "nextRun");
    p.currentRun = ReadRun(j, "currentRun");
    if (auto q = j.find("queue"); q != j.end() && q->is_array())
        for (const Json& e : *q) {
            if (!e.is_object()) continue;
            Finish f;
            json::ReadMember(e, "run", f.run);
            json::ReadMember(e, "board", f.board);
            json::ReadMember(e, "score", f.score);
            json::ReadMember(e, "stage", f.stage);
            if (auto m = e.find("moves"); m != e.end() && m->is_array()) f.moves = *m;
            // A finish without a board is dropped, but one without a run stays, as a daily game
            // may have none yet.
            if (f.board.empty()) continue;
            // Going through Enqueue holds a longer stored list to its last kMaxQueued games.
            p.Enqueue(std::move(f));
        }
    if (auto d = j.find("dailyPlayed"); d != j.end() && d->is_array())
        for (const Json& e : *d)
            if (e.is_string()) p.dailyPlayed.push_back(e.get<std::string>());
    // unique only removes neighbouring repeats, so the sort comes first; trimming comes last so
    // that repeats don't use up places.
    std::sort(p.dailyPlayed.begin(), p.dailyPlayed.end());
    p.dailyPlayed.erase(std::unique(p.dailyPlayed.begin(), p.dailyPlayed.end()),
                        p.dailyPlayed.end());
    if (p.dailyPlayed.size() > kMaxDays)
        p.dailyPlayed.erase(
            p.dailyPlayed.begin(),
            p.dailyPlayed.begin() + static_cast<long>(p.dailyPlayed.size() - kMaxDays));
    json::ReadMember(j, "dailyRanked", p.dailyRanked);
    if (auto b = j.find("dailyBest"); b != j.end() && b->is_object())
        for (auto it = b->begin(); it != b->end() && p.dailyBest.size() < kMaxDays; ++it)
            if (it->is_number_integer()) {
                // Starts afresh for each day, so no score carries over from the previous entry.
                int32_t v = 0;
                json::ReadMember(*b, it.key().c_str(), v);
                p.dailyBest[it.key()] = v;
            }
    if (auto r = j.find("lastRank"); r != j.end() && r->is_object()) {
        Rank rank;
        json::ReadMember(*r, "board", rank.board);
        json::ReadMember(*r, "rank", rank.rank);
        json::ReadMember(*r, "players", rank.players);
        json::ReadMember(*r, "score", rank.score);
        p.lastRank = rank;
    }
    json::ReadMember(j, "lastMessage", p.lastMessage);
    json::ReadMember(j, "playing", p.playing);
    json::ReadMember(j, "playingDate", p.playingDate);
    // Anything but an object leaves parked null, which ToJson leaves out.
    if (auto it = j.find("parked"); it != j.end() && it->is_object()) p.parked = *it;
    p.parkedRun = ReadRun(j, "parkedRun");
    return p;
}

}  // namespace game::online
