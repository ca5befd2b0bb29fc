// GameLocalDataManager.cpp: reading, creating and saving "userdata.json".
#include "game/GameData/GameLocalDataManager.h"

#include "engine/Services.h"

namespace game {

void GameLocalDataManager::Open() {
    if (opened_) return;
    // Marked first, so the saves made while creating the first record reach this same store.
    opened_ = true;
    Create();
}

const std::string& GameLocalDataManager::FilePath() {
    Open();
    return filePath;
}

GameData* GameLocalDataManager::Cache(GameData record) {
    cached_ = std::make_unique<GameData>(std::move(record));
    cached_->SetStore(this);
    return cached_.get();
}

void GameLocalDataManager::Create() {
    filePath = engine::IFiles::Join(engine::Svc().files->PersistentDataPath(), kFileName);
    if (ReadRecord()) return;
    InitNewRecord();
}

void GameLocalDataManager::InitNewRecord() {
    GameData record;
    record.SetStore(this);
    if (record.tipsItemCount != kFirstRunTips) record.SetTipsItemCount(kFirstRunTips);
    record.SetHammerItemCount(kFirstRunHammers);
    SaveGameData(record);
}

GameData* GameLocalDataManager::ReadRecord() {
    engine::IFiles& files = *engine::Svc().files;
    if (cached_ || !files.Exists(filePath)) return cached_.get();
    std::optional<std::string> text = files.ReadAllText(filePath);
    if (text) {
        engine::LogMessage(*text);
        if (std::optional<GameData> parsed = GameData::FromJson(*text))
            return Cache(std::move(*parsed));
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
            if (std::optional<GameData> parsed = GameData::FromJson(*again))
                return Cache(std::move(*parsed));
        }
    }
    return nullptr;
}

GameData* GameLocalDataManager::GetGameData() {
    Open();
    if (GameData* record = ReadRecord()) return record;
    // No file (deleted, or it could not be written): go on with a fresh record in memory so no
    // caller ever sees none; the file comes back with the next save.
    GameData fresh;
    fresh.tipsItemCount = kFirstRunTips;
    fresh.hammerItemCount = kFirstRunHammers;
    return Cache(fresh);
}

void GameLocalDataManager::SaveGameData(const GameData& record) {
    Open();
    if (!engine::Svc().files->WriteAllTextAtomic(filePath, record.ToJson()))
        engine::LogWarning(std::string("Could not save ") + kFileName);
}

void GameLocalDataManager::DeleteGameData() {
    Open();
    engine::IFiles& files = *engine::Svc().files;
    if (!files.Exists(filePath)) return;
    // Callers may still hold the old record; keep it alive until the manager goes.
    if (cached_) retired_.push_back(std::move(cached_));
    files.Delete(filePath);
}

}  // namespace game
