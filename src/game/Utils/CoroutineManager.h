// CoroutineManager.h: a long-lived routine host that runs several routines side by side and
// lets a caller wait until all of them have ended.
#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace game {

class CoroutineManager : public engine::Behaviour {
  public:
    // The current scene's manager; made on first use (a root node "CoroutineManager" of the
    // scene), and again when the one held has been destroyed.
    static CoroutineManager* Instance();

    // A routine to await as a nested routine: at its first step it starts every routine of the
    // list on this manager, in list order, and it ends once all of them have ended. The
    // routines belong to the manager, so they run on if the caller goes away.
    engine::Routine WaitForAll(std::vector<std::function<engine::Routine()>> routines);
    engine::Routine WaitForAll(std::vector<engine::Routine> routines);

    bool WantsUpdate() const override { return false; }

  private:
    // Runs the routine on this manager to its end, then calls onComplete.
    engine::Routine TrackCoroutine(engine::Routine routine, std::function<void()> onComplete);
};

}  // namespace game
