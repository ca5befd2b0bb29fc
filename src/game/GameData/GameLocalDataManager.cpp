// GameLocalDataManager.cpp: reading, creating and saving "userdata.json".
#include "game/GameData/GameLocalDataManager.h"

#include <algorithm>
#include <limits>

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
    Learnt(record);
    cached_ = std::make_unique<GameData>(std::move(record));
    cached_->SetStore(this);
    return cached_.get();
}

// The record as this game found it: the base of its switches and the kept game it has seen.
void GameLocalDataManager::Learnt(const GameData& record) {
    switches_ = Switches::Of(record);
    lastLevel_ = record.levelData.value_or(LevelData{});
    const int32_t generation = lastLevel_.generation;
    lastGeneration_ = std::max(lastGeneration_, generation);
    std::lock_guard lock(onFile_->mutex);
    onFile_->generation = onFile_->previous = generation;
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
    std::string damage;
    if (std::optional<GameData> parsed = GameData::FromJson(*text, &damage)) {
        if (!damage.empty()) engine::LogWarning("kept game ignored: " + damage);
        return Cache(std::move(*parsed));
    }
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
        const engine::IFiles::Renamed moved = files.RenameNoReplace(filePath, filePath + suffix);
        if (moved == engine::IFiles::Renamed::Taken) continue;
        // A free name that still cannot be had (a full storage, a folder without the right):
        // every other name would fail the same way, each try costing a copy of the file.
        if (moved == engine::IFiles::Renamed::Failed) break;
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

void GameLocalDataManager::Merge(GameData& mine, const Switches& base, const GameData& stored,
                                 KeptOnFile& onFile) {
    mine.highScore = std::max(mine.highScore, stored.highScore);
    mine.privacyPass = mine.privacyPass || stored.privacyPass;
    mine.guideFinish = mine.guideFinish || stored.guideFinish;
    if (mine.audioOn == base.audioOn) mine.audioOn = stored.audioOn;
    if (mine.vibrateOn == base.vibrateOn) mine.vibrateOn = stored.vibrateOn;
    const bool keepingHere = mine.KeepGame();
    if (mine.keepGame == base.keepGame) mine.keepGame = stored.keepGame;
    if (mine.allowUndo == base.allowUndo) mine.allowUndo = stored.allowUndo;
    // A kept game other than the one this game last saw (or the one before, in case its last
    // write failed) was kept by another game since: it is the newer one and stays. A snapshot
    // without a generation was kept by no game that names its boards: nothing to take over.
    const int32_t generation = stored.levelData ? stored.levelData->generation : 0;
    if (generation != 0 && generation != onFile.generation && generation != onFile.previous)
        onFile.elsewhere = true;
    // Keeping turned off by another game takes this game's board off the file with it.
    if (onFile.elsewhere || (keepingHere && !mine.KeepGame())) mine.levelData = stored.levelData;
    // The hint and hammer counts go with the kept game: a launch resumes its board with them.
    if (onFile.elsewhere) {
        mine.tipsItemCount = stored.tipsItemCount;
        mine.hammerItemCount = stored.hammerItemCount;
    }
}

void GameLocalDataManager::TakeInStored() {
    Open();
    engine::IFiles& files = *engine::Svc().files;
    if (!cached_ || leaveFile_ || !files.Exists(filePath)) return;
    std::optional<std::string> text = files.ReadAtMost(filePath, GameData::kMaxTextBytes + 1);
    if (!text || text->size() > GameData::kMaxTextBytes) return;
    std::optional<GameData> stored = GameData::FromJson(*text);
    if (!stored) return;
    cached_->highScore = std::max(cached_->highScore, stored->highScore);
    cached_->privacyPass = cached_->privacyPass || stored->privacyPass;
    const int32_t generation = stored->levelData ? stored->levelData->generation : 0;
    {
        std::lock_guard lock(onFile_->mutex);
        // This store reads back its own latest text while it is being written.
        if (generation != 0 && generation != onFile_->generation &&
            generation != onFile_->previous && generation != lastGeneration_)
            onFile_->elsewhere = true;
    }
    lastGeneration_ = std::max(lastGeneration_, generation);
    NoticeElsewhere();
}

bool GameLocalDataManager::KeptElsewhere() {
    NoticeElsewhere();
    std::lock_guard lock(onFile_->mutex);
    return onFile_->elsewhere;
}

void GameLocalDataManager::NoticeElsewhere() {
    if (toldElsewhere_) return;
    {
        std::lock_guard lock(onFile_->mutex);
        if (!onFile_->elsewhere) return;
    }
    toldElsewhere_ = true;
    keptElsewhere.Emit();
}

void GameLocalDataManager::SaveGameData(const GameData& record) {
    Open();
    if (leaveFile_) return;
    NoticeElsewhere();  // a write since the last save may have learnt it
    GameData out = record;
    out.SetStore(nullptr);
    // The flags the session kept from a record deleted in it are not the player's any more.
    if (deletedPrivacyPass_) out.privacyPass = false;
    if (deletedGuideFinish_) out.guideFinish = false;
    // A board this game keeps is named by a new generation whenever it changed here (in memory
    // too, so the record held is the one on file); a save of anything else leaves the board as
    // it was named, so a copy that only turns a switch takes no game over.
    if (out.KeepGame() && out.levelData) {
        out.levelData->generation = lastLevel_.generation;
        if (*out.levelData != lastLevel_) {
            if (lastGeneration_ < std::numeric_limits<int32_t>::max()) ++lastGeneration_;
            out.levelData->generation = lastGeneration_;
            lastLevel_ = *out.levelData;
        }
        if (cached_.get() == &record) cached_->levelData->generation = out.levelData->generation;
    }
    const Switches base = switches_;
    switches_ = Switches::Of(out);
    auto mine = std::make_shared<const GameData>(std::move(out));
    std::shared_ptr<KeptOnFile> onFile = onFile_;
    // Runs when the store writes, perhaps later and on its own thread: only its captures. The
    // merges of one store run one at a time; the lock is held only for what the main thread
    // reads too, never while parsing or printing.
    auto merge = [mine, base, onFile](const std::optional<std::string>& stored) {
        GameData written = *mine;
        // While the file holds this game's last text, nobody else has saved: what was written is
        // merged again without parsing it (a kept board makes it tens of kilobytes).
        const bool ours = stored && onFile->lastRecord && *stored == onFile->lastWritten;
        std::optional<GameData> theirs;
        if (!ours && stored && stored->size() <= GameData::kMaxTextBytes)
            theirs = GameData::FromJson(*stored);
        {
            std::lock_guard lock(onFile->mutex);
            if (ours)
                Merge(written, base, *onFile->lastRecord, *onFile);
            else if (theirs)
                Merge(written, base, *theirs, *onFile);
            if (!onFile->elsewhere) {
                onFile->previous = onFile->generation;
                onFile->generation = written.levelData ? written.levelData->generation : 0;
            }
        }
        onFile->lastWritten = written.ToJson();
        onFile->lastRecord = std::move(written);
        return onFile->lastWritten;
    };
    auto text = [mine] { return mine->ToJson(); };
    if (!engine::Svc().files->WriteAllTextMerged(filePath, text, merge))
        engine::LogWarning(std::string("Could not save ") + kFileName);
    NoticeElsewhere();  // a store that writes in the call has just learnt it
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
    std::lock_guard lock(onFile_->mutex);
    onFile_->generation = onFile_->previous = 0;
    onFile_->lastWritten.clear();
    onFile_->lastRecord.reset();
    lastLevel_ = LevelData{};
}

}  // namespace game
