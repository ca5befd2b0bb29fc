// NodeTest.cpp: hierarchy, the component lifecycle, deferred destruction and weak handles.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"

using namespace engine;

namespace {

// Probes write here through a global because each one carries only its tag. The pointer is valid
// just between SetUp and TearDown. A probe that outlives TearDown finds null and records nothing.
std::vector<std::string>* g_events = nullptr;

struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t) : tag(std::move(t)) {}
    // Appends "<tag>:<what>", so one list shows the order of calls across several probes, for
    // example "a:Awake" followed by "a:OnEnable".
    void Say(const char* what) {
        if (g_events) g_events->push_back(tag + ":" + what);
    }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void Update() override { Say("Update"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
};

// A type nothing derives from: GetComponent finds it by its exact type.
struct Sealed final : Probe {
    using Probe::Probe;
};

class NodeTest : public ::testing::Test {
  protected:
    void SetUp() override { g_events = &events; }
    // Runs before the fixture's members are destroyed. The scene then tears down its remaining
    // probes, and their last callbacks find a null pointer, so they add nothing to the list.
    void TearDown() override { g_events = nullptr; }
    // Declared before the scene, so it is destroyed after it.
    std::vector<std::string> events;
    Scene scene;
    using V = std::vector<std::string>;
};

TEST_F(NodeTest, LifecycleRunsInOrder) {
    Node* n = scene.canvas()->AddChild("n");
    n->AddComponent<Probe>("a");
    EXPECT_EQ(events, (V{"a:Awake", "a:OnEnable"}));
    events.clear();
    scene.Frame(1 / 60.f);
    // Start waits for the first frame after the component wakes and runs there ahead of its first
    // Update. The next frame has Update alone.
    EXPECT_EQ(events, (V{"a:Start", "a:Update"}));
    events.clear();
    scene.Frame(1 / 60.f);
    EXPECT_EQ(events, (V{"a:Update"}));
    events.clear();
    n->SetActive(false);
    scene.Frame(1 / 60.f);
    EXPECT_EQ(events, (V{"a:OnDisable"}));
    events.clear();
    n->SetActive(true);
    EXPECT_EQ(events, (V{"a:OnEnable"}));  // Awake only once
}

TEST_F(NodeTest, DetachedSubtreeWakesWhenAttached) {
    auto root = std::make_unique<Node>("tmpl");
    root->AddComponent<Probe>("p");
    root->AddChild("child")->AddComponent<Probe>("c");
    EXPECT_TRUE(events.empty());  // nothing wakes while detached: templates are wired first
    scene.canvas()->AddChild(std::move(root));
    // The order is node by node from the top: the parent's probe gets both Awake and OnEnable
    // before the child's probe gets either. No frame is needed, as attaching does the waking.
    EXPECT_EQ(events, (V{"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"}));
}

TEST_F(NodeTest, InactiveParentKeepsChildrenAsleep) {
    Node* parent = scene.canvas()->AddChild("parent");
    parent->SetActive(false);
    Node* child = parent->AddChild("child");
    child->AddComponent<Probe>("c");
    // The child's own flag stays true under a hidden parent; only the value combined with its
    // ancestors is false. The combined value decides whether components wake, so showing the
    // parent is enough to wake the child's probe.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(events.empty());
    scene.Frame(1 / 60.f);
    EXPECT_TRUE(events.empty());
    parent->SetActive(true);
    EXPECT_EQ(events, (V{"c:Awake", "c:OnEnable"}));
}

TEST_F(NodeTest, DestroyIsDeferredToTheEndOfTheFrame) {
    Node* n = scene.canvas()->AddChild("n");
    Probe* p = n->AddComponent<Probe>("a");
    // Weak handles are needed because the raw pointers n and p dangle once the frame has removed
    // the node. After that only the handles may be asked.
    Weak<Node> wn = n;
    Weak<Probe> wp = p;
    scene.Frame(1 / 60.f);
    events.clear();
    n->Destroy();
    EXPECT_TRUE(wn);  // still there until the frame ends
    EXPECT_TRUE(n->IsDestroyed());
    // The node is marked at once but still takes part in this frame: it gets its Update, and only
    // then OnDisable and OnDestroy as it is removed.
    scene.Frame(1 / 60.f);
    EXPECT_FALSE(wn);
    EXPECT_FALSE(wp);
    EXPECT_TRUE(wn.Expired());
    EXPECT_EQ(events, (V{"a:Update", "a:OnDisable", "a:OnDestroy"}));
    EXPECT_EQ(scene.canvas()->childCount(), 0);
}

// A sleeping component misses Update until woken and keeps its place in tree order; Start is
// not held back by sleep.
TEST_F(NodeTest, SleepingComponentsMissUpdateUntilWokenAndKeepTheirPlace) {
    Node* a = scene.canvas()->AddChild("a");
    Probe* pa = a->AddComponent<Probe>("a");
    Probe* pb = a->AddChild("b")->AddComponent<Probe>("b");
    scene.canvas()->AddChild("c")->AddComponent<Probe>("c");
    pb->Sleep();
    events.clear();
    scene.Frame(1 / 60.f);
    // Starts for the whole tree come before the first Update. b sleeps, so it has a Start here but
    // no Update, and its next frame below goes straight to Update.
    EXPECT_EQ(events, (V{"a:Start", "b:Start", "c:Start", "a:Update", "c:Update"}));
    pb->Wake();
    pa->Sleep();
    events.clear();
    scene.Frame(1 / 60.f);
    EXPECT_EQ(events, (V{"b:Update", "c:Update"}));
    pa->Wake();
    events.clear();
    scene.Frame(1 / 60.f);
    EXPECT_EQ(events, (V{"a:Update", "b:Update", "c:Update"}));
}

// The scene skips subtrees where nothing is due; whatever becomes due there (a component
// added, moved in, enabled, shown or woken) is updated from the next frame on, and nothing
// that left is.
TEST_F(NodeTest, UpdatesFollowComponentsThroughMovesActivityAndDestruction) {
    Node* quiet = scene.canvas()->AddChild("quiet");
    Node* busy = scene.canvas()->AddChild("busy");
    Node* x = busy->AddChild("x");
    Probe* px = x->AddComponent<Probe>("x");
    // Uses up x's Start, so no step below expects one for x.
    scene.Frame(1 / 60.f);
    struct Step {
        std::function<void()> change;
        V expected;
    };
    // Filled in by the third step and captured by reference, so the later steps see the node. They
    // depend on that step having run.
    Node* y = nullptr;
    // Each step builds on the tree left by the one before, so the rows can't be reordered or
    // dropped singly. The expected list joins the events of the change itself with those of the
    // one frame after it. When quiet is shown again, for example, x and y are enabled within
    // SetActive, then the frame gives y its first Start and updates both.
    const std::vector<Step> steps = {
        {[&] { x->SetParent(quiet); }, {"x:Update"}},
        {[&] { quiet->SetActive(false); }, {"x:OnDisable"}},
        {[&] { y = quiet->AddChild("y"); }, {}},
        {[&] { y->AddComponent<Probe>("y"); }, {}},
        {[&] { quiet->SetActive(true); },
         {"x:OnEnable", "y:Awake", "y:OnEnable", "y:Start", "x:Update", "y:Update"}},
        {[&] { px->SetEnabled(false); }, {"x:OnDisable", "y:Update"}},
        {[&] { px->SetEnabled(true); }, {"x:OnEnable", "x:Update", "y:Update"}},
        {[&] { y->SetParent(busy); }, {"x:Update", "y:Update"}},
        {[&] { y->Destroy(); }, {"x:Update", "y:Update", "y:OnDisable", "y:OnDestroy"}},
        {[&] { x->DestroyComponent(px); }, {"x:OnDisable", "x:OnDestroy"}},
        {[] {}, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        events.clear();
        steps[i].change();
        scene.Frame(1 / 60.f);
        EXPECT_EQ(events, steps[i].expected) << "step " << i;
    }
}

// Under a node with many children and few of them due (a long board with a cell animating), the
// walk visits only those few, yet still in child order through waking, reordering, moves between
// such nodes and destruction.
TEST_F(NodeTest, FewDueAmongManyChildrenUpdateInChildOrder) {
    // Builds a node with 32 children, each with one probe. Child and probe share a name, "a0" to
    // "a31" for the row "a", so the expected lists can be read as positions in the row.
    auto row = [&](const std::string& name) {
        Node* parent = scene.canvas()->AddChild(name);
        std::vector<Probe*> probes;
        for (int i = 0; i < 32; ++i)
            probes.push_back(parent->AddChild(name + std::to_string(i))
                                 ->AddComponent<Probe>(name + std::to_string(i)));
        return probes;
    };
    const std::vector<Probe*> pa = row("a");
    const std::vector<Probe*> pb = row("b");
    Node* b = pb[0]->node()->parent();
    // Lets all 64 probes have their Start while awake. From here on, an awake probe adds only its
    // Update.
    scene.Frame(1 / 60.f);
    for (Probe* p : pa)
        p->Sleep();
    for (Probe* p : pb)
        p->Sleep();
    Node* deep = nullptr;
    // As above, the steps are cumulative and each is followed by one frame. The first has no
    // change: with every probe asleep, the frame must record nothing.
    const std::vector<std::pair<std::function<void()>, V>> steps = {
        {[] {}, {}},
        {[&] {
             // Woken in the opposite order to their places. The update order still has a3 first,
             // because it comes from the children's order and not from the order of waking.
             pa[20]->Wake();
             pa[3]->Wake();
         },
         {"a3:Update", "a20:Update"}},
        {[&] { pa[20]->node()->SetAsFirstSibling(); }, {"a20:Update", "a3:Update"}},
        {[&] { pa[3]->node()->SetParent(b); }, {"a20:Update", "a3:Update"}},
        {[&] {
             // Both are now in row b. With a3 at index 0 and b31 behind it, a3 updates first, and
             // both come after a20, which is in the earlier row.
             pb[31]->Wake();
             pa[3]->node()->SetSiblingIndex(0);
         },
         {"a20:Update", "a3:Update", "b31:Update"}},
        {[&] { deep = pa[5]->node()->AddChild("deep"); },
         {"a20:Update", "a3:Update", "b31:Update"}},
        {[&] { deep->AddComponent<Probe>("deep"); },
         {"deep:Awake", "deep:OnEnable", "deep:Start", "a20:Update", "deep:Update", "a3:Update",
          "b31:Update"}},
        {[&] { pa[20]->node()->Destroy(); },
         {"a20:Update", "deep:Update", "a3:Update", "b31:Update", "a20:OnDisable",
          "a20:OnDestroy"}},
        {[&] { pa[5]->node()->SetActive(false); },
         {"a5:OnDisable", "deep:OnDisable", "a3:Update", "b31:Update"}},
        {[&] {
             // Puts the last two awake probes to sleep: a20 is gone and deep is hidden under a5.
             // The frame then has nothing to update.
             pa[3]->Sleep();
             pb[31]->Sleep();
         },
         {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        events.clear();
        steps[i].first();
        scene.Frame(1 / 60.f);
        EXPECT_EQ(events, steps[i].second) << "step " << i;
    }
}

// The count of hidden children follows hiding, showing, adoption, moves and destruction.
TEST_F(NodeTest, InactiveChildCountFollowsTheChildren) {
    Node* a = scene.canvas()->AddChild("a");
    Node* b = scene.canvas()->AddChild("b");
    Node* x = a->AddChild("x");
    auto hidden = std::make_unique<Node>("y");
    // Hidden while still detached, so adoption itself must add it to the new parent's count.
    hidden->SetActive(false);
    Node* y = a->AddChild(std::move(hidden));
    EXPECT_EQ(a->inactiveChildCount(), 1);
    x->SetActive(false);
    // Hiding an already hidden node must not count it twice: x and y make 2, not 3.
    x->SetActive(false);
    EXPECT_EQ(a->inactiveChildCount(), 2);
    a->SetActive(false);  // a parent's own flag does not count for its children
    EXPECT_EQ(a->inactiveChildCount(), 2);
    // Only direct children count. The canvas sees the hidden a, but not x and y below it.
    EXPECT_EQ(scene.canvas()->inactiveChildCount(), 1);
    a->SetActive(true);
    y->SetParent(b);
    EXPECT_EQ(a->inactiveChildCount(), 1);
    EXPECT_EQ(b->inactiveChildCount(), 1);
    y->SetActive(true);
    EXPECT_EQ(b->inactiveChildCount(), 0);
    // x is still hidden when it is destroyed, so its removal has to lower the count as well, from
    // 1 to 0.
    x->Destroy();
    scene.Frame(1 / 60.f);
    EXPECT_EQ(a->inactiveChildCount(), 0);
    EXPECT_EQ(a->childCount(), 0);
}

TEST_F(NodeTest, DestroyingAComponentDuringUpdateOfAnotherIsSafe) {
    // Destroys another node from inside its own Update, while the scene is still walking the tree.
    // Clearing victim makes it happen once, so the later frames don't touch a pointer to a removed
    // node.
    struct Killer : Component {
        Node* victim = nullptr;
        void Update() override {
            if (victim) {
                victim->Destroy();
                victim = nullptr;
            }
        }
    };
    // a is added before b, so its Update comes first and b is already marked when the walk gets to
    // it.
    Node* a = scene.canvas()->AddChild("a");
    Node* b = scene.canvas()->AddChild("b");
    b->AddComponent<Probe>("b");
    a->AddComponent<Killer>()->victim = b;
    scene.Frames(3);
    // Only a is left; b went at the end of the frame in which it was marked.
    EXPECT_EQ(scene.canvas()->childCount(), 1);
}

TEST_F(NodeTest, SiblingOrderAndFind) {
    Node* c = scene.canvas();
    Node* a = c->AddChild("a");
    Node* b = c->AddChild("b");
    Node* d = b->AddChild("d");
    EXPECT_EQ(a->GetSiblingIndex(), 0);
    b->SetAsFirstSibling();
    EXPECT_EQ(b->GetSiblingIndex(), 0);
    EXPECT_EQ(c->child(1), a);
    // A node's Find takes a path relative to that node, while the scene's Find below starts with
    // the root's own name, "Canvas". A missing last part gives null.
    EXPECT_EQ(c->Find("b/d"), d);
    EXPECT_EQ(c->Find("b/x"), nullptr);
    EXPECT_EQ(scene.Find("Canvas/b/d"), d);
    a->SetSiblingIndex(99);  // clamped
    // With two children the last valid index is 1, so 99 ends up there.
    EXPECT_EQ(a->GetSiblingIndex(), 1);
}

TEST_F(NodeTest, OrderChildrenFirstPutsTheGivenFirstAndKeepsTheRestInOrder) {
    Node* c = scene.canvas();
    std::vector<Node*> kids;
    for (const char* name : {"a", "b", "c", "d", "e"})
        kids.push_back(c->AddChild(name));
    Node* stranger = kids[4]->AddChild("x");  // not a child of c: passed over
    auto names = [c] {
        std::string s;
        for (int i = 0; i < c->childCount(); ++i)
            s += c->child(i)->name;
        return s;
    };
    // Holds a stranger and a repeat on purpose. d goes first, x is passed over, b comes second and
    // the second d changes nothing. The rest keep their order a, c, e, which gives "dbace".
    const std::vector<Node*> first = {kids[3], stranger, kids[1], kids[3]};
    c->OrderChildrenFirst(first);
    EXPECT_EQ(names(), "dbace");
    EXPECT_EQ(kids[1]->GetSiblingIndex(), 1);
    EXPECT_EQ(stranger->parent(), kids[4]);
    // Already in order: nothing moves and the children count as unchanged.
    const uint64_t version = c->childrenVersion();
    const std::vector<Node*> again = {kids[3], kids[1]};
    c->OrderChildrenFirst(again);
    EXPECT_EQ(c->childrenVersion(), version);
    EXPECT_EQ(names(), "dbace");
}

TEST_F(NodeTest, SetParentKeepsTheWorldPosition) {
    Node* a = scene.canvas()->AddChild("a");
    a->SetAnchoredPosition({100, 50});
    a->SetLocalScale({2, 2, 1});
    Node* b = scene.canvas()->AddChild("b");
    b->SetAnchoredPosition({-30, 20});
    Vec3 before = b->position();
    // With true, the local values are recomputed so that the node stays put in the world. The new
    // parent has scale 2, so the local scale has to become 1 / 2 = 0.5.
    b->SetParent(a, true);
    EXPECT_EQ(b->parent(), a);
    Vec3 after = b->position();
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_NEAR(b->localScale().x, 0.5f, 1e-5);
    b->SetParent(scene.canvas(), false);
    EXPECT_EQ(b->parent(), scene.canvas());
}

TEST_F(NodeTest, ReparentingUnderOwnChildIsRefused) {
    Node* a = scene.canvas()->AddChild("a");
    Node* b = a->AddChild("b");
    // This would make a its own ancestor and cut both nodes off from the canvas. The call leaves
    // the tree as it was and logs one warning.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), scene.canvas());
    // The cast relies on the scene's log service being a RecordingLog, which keeps its texts by
    // level.
    EXPECT_EQ(static_cast<RecordingLog&>(*scene.services().log).Texts(LogLevel::Warning).size(),
              1u);
}

TEST_F(NodeTest, GetComponentOfAFinalTypeSkipsOthersAndTheDestroyed) {
    Node* a = scene.canvas()->AddChild("a");
    a->AddComponent<Probe>("plain");
    EXPECT_EQ(a->GetComponent<Sealed>(), nullptr);
    Sealed* gone = a->AddComponent<Sealed>("gone");
    Sealed* kept = a->AddComponent<Sealed>("kept");
    EXPECT_EQ(a->GetComponent<Sealed>(), gone);
    // No frame runs before the next lookup, so a component marked for destruction is passed over
    // at once, even though its removal is deferred.
    a->DestroyComponent(gone);
    EXPECT_EQ(a->GetComponent<Sealed>(), kept);
    // As a base it is found as before, by a cast.
    EXPECT_EQ(a->GetComponent<Probe>()->tag, "plain");
}

TEST_F(NodeTest, GetComponentsInChildrenSkipsInactiveUnlessAsked) {
    Node* a = scene.canvas()->AddChild("a");
    a->AddComponent<Probe>("1");
    Node* b = a->AddChild("b");
    b->AddComponent<Probe>("2");
    b->SetActive(false);
    // The search includes the node itself: the single result is a's own probe, as b is hidden.
    EXPECT_EQ(a->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(a->GetComponentsInChildren<Probe>(true).size(), 2u);
    // The upward search starts at b itself, so it finds "2" and not the parent's "1", and b being
    // hidden does not prevent it.
    EXPECT_EQ(b->GetComponentInParent<Probe>()->tag, "2");
}

TEST_F(NodeTest, SceneTeardownCallsOnDestroyOnce) {
    {
        // A scene of its own, since the fixture's is destroyed only after TearDown has cut off the
        // recording. No frame runs, so the probe never has a Start or an Update.
        Scene s;
        s.canvas()->AddChild("x")->AddComponent<Probe>("x");
        events.clear();
    }
    EXPECT_EQ(events, (V{"x:OnDisable", "x:OnDestroy"}));
}

TEST_F(NodeTest, FixedClockStepsInFiftiethsOfASecond) {
    scene.Frames(7);  // 7/60 s = 0.1167 s
    // Steps are 0.02 s long. 0.1167 s holds five whole steps, 0.10 s; the sixth would need 0.12 s,
    // so the remainder waits.
    EXPECT_NEAR(scene.time().fixedTime, 0.10, 1e-9);
    EXPECT_EQ(scene.time().frameCount, 7u);
}

}  // namespace

namespace {
TEST_F(NodeTest, StartRunsOnceEvenForComponentsWithoutUpdate) {
    struct Quiet : Component {
        int starts = 0, updates = 0;
        void Start() override { ++starts; }
        void Update() override { ++updates; }
        // Returning false keeps the component out of the updates even though it overrides Update.
        // Start does not depend on it.
        bool WantsUpdate() const override { return false; }
    };
    Quiet* q = scene.canvas()->AddChild("q")->AddComponent<Quiet>();
    scene.Frames(3);
    EXPECT_EQ(q->starts, 1);
    EXPECT_EQ(q->updates, 0);
}
}  // namespace

namespace {
TEST_F(NodeTest, ChildrenOfADestroyedNodeReportDestroyedAndStartNoRoutines) {
    struct Host : Component {};
    Node* parent = scene.canvas()->AddChild("parent");
    Host* h = parent->AddChild("child")->AddComponent<Host>();
    parent->Destroy();
    // Only the parent was marked and no frame has run, so the child reports destroyed because of
    // its ancestor. h is still valid here for the same reason.
    EXPECT_TRUE(h->node()->IsDestroyed());
    bool ran = false;
    auto r = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // Calling r() only creates the routine; its body would begin inside StartRoutine. The refusal
    // therefore means that not even the first step runs.
    h->StartRoutine(r());
    EXPECT_FALSE(ran);
}
}  // namespace
