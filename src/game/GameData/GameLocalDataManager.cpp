// GameLocalDataManager.cpp: reading, creating and saving "userdata.json".
#include "game/GameData/GameLocalDataManager.h"

#include "engine/Services.h"

namespace game {

namespace {
std::unique_ptr<GameLocalDataManager>& Slot() {
    static std::unique_ptr<GameLocalDataManager> instance;
    return instance;
}
}  // namespace

GameLocalDataManager* GameLocalDataManager::Instance() {
    auto& slot = Slot();
    if (!slot) {
        // Registered before reading, so the saves made while creating the first record reach
        // this same manager.
        slot.reset(new GameLocalDataManager());
        slot->Create();
    }
    return slot.get();
}

void GameLocalDataManager::ResetInstance() {
    Slot().reset();
}

void GameLocalDataManager::Create() {
    filePath = engine::IFiles::Join(engine::Svc().files->PersistentDataPath(), kFileName);
    if (ReadRecord()) return;
    InitNewRecord();
}

void GameLocalDataManager::InitNewRecord() {
    GameData record;
    if (record.tipsItemCount != 3) record.SetTipsItemCount(3);
    record.SetHammerItemCount(3);
    SaveGameData(record);
}

GameData* GameLocalDataManager::ReadRecord() {
    engine::IFiles& files = *engine::Svc().files;
    if (cached_ || !files.Exists(filePath)) return cached_.get();
    std::optional<std::string> text = files.ReadAllText(filePath);
    if (text) {
        engine::LogMessage(*text);
        if (std::optional<GameData> parsed = GameData::FromJson(*text)) {
            cached_ = std::make_unique<GameData>(std::move(*parsed));
            return cached_.get();
        }
    }
    // A file that cannot be read or parsed is kept aside for inspection and the game goes on
    // with a new record, rather than failing or overwriting the only copy.
    const std::string aside = filePath + kCorruptSuffix;
    files.Delete(aside);
    files.Rename(filePath, aside);
    engine::LogWarning(std::string(kFileName) + " could not be read; kept as " + kFileName +
                       kCorruptSuffix + " and started a new record");
    InitNewRecord();
    if (files.Exists(filePath)) {
        if (std::optional<std::string> again = files.ReadAllText(filePath)) {
            if (std::optional<GameData> parsed = GameData::FromJson(*again)) {
                cached_ = std::make_unique<GameData>(std::move(*parsed));
                return cached_.get();
            }
        }
    }
    return nullptr;
}

GameData* GameLocalDataManager::GetGameData() {
    if (GameData* record = ReadRecord()) return record;
    // No file (deleted, or it could not be written): go on with a fresh record in memory so no
    // caller ever sees none; the file comes back with the next save.
    GameData fresh;
    fresh.tipsItemCount = 3;
    fresh.hammerItemCount = 3;
    cached_ = std::make_unique<GameData>(fresh);
    return cached_.get();
}

void GameLocalDataManager::SaveGameData(const GameData& record) {
    if (!engine::Svc().files->WriteAllTextAtomic(filePath, record.ToJson()))
        engine::LogWarning(std::string("Could not save ") + kFileName);
}

void GameLocalDataManager::DeleteGameData() {
    engine::IFiles& files = *engine::Svc().files;
    if (!files.Exists(filePath)) return;
    // Callers may still hold the old record; keep it alive until the manager goes.
    if (cached_) retired_.push_back(std::move(cached_));
    files.Delete(filePath);
}

}  // namespace game
