// CoroutineManager.cpp: the join of several routines.
#include "game/Utils/CoroutineManager.h"

#include <algorithm>
#include <memory>

#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Game.h"

namespace game {

CoroutineManager* CoroutineManager::Instance() {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) {
        engine::LogError("CoroutineManager: no current scene");
        return nullptr;
    }
    Game& game = Game::Of(*scene);
    CoroutineManager* m = game.Registered<CoroutineManager>();
    if (m && !m->node()->IsDestroyed()) return m;
    // The game has one scene for its whole run, so a root of it lives as long as the game.
    m = scene->CreateRoot("CoroutineManager")->AddComponent<CoroutineManager>();
    game.Register(m);
    return m;
}

engine::Routine CoroutineManager::TrackCoroutine(engine::Routine routine,
                                                 std::function<void()> onComplete) {
    engine::RoutineHandle h = StartRoutine(std::move(routine));
    // Ended, stopped, or ended by a failure (already logged): a failed routine must not keep
    // its joiner waiting for ever.
    co_await engine::Wait::For(h);
    if (onComplete) onComplete();
}

engine::Routine CoroutineManager::WaitForAll(std::vector<engine::Routine> routines) {
    auto done = std::make_shared<std::vector<char>>(routines.size(), 0);
    for (size_t i = 0; i < routines.size(); ++i) {
        auto mark = [done, i] { (*done)[i] = 1; };
        // A manager that cannot host (inactive) has logged it; waiting on would never end.
        if (!StartRoutine(TrackCoroutine(std::move(routines[i]), mark))) mark();
    }
    auto allDone = [done] {
        return std::all_of(done->begin(), done->end(), [](char c) { return c != 0; });
    };
    co_await engine::Wait::Until(allDone);
}

engine::Routine CoroutineManager::WaitForAll(
    std::vector<std::function<engine::Routine()>> routines) {
    // The makers are called here, at the first step, so the list is read only then.
    std::vector<engine::Routine> made;
    made.reserve(routines.size());
    for (auto& make : routines)
        made.push_back(make ? make() : engine::Routine());
    co_await WaitForAll(std::move(made));
}

}  // namespace game
