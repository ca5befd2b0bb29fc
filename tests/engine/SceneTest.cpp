// SceneTest.cpp: objects that belong to a scene: one of each type, its own in each scene, and
// alive until every component of the scene has been destroyed.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {
namespace {

struct Counter {
    int n = 0;
    bool* gone = nullptr;
    ~Counter() {
        if (gone) *gone = true;
    }
};

// Counts in the scene's Counter when destroyed, so the counter must still be there.
class CountsOnDestroy : public Component {
  public:
    Counter* counter = nullptr;
    void OnDestroy() override { ++counter->n; }
};

TEST(SceneTest, EachSceneHasItsOwnLocalsMadeOnFirstUse) {
    Scene first;
    EXPECT_EQ(first.FindLocal<Counter>(), nullptr);
    Counter& c = first.Local<Counter>();
    EXPECT_EQ(&first.Local<Counter>(), &c);
    EXPECT_EQ(first.FindLocal<Counter>(), &c);
    c.n = 5;
    Scene second;
    EXPECT_NE(&second.Local<Counter>(), &c);
    EXPECT_EQ(second.Local<Counter>().n, 0);
}

TEST(SceneTest, LocalsOutliveTheComponents) {
    bool gone = false;
    auto scene = std::make_unique<Scene>();
    Counter& c = scene->Local<Counter>();
    c.gone = &gone;
    scene->canvas()->AddChild("n")->AddComponent<CountsOnDestroy>()->counter = &c;
    scene.reset();  // the component's OnDestroy writes into the counter, then it goes
    EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace engine
