// GameLocalDataManager.h: owns "userdata.json" and the one in-memory copy of the user record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/GameData/GameData.h"

namespace game {

// One per game (a member of Game): a new game reads the file again, as a new launch does. The
// first use of the store reads the record or creates its file.
class GameLocalDataManager final : public GameDataStore {
  public:
    static constexpr const char* kFileName = "userdata.json";
    static constexpr const char* kCorruptSuffix = ".corrupt";
    // What a first run starts with, on file or (when there is no file) in memory.
    static constexpr int32_t kFirstRunTips = 3;
    static constexpr int32_t kFirstRunHammers = 3;
    // Names tried for an unreadable file: ".corrupt", then ".corrupt.1" and on.
    static constexpr int kAsideNames = 100;

    // The store of the current scene's game (defined with Game).
    static GameLocalDataManager* Instance();

    GameLocalDataManager() = default;
    GameLocalDataManager(const GameLocalDataManager&) = delete;
    GameLocalDataManager& operator=(const GameLocalDataManager&) = delete;

    // The cached record, read from the file first if needed. Never null once the manager has
    // been made: a missing or unreadable file gives a fresh record.
    GameData* GetGameData();
    // Replaces the file's content with the record (temporary file, fsync, rename). Another game
    // (a second tab or process) may have saved since this one read: what only ever grows, the
    // best score, consent and the finished tutorial, is kept from the file and taken into the
    // cached record; the rest (switches, item counts) is this game's latest word.
    void SaveGameData(const GameData& record) override;
    // Takes into the cached record what another game stored (as a save does), without writing.
    // Called when the platform says the file changed, and before the best score is compared.
    void TakeInStored();
    // Removes the file and forgets the cached record. The fresh record made afterwards keeps
    // the session's consent and tutorial flags, so the game in play goes on as it was, but no
    // file written afterwards carries them: the next launch is a first run.
    void DeleteGameData();

    const std::string& FilePath();

    std::string filePath;

  private:
    // The first use: the file's path, then the record read or created.
    void Open();
    void Create();
    // The first-run record (kFirstRunTips, kFirstRunHammers), written to the file.
    void InitNewRecord();
    // The cached record, reading the file if needed; none when there is no usable file.
    GameData* ReadRecord();
    // Keeps a parsed record, attached to this store.
    GameData* Cache(GameData record);
    // Moves an unreadable file out of the way and starts a new record (see the .cpp).
    GameData* SetAside(const std::string& why);
    // What a first run holds, for a launch that has no file to hold it.
    static GameData FirstRunRecord();
    std::unique_ptr<GameData> cached_;
    // The file could not be read nor moved: it is left alone and this launch saves nothing.
    bool leaveFile_ = false;
    // What a save must never take back: the members that only ever grow.
    struct Growing {
        int32_t highScore = 0;
        bool privacyPass = false;
        bool guideFinish = false;
        static Growing Of(const GameData& record) {
            return {record.highScore, record.privacyPass, record.guideFinish};
        }
    };
    // Those of the record as stored now, when the file holds one that reads. The text last
    // written or read is remembered with them: while the file still holds it, nobody else has
    // saved, and it is not parsed again (a kept board makes it tens of kilobytes).
    std::optional<Growing> ReadStored();
    void Remember(std::string text, std::optional<Growing> growing);
    static void KeepGrowing(GameData& mine, const Growing& stored);
    std::string lastText_;
    std::optional<Growing> lastGrowing_;
    bool remembered_ = false;
    // The flags of the record deleted in this launch, for the fresh one that follows; held in
    // memory only, never written.
    bool deletedPrivacyPass_ = false;
    bool deletedGuideFinish_ = false;
    std::vector<std::unique_ptr<GameData>> retired_;
    bool opened_ = false;
};

}  // namespace game
