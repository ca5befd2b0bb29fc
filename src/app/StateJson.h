// StateJson.h: the automation state line: one JSON object read from the game's components, with
// the sounds, vibrations and warnings/errors since the previous state line.
#pragma once

#include <memory>
#include <string>

namespace engine {
class RecordingLog;
class Scene;
}  // namespace engine

namespace game {
struct GameScene;
}

namespace app {

class AudioRecorder;
class VibratorRecorder;

// The record's member of the state line, kept while the record stays the same, so a line does
// not serialise the record again (comparing it is far cheaper). One per program run.
class RecordJsonCache {
  public:
    RecordJsonCache();
    ~RecordJsonCache();
    struct Entry;
    std::unique_ptr<Entry> entry;
    int serialisations = 0;  // how often the record was serialised for a line
};

struct StateSources {
    engine::Scene* scene = nullptr;
    game::GameScene* gameScene = nullptr;  // may be null (no game built)
    AudioRecorder* audio = nullptr;
    VibratorRecorder* vibrator = nullptr;
    engine::RecordingLog* log = nullptr;
    RecordJsonCache* recordCache = nullptr;  // may be null (the record is serialised every time)
};

// Builds the line and takes the recorded sounds, vibrations and log entries.
std::string BuildStateLine(const StateSources& s);

}  // namespace app
