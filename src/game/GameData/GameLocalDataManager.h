// GameLocalDataManager.h: owns "userdata.json" and the one in-memory copy of the user record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/GameData/GameData.h"

namespace game {

class GameLocalDataManager {
  public:
    static constexpr const char* kFileName = "userdata.json";
    static constexpr const char* kCorruptSuffix = ".corrupt";

    // Made on first use; the first use reads the record or creates its file.
    static GameLocalDataManager* Instance();
    // Forgets the manager, as a new launch would (tests and the automation driver).
    static void ResetInstance();

    // The cached record, read from the file first if needed. Never null once the manager has
    // been made: a missing or unreadable file gives a fresh record.
    GameData* GetGameData();
    // Replaces the file's content with the record (temporary file, fsync, rename).
    void SaveGameData(const GameData& record);
    // Removes the file and forgets the cached record.
    void DeleteGameData();

    const std::string& FilePath() const { return filePath; }

    std::string filePath;

  private:
    GameLocalDataManager() = default;
    void Create();
    // The first-run record: 3 hints, 3 hammers, written to the file.
    void InitNewRecord();
    // The cached record, reading the file if needed; none when there is no usable file.
    GameData* ReadRecord();
    std::unique_ptr<GameData> cached_;
    std::vector<std::unique_ptr<GameData>> retired_;
};

}  // namespace game
