// Game.h: the per-scene owner of what the game keeps beside its components: the game state and
// the user-record store. Each scene has one (made on first use, destroyed after the scene's
// nodes), so a new scene is a new game; the scene builder hands its members to the components.
#pragma once

#include <utility>
#include <vector>

#include "engine/Object.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"

namespace engine {
class Scene;
}

namespace game {

class Game {
  public:
    // The game of this scene, made on first use.
    static Game& Of(engine::Scene& scene);
    // The game of the current scene; null when there is no current scene.
    static Game* Current();

    GameStateManager stateManager;
    GameLocalDataManager localData;

    // The scene's single components behind the Instance accessors that the game's interfaces
    // name: each registers itself as it wakes (the last one wins) and reads as null once
    // destroyed. Components never reach each other this way; the scene builder wires them.
    template <class T>
    void Register(T* component) {
        for (auto& [key, held] : registered_)
            if (key == &kKey<T>) {
                held = component;
                return;
            }
        registered_.emplace_back(&kKey<T>, component);
    }
    template <class T>
    T* Registered() const {
        for (const auto& [key, held] : registered_)
            if (key == &kKey<T>) return static_cast<T*>(held.Get());
        return nullptr;
    }

  private:
    template <class T>
    static constexpr char kKey = 0;  // its address names the type
    std::vector<std::pair<const char*, engine::Weak<engine::Object>>> registered_;
};

// The registered T of the current scene's game, or null.
template <class T>
T* CurrentInstance() {
    Game* game = Game::Current();
    return game ? game->Registered<T>() : nullptr;
}

}  // namespace game
