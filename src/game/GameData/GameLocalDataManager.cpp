// GameLocalDataManager.cpp: reading, creating and saving "userdata.json".
#include "game/GameData/GameLocalDataManager.h"

#include <algorithm>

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
    if (cached_ || leaveFile_ || !files.Exists(filePath)) return cached_.get();
    // One byte past the limit tells a file that is too long; the rest is never read.
    std::optional<std::string> text = files.ReadAtMost(filePath, GameData::kMaxTextBytes + 1);
    if (!text) return SetAside(" could not be read");
    if (text->size() > GameData::kMaxTextBytes)
        return SetAside(" could not be read: it is larger than " +
                        std::to_string(GameData::kMaxTextBytes) +
                        " bytes, more than any record holds");
    engine::LogMessage(engine::LogExcerpt(*text));
    if (std::optional<GameData> parsed = GameData::FromJson(*text))
        return Cache(std::move(*parsed));
    return SetAside(" could not be read");
}

// An unreadable file is never destroyed: it moves to the first free name beside it (earlier ones
// are kept) and the game goes on with a new record. When it cannot be moved at all, it stays as
// it is and the launch plays on a new record that is never written over it.
GameData* GameLocalDataManager::SetAside(const std::string& why) {
    engine::IFiles& files = *engine::Svc().files;
    for (int n = 0; n < kAsideNames; ++n) {
        const std::string suffix =
            std::string(kCorruptSuffix) + (n == 0 ? "" : "." + std::to_string(n));
        if (files.RenameNoReplace(filePath, filePath + suffix) != engine::IFiles::Renamed::Done)
            continue;
        engine::LogWarning(std::string(kFileName) + why + "; kept as " + kFileName + suffix +
                           " and started a new record");
        InitNewRecord();
        if (files.Exists(filePath)) {
            if (std::optional<std::string> again = files.ReadAllText(filePath)) {
                if (std::optional<GameData> parsed = GameData::FromJson(*again))
                    return Cache(std::move(*parsed));
            }
        }
        return nullptr;
    }
    leaveFile_ = true;
    engine::LogWarning(std::string(kFileName) + why +
                       " and could not be kept aside; it is left as it is, and this launch plays "
                       "on a new record that is not saved");
    return Cache(FirstRunRecord());
}

GameData GameLocalDataManager::FirstRunRecord() {
    GameData fresh;
    fresh.tipsItemCount = kFirstRunTips;
    fresh.hammerItemCount = kFirstRunHammers;
    return fresh;
}

GameData* GameLocalDataManager::GetGameData() {
    Open();
    if (GameData* record = ReadRecord()) return record;
    // No file (deleted, or it could not be written): go on with a fresh record in memory so no
    // caller ever sees none; the file comes back with the next save. After a deletion the
    // session keeps its consent and tutorial flags, or the game in play would turn into the
    // tutorial.
    GameData fresh = FirstRunRecord();
    fresh.privacyPass = deletedPrivacyPass_;
    fresh.guideFinish = deletedGuideFinish_;
    return Cache(fresh);
}

// What another game may have stored that a save must never take back.
void GameLocalDataManager::KeepGrowing(GameData& mine, const Growing& stored) {
    mine.highScore = std::max(mine.highScore, stored.highScore);
    mine.privacyPass = mine.privacyPass || stored.privacyPass;
    mine.guideFinish = mine.guideFinish || stored.guideFinish;
}

void GameLocalDataManager::Remember(std::string text, std::optional<Growing> growing) {
    lastText_ = std::move(text);
    lastGrowing_ = growing;
    remembered_ = true;
}

std::optional<GameLocalDataManager::Growing> GameLocalDataManager::ReadStored() {
    engine::IFiles& files = *engine::Svc().files;
    if (leaveFile_ || !files.Exists(filePath)) return std::nullopt;
    std::optional<std::string> text = files.ReadAtMost(filePath, GameData::kMaxTextBytes + 1);
    if (!text || text->size() > GameData::kMaxTextBytes) return std::nullopt;
    if (remembered_ && *text == lastText_) return lastGrowing_;
    std::optional<GameData> stored = GameData::FromJson(*text);
    std::optional<Growing> growing;
    if (stored) growing = Growing::Of(*stored);
    Remember(std::move(*text), growing);
    return growing;
}

void GameLocalDataManager::TakeInStored() {
    Open();
    if (!cached_) return;
    if (std::optional<Growing> stored = ReadStored()) KeepGrowing(*cached_, *stored);
}

void GameLocalDataManager::SaveGameData(const GameData& record) {
    Open();
    if (leaveFile_) return;
    GameData out = record;
    // The flags the session kept from a record deleted in it are not the player's any more.
    if (deletedPrivacyPass_) out.privacyPass = false;
    if (deletedGuideFinish_) out.guideFinish = false;
    if (std::optional<Growing> stored = ReadStored()) {
        KeepGrowing(out, *stored);
        if (cached_.get() == &record) KeepGrowing(*cached_, *stored);
    }
    std::string text = out.ToJson();
    if (engine::Svc().files->WriteAllTextAtomic(filePath, text))
        Remember(std::move(text), Growing::Of(out));
    else
        engine::LogWarning(std::string("Could not save ") + kFileName);
}

void GameLocalDataManager::DeleteGameData() {
    Open();
    engine::IFiles& files = *engine::Svc().files;
    if (!files.Exists(filePath)) return;
    // Callers may still hold the old record; keep it alive until the manager goes.
    if (cached_) {
        deletedPrivacyPass_ = deletedPrivacyPass_ || cached_->privacyPass;
        deletedGuideFinish_ = deletedGuideFinish_ || cached_->guideFinish;
        retired_.push_back(std::move(cached_));
    }
    files.Delete(filePath);
}

}  // namespace game
