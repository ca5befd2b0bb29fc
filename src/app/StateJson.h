// StateJson.h: the automation state line: one JSON object read from the game's components, with
// the sounds, vibrations and warnings/errors since the previous state line.
#pragma once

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

struct StateSources {
    engine::Scene* scene = nullptr;
    game::GameScene* gameScene = nullptr;  // may be null (no game built)
    AudioRecorder* audio = nullptr;
    VibratorRecorder* vibrator = nullptr;
    engine::RecordingLog* log = nullptr;
};

// Builds the line and takes the recorded sounds, vibrations and log entries.
std::string BuildStateLine(const StateSources& s);

}  // namespace app
