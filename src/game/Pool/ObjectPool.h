// ObjectPool.h: reuses objects made from one template. An object is free while it is not active
// in the hierarchy; the pool keeps every object it made and never destroys one.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Services.h"
#include "game/Pool/ObjectPoolItem.h"
#include "game/Utils/Template.h"

namespace game {

template <class T>
class ObjectPool {
    static_assert(std::is_base_of_v<ObjectPoolItem, T>);

  public:
    explicit ObjectPool(Template templateObject) : templateObject(std::move(templateObject)) {}

    Template templateObject;
    int initialPoolSize = 10;  // kept for the scene's settings; the pool fills on demand
    // Every object made, in creation order. Weak, so an object someone else destroyed (at
    // scene teardown, say) is skipped instead of touched.
    std::vector<engine::Weak<engine::Node>> pool;

    // An active object ready for use: the earliest-made free one, else a new copy as a scene
    // root (active when the template is). Null, with an error logged, when the template
    // builds nothing.
    engine::Node* GetObject() {
        for (auto& w : pool) {
            engine::Node* n = w.Get();
            if (!n || n->IsDestroyed() || n->activeInHierarchy()) continue;
            n->SetActive(true);
            Notify(n, &T::OnTakeFromPool);
            return n;
        }
        engine::Node* n = Instantiate(templateObject, nullptr);
        if (!n) return nullptr;
        pool.emplace_back(n);
        Notify(n, &T::OnTakeFromPool);
        return n;
    }

    // Gives an object back: OnReturnedToPool, then it is hidden; it keeps its parent.
    void ReturnObject(engine::Node* obj) {
        if (!obj) {
            engine::LogError("ObjectPool: ReturnObject was given no object");
            return;
        }
        Notify(obj, &T::OnReturnedToPool);
        obj->SetActive(false);
    }

  private:
    static void Notify(engine::Node* n, void (T::*call)()) {
        if (T* item = n->GetComponent<T>()) {
            (item->*call)();
        } else {
            engine::LogError("ObjectPool: object " + n->name + " has no pooled component");
        }
    }
};

}  // namespace game
