// ObjectPoolTest.cpp: reuse order, freeness by hierarchy activity, the pool callbacks and
// making copies of templates.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "game/Pool/ObjectPool.h"
#include "game/Utils/Template.h"

using engine::Node;

namespace {

// The pool hands out nodes that are inactive in the hierarchy and calls its template only when
// none is free. PoolItem counts the callbacks and notes whether its node was active at that
// moment, which lets the tests check the order of callback and activation. The fixture's template
// counts what it builds, so reuse shows as an unchanged count.
struct PoolItem : game::ObjectPoolItem {
    int taken = 0, returned = 0;
    bool activeWhenTaken = false, activeWhenReturned = false;
    void OnTakeFromPool() override {
        ++taken;
        activeWhenTaken = node()->activeSelf();
    }
    void OnReturnedToPool() override {
        ++returned;
        activeWhenReturned = node()->activeSelf();
    }
};

class ObjectPoolTest : public ::testing::Test {
  protected:
    engine::Scene scene;
    int built = 0;
    bool templateActive = true;
    // The lambda captures this, so a change to templateActive affects the next copy even though
    // the pool already holds the template.
    game::Template item = [this] {
        ++built;
        auto n = std::make_unique<Node>("item" + std::to_string(built));
        n->AddComponent<PoolItem>();
        n->SetActive(templateActive);
        return n;
    };
    // Declared after item because members are initialised in declaration order and the pool is
    // built from it.
    game::ObjectPool<PoolItem> pool{item};
    engine::RecordingLog& rlog() {
        return static_cast<engine::RecordingLog&>(*scene.services().log);
    }
    static PoolItem* Item(Node* n) { return n->GetComponent<PoolItem>(); }
};

TEST_F(ObjectPoolTest, MakesCopiesOnDemandAndReusesReturnedOnes) {
    EXPECT_TRUE(pool.pool.empty());
    Node* a = pool.GetObject();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(a->parent(), nullptr);  // a copy with no parent is a scene root
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(Item(a)->taken, 1);
    Node* b = pool.GetObject();
    EXPECT_NE(b, a);
    EXPECT_EQ(built, 2);
    pool.ReturnObject(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(Item(a)->returned, 1);
    EXPECT_TRUE(Item(a)->activeWhenReturned);  // told before it is hidden
    EXPECT_EQ(pool.GetObject(), a);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(Item(a)->taken, 2);
    EXPECT_TRUE(Item(a)->activeWhenTaken);  // told after it is shown
    EXPECT_EQ(pool.pool.size(), 2u);
}

TEST_F(ObjectPoolTest, EarliestMadeFreeObjectGoesFirst) {
    Node* a = pool.GetObject();
    pool.GetObject();
    Node* c = pool.GetObject();
    // Returned in the order c, a but handed out as a, c: the search follows creation order, not
    // return order.
    pool.ReturnObject(c);
    pool.ReturnObject(a);
    EXPECT_EQ(pool.GetObject(), a);
    EXPECT_EQ(pool.GetObject(), c);
    EXPECT_EQ(built, 3);
}

TEST_F(ObjectPoolTest, AnObjectUnderAnInactiveAncestorCountsAsFree) {
    Node* holder = scene.canvas()->AddChild("holder");
    Node* a = pool.GetObject();
    a->SetParent(holder);
    // The node's own active flag stays set; only its state in the hierarchy changes, and that is
    // what the pool looks at.
    holder->SetActive(false);
    EXPECT_EQ(pool.GetObject(), a);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(a->parent(), holder);  // callers own placement
}

TEST_F(ObjectPoolTest, ReturningTwiceCallsBackTwice) {
    Node* a = pool.GetObject();
    pool.ReturnObject(a);
    // The node is already inactive here, yet the callback still runs, so an OnReturnedToPool
    // override must tolerate repeated calls.
    pool.ReturnObject(a);
    EXPECT_EQ(Item(a)->returned, 2);
    EXPECT_FALSE(a->activeSelf());
}

TEST_F(ObjectPoolTest, ACopyOfAnInactiveTemplateStaysInactive) {
    templateActive = false;
    // A newly built copy keeps the template's active state; only a reused object is switched on.
    Node* a = pool.GetObject();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.GetObject(), a);  // inactive, so free: handed out again, now shown
    EXPECT_TRUE(a->activeSelf());
}

TEST_F(ObjectPoolTest, FaultsAreLoggedNotFatal) {
    game::ObjectPool<PoolItem> bare([] { return std::make_unique<Node>("bare"); });
    Node* n = bare.GetObject();
    ASSERT_NE(n, nullptr);
    bare.ReturnObject(n);
    bare.ReturnObject(nullptr);
    game::ObjectPool<PoolItem> empty([] { return std::unique_ptr<Node>(); });
    EXPECT_EQ(empty.GetObject(), nullptr);
    // A null result from the template is not stored, so later searches never meet an empty entry.
    EXPECT_TRUE(empty.pool.empty());
    // One error for each faulty call: taking and returning a node without a PoolItem, returning
    // null, and a template that yields nothing.
    EXPECT_EQ(rlog().Texts(engine::LogLevel::Error).size(), 4u);
}

TEST_F(ObjectPoolTest, InstantiateAttachesTheCopy) {
    Node* parent = scene.canvas()->AddChild("parent");
    parent->AddChild("first");
    Node* copy = game::Instantiate(item, parent);
    EXPECT_EQ(copy->parent(), parent);
    // "first" holds index 0, so the copy was appended after it.
    EXPECT_EQ(copy->GetSiblingIndex(), 1);
    Node* root = game::Instantiate(item, nullptr);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(scene.roots().back().get(), root);
    EXPECT_EQ(game::Instantiate(game::Template(), parent), nullptr);
}

}  // namespace
