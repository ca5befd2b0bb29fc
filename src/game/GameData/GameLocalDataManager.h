// GameLocalDataManager.h: owns "userdata.json" and the one in-memory copy of the user record.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/Signal.h"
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
    // (a second tab or process) may have saved since this one read; what it stored is merged in
    // at the moment of the write (IFiles::WriteAllTextMerged): the best score is never lowered,
    // consent and the finished tutorial are never dropped, a switch is written as this game set
    // it only when this game changed it, and a kept game this game has not seen is never written
    // over (KeptElsewhere), nor are the item counts that go with it. Otherwise the item counts
    // are this game's latest word.
    void SaveGameData(const GameData& record) override;
    // Takes into the cached record the best score and the consent another game stored, without
    // writing. Called when the platform says the file changed, and before the best score is
    // compared. What this game plays, the tutorial or a scored game, was decided at its launch
    // and stays.
    void TakeInStored();
    // Whether another game kept a game in progress since this one last saw the kept game: the
    // board in play here is not the latest, and this game keeps nothing more (GameKeeper says so
    // to the player). Learnt at a save, or when the platform says the file changed.
    bool KeptElsewhere();
    // Raised once, on the main thread, when this game learns that.
    engine::Signal<> keptElsewhere;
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
    // The switches as this game last saved or read them: a save writes a switch only when this
    // game changed it since.
    struct Switches {
        bool audioOn = true, vibrateOn = true;
        std::optional<bool> keepGame, allowUndo;
        static Switches Of(const GameData& record) {
            return {record.audioOn, record.vibrateOn, record.keepGame, record.allowUndo};
        }
    };
    // What the writes of this game know of the kept game on file, shared with the merges that may
    // run on the store's thread. The mutex guards what the main thread reads too; the last text
    // and record are the merges' own.
    struct KeptOnFile {
        std::mutex mutex;
        int32_t generation = 0;  // the kept game on file as this game last read or wrote it
        int32_t previous = 0;    // the one before
        bool elsewhere = false;  // another game has kept a newer one since
        // This game's last text and record: while the file holds it, nobody else has saved.
        std::string lastWritten;
        std::optional<GameData> lastRecord;
    };
    // Merges what `stored` holds into `mine` (see SaveGameData).
    static void Merge(GameData& mine, const Switches& base, const GameData& stored,
                      KeptOnFile& onFile);
    void Learnt(const GameData& record);
    void NoticeElsewhere();
    Switches switches_;
    std::shared_ptr<KeptOnFile> onFile_ = std::make_shared<KeptOnFile>();
    // The largest generation this game has seen or written; the next kept board is one more.
    int32_t lastGeneration_ = 0;
    // The board this game last read or kept, with its generation.
    LevelData lastLevel_;
    bool toldElsewhere_ = false;
    // The flags of the record deleted in this launch, for the fresh one that follows; held in
    // memory only, never written.
    bool deletedPrivacyPass_ = false;
    bool deletedGuideFinish_ = false;
    std::vector<std::unique_ptr<GameData>> retired_;
    bool opened_ = false;
};

}  // namespace game
