// Template.cpp: making copies of templates.
#include "game/Utils/Template.h"

#include "engine/Scene.h"
#include "engine/Services.h"

namespace game {

engine::Node* Instantiate(const Template& t, engine::Node* parent) {
    // Calling an empty std::function would throw, so this is tested first.
    if (!t) {
        engine::LogError("Instantiate: the template is empty");
        return nullptr;
    }
    std::unique_ptr<engine::Node> built = t();
    if (!built) {
        engine::LogError("Instantiate: the template built nothing");
        return nullptr;
    }
    // Ownership moves into the tree; the caller gets a plain pointer.
    if (parent) return parent->AddChild(std::move(built));
    engine::Scene* scene = engine::Scene::Current();
    // Only a copy without a parent needs a current scene; on failure built still owns the subtree
    // and frees it.
    if (!scene) {
        engine::LogError("Instantiate: no current scene to hold the copy");
        return nullptr;
    }
    return scene->AddRoot(std::move(built));
}

}  // namespace game
