// Replay.cpp: a move list read and played through the rules alone.
#include "game/Rules/Replay.h"

#include <nlohmann/json.hpp>

#include "game/Rules/Match.h"

namespace game::rules {

namespace {

// A list this long is no game anyone played; it is refused before any work.
constexpr size_t kMaxMoves = 200000;

// Reads a board position, refusing fractions and anything outside 0 to four times
// kMaxBoardPositions. This bound only keeps the conversion to int in range; Match tests the
// position against the actual board.
bool IndexOf(const nlohmann::json& v, int& out) {
    if (!v.is_number_integer()) return false;
    const int64_t n = v.get<int64_t>();
    // An unsigned value too large for int64_t turns negative in the conversion and is refused here
    // as well.
    if (n < 0 || n > kMaxBoardPositions * 4) return false;
    out = static_cast<int>(n);
    return true;
}

bool IsOne(const nlohmann::json& v) {
    return v.is_number_integer() && v.get<int64_t>() == 1;
}

// What a move that is no player's says about itself, or empty for a player's.
std::string NotAPlayersMove(const nlohmann::json& move) {
    if (move.contains("debug")) return "a developer action was used in this game";
    if (move.contains("deal")) return "a board was dealt by hand in this game";
    if (move.contains("resumed")) return "this game was resumed from a kept board";
    return {};
}

// Reads one move and plays it on `match`, returning an empty string when it was taken and the
// reason otherwise. The shape is checked in full before Match is called, so a malformed move does
// not touch the board.
std::string Apply(Match& match, const nlohmann::json& move) {
    if (!move.is_object()) return "a move that is not an object";
    if (std::string why = NotAPlayersMove(move); !why.empty()) return why;
    bool unchecked = false;
    size_t expected = 1;
    if (auto it = move.find("unchecked"); it != move.end()) {
        if (!IsOne(*it)) return "an unchecked mark that is not 1";
        unchecked = true;
        ++expected;
    }
    // One member names the kind, plus one for the mark: {"knock": 5, "unchecked": 1} has the two
    // expected. A move holding both a pair and a knock has two where one is expected, so the order
    // of the lookups below cannot matter.
    if (move.size() != expected) return "a move with members it should not have";
    if (auto it = move.find("pair"); it != move.end()) {
        int a = 0, b = 0;
        if (!it->is_array() || it->size() != 2 || !IndexOf((*it)[0], a) || !IndexOf((*it)[1], b))
            return "a pair that is not two positions";
        return match.Pair(a, b, unchecked);
    }
    if (auto it = move.find("knock"); it != move.end()) {
        int i = 0;
        if (!IndexOf(*it, i)) return "a knock that is not a position";
        return match.Knock(i, unchecked);
    }
    // Pairs and knocks have returned by now, so a mark still set belongs to a move that cannot
    // carry it.
    if (unchecked) return "an unchecked mark on a move that is no removal";
    if (auto it = move.find("expand"); it != move.end()) {
        if (!IsOne(*it)) return "an expansion that is not 1";
        return match.Expand();
    }
    if (auto it = move.find("hint"); it != move.end()) {
        if (!IsOne(*it)) return "a hint that is not 1";
        return match.Hint();
    }
    return "a move of an unknown kind";
}

}  // namespace

// Plays the list from a fresh deal of `seed` and stops at the first move refused. `valid` here
// means that the rules took every move; whether the game ended is told apart in `gameOver`.
ReplayResult Replay(uint32_t seed, const nlohmann::json& moves) {
    ReplayResult result;
    if (!moves.is_array()) {
        result.reason = "the moves are not a list";
        return result;
    }
    if (moves.size() > kMaxMoves) {
        result.reason = "too many moves";
        return result;
    }
    // Any move that is not a player's refuses the whole game, wherever it stands.
    for (const nlohmann::json& move : moves)
        if (move.is_object())
            if (std::string why = NotAPlayersMove(move); !why.empty()) {
                result.reason = why;
                return result;
            }
    Match match(seed);
    for (const nlohmann::json& move : moves) {
        std::string why = Apply(match, move);
        if (!why.empty()) {
            // Moves are numbered from one: with two taken, the reason starts with "move 3: ". The
            // score and stage are those reached before the game stopped.
            result.reason = "move " + std::to_string(result.movesApplied + 1) + ": " + why;
            result.score = match.Score();
            result.stage = match.Stage();
            return result;
        }
        ++result.movesApplied;
    }
    // An expansion still under way at the end runs to its end, with its check.
    match.Settle();
    result.valid = true;
    result.gameOver = match.Over();
    result.score = match.Score();
    result.stage = match.Stage();
    return result;
}

// Unpacks a game object such as GameRecord::ToJson writes and hands its parts to CheckFinish. It
// does not read "over" or "takenBack"; the replay decides whether the game ended.
ReplayResult CheckFinishedGame(const nlohmann::json& game) {
    ReplayResult result;
    if (!game.is_object()) {
        result.reason = "the game is not an object";
        return result;
    }
    auto integer = [&](const char* key, int64_t& out) {
        auto it = game.find(key);
        // A missing or fractional number leaves `out` as it was, so a game without "rules" is
        // reported as version 0.
        if (it == game.end() || !it->is_number_integer()) return false;
        out = it->get<int64_t>();
        return true;
    };
    int64_t seed = 0, rules = 0, score = 0, stage = 0;
    // The seed must fit 32 bits before the cast below: 4294967296 would become 0 and deal another
    // game.
    if (!integer("seed", seed) || seed < 0 || seed > 0xFFFFFFFFll) {
        result.reason = "the game has no seed";
        return result;
    }
    if (!integer("rules", rules) || rules != kRulesVersion) {
        result.reason = "the game was played under other rules (" + std::to_string(rules) +
                        "; these are " + std::to_string(kRulesVersion) + ")";
        return result;
    }
    if (!integer("score", score) || !integer("stage", stage)) {
        result.reason = "the game claims no score and stage";
        return result;
    }
    auto moves = game.find("moves");
    // A missing list is passed as null, which Replay refuses as not a list.
    return CheckFinish(static_cast<uint32_t>(seed), static_cast<int>(rules),
                       moves == game.end() ? nlohmann::json() : *moves, score, stage);
}

// Accepts a game when its moves replay, end the game and give exactly the claimed score and stage.
// The version is compared first, since moves made under other rules could not be judged by these.
ReplayResult CheckFinish(uint32_t seed, int rules, const nlohmann::json& moves, int64_t score,
                         int64_t stage) {
    ReplayResult result;
    if (rules != kRulesVersion) {
        result.reason = "the game was played under other rules (" + std::to_string(rules) +
                        "; these are " + std::to_string(kRulesVersion) + ")";
        return result;
    }
    result = Replay(seed, moves);
    if (!result.valid) return result;
    // Replay's `valid` covers the moves alone, so it is withdrawn until the end, score and stage
    // agree too. The replayed score and stage stay in the result even when a claim is refused.
    result.valid = false;
    if (!result.gameOver)
        result.reason = "the moves do not end the game";
    else if (result.score != score)
        result.reason = "the claimed score " + std::to_string(score) + " is not the game's " +
                        std::to_string(result.score);
    else if (result.stage != stage)
        result.reason = "the claimed stage " + std::to_string(stage) + " is not the game's " +
                        std::to_string(result.stage);
    else
        result.valid = true;
    return result;
}

}  // namespace game::rules
