// GameData.cpp: the record's write rules and its JSON form.
#include "game/GameData/GameData.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/GameData/JsonMembers.h"

namespace game {

void GameData::SetPrivacyPass(bool v) {
    privacyPass = v;
    Save();
}

void GameData::SetHighScore(int32_t v) {
    if (v <= highScore) return;
    highScore = v;
    Save();
}

void GameData::SetStage(int32_t v) {
    if (v == stage) return;
    stage = v;
    Save();
}

void GameData::SetGuideFinish(bool v) {
    if (v == guideFinish) return;
    guideFinish = v;
    Save();
}

void GameData::SetTipsItemCount(int32_t v) {
    if (v == tipsItemCount) return;
    tipsItemCount = v;
    Save();
}

void GameData::SetHammerItemCount(int32_t v) {
    hammerItemCount = v;
    Save();
}

void GameData::SetLevelData(std::optional<game::LevelData> v) {
    levelData = std::move(v);
    Save();
}

void GameData::SetAudioOn(bool v) {
    if (v == audioOn) return;
    audioOn = v;
    Save();
}

void GameData::SetVibrateOn(bool v) {
    if (v == vibrateOn) return;
    vibrateOn = v;
    Save();
}

void GameData::SetKeepGame(bool v) {
    if (v == KeepGame()) return;
    keepGame = v;
    if (!v) levelData = game::LevelData{};
    Save();
}

void GameData::SetAllowUndo(bool v) {
    if (v == AllowUndo()) return;
    allowUndo = v;
    Save();
}

void GameData::Save() {
    if (store_) store_->SaveGameData(*this);
}

bool GameData::SameFields(const GameData& o) const {
    return privacyPass == o.privacyPass && highScore == o.highScore && stage == o.stage &&
           guideFinish == o.guideFinish && tipsItemCount == o.tipsItemCount &&
           hammerItemCount == o.hammerItemCount && levelData == o.levelData &&
           audioOn == o.audioOn && vibrateOn == o.vibrateOn && keepGame == o.keepGame &&
           allowUndo == o.allowUndo;
}

namespace {

// The file's text is written by hand: a kept board makes arrays of tens of thousands of
// integers, which a JSON tree builds and prints several times slower. The bytes are those of a
// compact JSON dump: members in order, plain decimal integers, true and false.
void Append(std::string& out, int32_t v) {
    char buf[16];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

void Append(std::string& out, bool v) {
    out += v ? "true" : "false";
}

void Append(std::string& out, const std::vector<int32_t>& values) {
    out += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        Append(out, values[i]);
    }
    out += ']';
}

template <class T>
void Member(std::string& out, const char* name, const T& value) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += name;
    out += "\":";
    Append(out, value);
}

}  // namespace

std::string GameData::ToJson() const {
    const game::LevelData level = levelData.value_or(game::LevelData{});
    std::string l = "{";
    l.reserve(64 + level.cells.size() * 7 + level.digits.size() * 2);
    Member(l, "cells", level.cells);
    Member(l, "stage", level.stage);
    Member(l, "expandLeft", level.expandLeft);
    Member(l, "score", level.score);
    Member(l, "cols", level.cols);
    if (!level.digits.empty()) Member(l, "digits", level.digits);
    if (level.generation != 0) Member(l, "generation", level.generation);
    l += '}';
    std::string j = "{";
    j.reserve(l.size() + 256);
    Member(j, "privacyPass", privacyPass);
    Member(j, "highScore", highScore);
    Member(j, "stage", stage);
    Member(j, "guideFinish", guideFinish);
    Member(j, "tipsItemCount", tipsItemCount);
    Member(j, "hammerItemCount", hammerItemCount);
    j += ",\"levelData\":";
    j += l;
    Member(j, "audioOn", audioOn);
    Member(j, "vibrateOn", vibrateOn);
    if (keepGame) Member(j, "keepGame", *keepGame);
    if (allowUndo) Member(j, "allowUndo", *allowUndo);
    j += '}';
    return j;
}

namespace {

using Json = nlohmann::json;

// A digit is read only as 0 to 9, so it writes back in two bytes.
static_assert(GameData::kMaxLevelCells * 12 + GameData::kMaxLevelDigits * 2 + 512 <
                  GameData::kMaxTextBytes,
              "a record that reads must write back within the read limit");

// The snapshot's members are read strictly: one that is there with another type is damage (the
// board would resume with a score or a count nobody played), named in `why`.
bool ReadLevelInt(const Json& j, const char* name, int32_t& out, std::string& why) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!json::FitsInteger<int32_t>(*it)) {
        why = std::string(name) + " is not a 32-bit integer";
        return false;
    }
    out = static_cast<int32_t>(it->get<int64_t>());
    return true;
}

bool ReadLevelArray(const Json& j, const char* name, size_t most, std::vector<int32_t>& out,
                    std::string& why) {
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!it->is_array()) {
        why = std::string(name) + " is not an array";
        return false;
    }
    if (it->size() > most) {
        why = std::to_string(it->size()) + " " + name + " entries, more than a board of " +
              std::to_string(kMaxBoardPositions) + " positions holds";
        return false;
    }
    std::vector<int32_t> values;
    values.reserve(it->size());
    for (const Json& v : *it) {
        if (!json::FitsInteger<int32_t>(v)) {
            why = std::string(name) + " holds an entry that is not a 32-bit integer";
            return false;
        }
        values.push_back(static_cast<int32_t>(v.get<int64_t>()));
    }
    out = std::move(values);
    return true;
}

// None, with the reason in `why`, for a snapshot that cannot be a board's.
std::optional<game::LevelData> ReadLevelData(const Json& j, std::string& why) {
    game::LevelData level;
    if (!j.is_object()) return level;  // null or absent in records of earlier versions
    const bool ok = ReadLevelArray(j, "cells", GameData::kMaxLevelCells, level.cells, why) &&
                    ReadLevelInt(j, "stage", level.stage, why) &&
                    ReadLevelInt(j, "expandLeft", level.expandLeft, why) &&
                    ReadLevelInt(j, "score", level.score, why) &&
                    ReadLevelInt(j, "cols", level.cols, why) &&
                    ReadLevelArray(j, "digits", GameData::kMaxLevelDigits, level.digits, why) &&
                    ReadLevelInt(j, "generation", level.generation, why);
    if (!ok) return std::nullopt;
    if (std::any_of(level.digits.begin(), level.digits.end(),
                    [](int32_t d) { return d < 0 || d > 9; }))
        level.digits.clear();
    return level;
}

// A record nests three levels deep. Far deeper input is not a record, and building and copying
// such a tree recurses once per level, so it is refused before parsing.
constexpr int kMaxDepth = 64;

bool NestsTooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

std::optional<GameData> GameData::FromJson(const std::string& text, std::string* snapshotDamage) {
    if (text.size() > kMaxTextBytes || NestsTooDeep(text)) return std::nullopt;
    // No exceptions: a text that does not parse comes back as a discarded value.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    GameData d;
    json::ReadMember(j, "privacyPass", d.privacyPass);
    json::ReadMember(j, "highScore", d.highScore);
    json::ReadMember(j, "stage", d.stage);
    json::ReadMember(j, "guideFinish", d.guideFinish);
    json::ReadMember(j, "tipsItemCount", d.tipsItemCount);
    json::ReadMember(j, "hammerItemCount", d.hammerItemCount);
    d.tipsItemCount = std::clamp(d.tipsItemCount, 0, kMaxItemCount);
    d.hammerItemCount = std::clamp(d.hammerItemCount, 0, kMaxItemCount);
    d.levelData = game::LevelData{};
    if (auto level = j.find("levelData"); level != j.end()) {
        std::string why;
        // A damaged snapshot is dropped on its own; the rest of the record stands.
        if (std::optional<game::LevelData> read = ReadLevelData(*level, why))
            d.levelData = std::move(*read);
        else if (snapshotDamage)
            *snapshotDamage = why;
    }
    json::ReadMember(j, "audioOn", d.audioOn);
    json::ReadMember(j, "vibrateOn", d.vibrateOn);
    json::ReadMember(j, "keepGame", d.keepGame);
    json::ReadMember(j, "allowUndo", d.allowUndo);
    return d;
}

}  // namespace game
