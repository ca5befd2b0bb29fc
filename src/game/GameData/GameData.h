// GameData.h: the user record kept between launches, with the write rule of each property.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "game/Board/BoardGrid.h"
#include "game/GameData/LevelData.h"

namespace game {

class GameData;

// Where a record writes itself: the store that read it (GameLocalDataManager).
class GameDataStore {
  public:
    virtual void SaveGameData(const GameData& record) = 0;

  protected:
    ~GameDataStore() = default;
};

// Fields are public and in file order. The setters apply each property's write rule; `Save`
// rewrites the whole file through the record's store.
class GameData {
  public:
    // The most of an item a record is read with: counts come from outside the game, and a
    // player never holds more than the badge's two digits show, nor fewer than none.
    static constexpr int32_t kMaxItemCount = 99;
    // The longest text read as a record, and the most `levelData.cells` entries it may hold.
    // The game writes a few hundred bytes; this leaves room for a snapshot of the largest board
    // (two entries a position) and bounds the work of a read and of every save. Whatever is read
    // writes back shorter than the limit (at most 12 bytes an entry plus the other members), so
    // it reads again.
    static constexpr size_t kMaxTextBytes = 256 * 1024;
    static constexpr size_t kMaxLevelCells = 2 * static_cast<size_t>(kMaxBoardPositions);
    // `levelData.digits` holds one entry per position, half as many as `cells`.
    static constexpr size_t kMaxLevelDigits = kMaxLevelCells / 2;

    bool privacyPass = false;
    int32_t highScore = 0;
    int32_t stage = 1;
    bool guideFinish = false;
    int32_t tipsItemCount = 0;
    int32_t hammerItemCount = 0;
    std::optional<game::LevelData> levelData;
    bool audioOn = true;
    bool vibrateOn = true;
    // The two switches beyond the rules, off by default. A member is written only once its
    // switch has been turned on, so a record of a player who never did keeps its nine members.
    std::optional<bool> keepGame;
    std::optional<bool> allowUndo;

    bool PrivacyPass() const { return privacyPass; }
    void SetPrivacyPass(bool v);  // always saves
    int32_t HighScore() const { return highScore; }
    void SetHighScore(int32_t v);  // only a higher value is stored and saved
    int32_t Stage() const { return stage; }
    void SetStage(int32_t v);  // saves on change
    bool GuideFinish() const { return guideFinish; }
    void SetGuideFinish(bool v);  // saves on change
    int32_t TipsItemCount() const { return tipsItemCount; }
    void SetTipsItemCount(int32_t v);  // saves on change
    int32_t HammerItemCount() const { return hammerItemCount; }
    void SetHammerItemCount(int32_t v);  // always saves
    const std::optional<game::LevelData>& GetLevelData() const { return levelData; }
    void SetLevelData(std::optional<game::LevelData> v);  // always saves
    bool AudioOn() const { return audioOn; }
    void SetAudioOn(bool v);  // saves on change
    bool VibrateOn() const { return vibrateOn; }
    void SetVibrateOn(bool v);  // saves on change
    bool KeepGame() const { return keepGame.value_or(false); }
    // Saves on change; turning it off also drops the kept board, in the same write.
    void SetKeepGame(bool v);
    bool AllowUndo() const { return allowUndo.value_or(false); }
    void SetAllowUndo(bool v);  // saves on change

    // Whether every member the file holds is the same (the store does not count).
    bool SameFields(const GameData& other) const;

    // Writes the whole record to "userdata.json" through its store; a record with none (parsed
    // on its own) keeps its changes in memory.
    void Save();
    void SetStore(GameDataStore* store) { store_ = store; }

    // The file text: one object, members in field order, no whitespace.
    std::string ToJson() const;
    // Reads members by name; a missing member, or one of the wrong type, keeps its default.
    // Item counts are kept between 0 and kMaxItemCount. A snapshot that cannot be a board's (a
    // member of the wrong type, more than kMaxLevelCells entries or kMaxLevelDigits digits) is
    // read as the empty one, and `snapshotDamage` says why. Returns none when the text is not a
    // JSON object at all or is longer than kMaxTextBytes.
    static std::optional<GameData> FromJson(const std::string& text,
                                            std::string* snapshotDamage = nullptr);

  private:
    GameDataStore* store_ = nullptr;
};

}  // namespace game
