// Scene.cpp: the frame loop and the ownership of roots, services and subsystems.
#include "engine/Scene.h"

#include <cmath>
#include <limits>

#include "engine/DrawList.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Textures.h"
#include "engine/Tween.h"

namespace engine {

namespace {
// Advances the game one frame at a time and owns what the frame works on. Frame sets the clock
// first and then runs its steps in a fixed order, with deletion last. Destroy requests are held as
// weak handles until FlushDestroyed, so the update list can use plain pointers within a frame.
// Making a scene current also switches the global services and scheduler, and the destructor gives
// all three back to the scene that was current before.
Scene* g_scene = nullptr;
}

Scene* Scene::Current() {
    return g_scene;
}
Scene& CurrentScene() {
    // A scene must be current: the pointer is not tested here or in GetTime.
    return *g_scene;
}
const Time& GetTime() {
    return g_scene->time();
}

Scene::Scene()
    : tweens_(std::make_unique<TweenManager>()),
      input_(std::make_unique<InputSystem>(this)),
      layout_(std::make_unique<LayoutRebuilder>()),
      textures_(std::make_unique<TextureRegistry>()),
      drawList_(std::make_unique<DrawList>()),
      spareList_(std::make_unique<DrawList>()) {
    MakeCurrent();
    canvas_ = CreateRoot("Canvas");
    canvas_->SetSizeDelta({kCanvasWidth, kCanvasHeight});
    canvas_->SetAnchoredPosition({kCanvasWidth * 0.5f, kCanvasHeight * 0.5f});
}

void Scene::SetScreen(Vec2 canvasSize, SafeInsets insets) {
    if (canvasSize.x <= 0 || canvasSize.y <= 0) return;
    // An unchanged screen leaves the version alone, so whatever watches it does not lay out again
    // for nothing.
    if (canvasSize.x == canvasSize_.x && canvasSize.y == canvasSize_.y && insets == safeInsets_)
        return;
    canvasSize_ = canvasSize;
    safeInsets_ = insets;
    canvas_->SetSizeDelta(canvasSize);
    canvas_->SetAnchoredPosition(canvasSize * 0.5f);
    ++screenVersion_;
}

Scene::~Scene() {
    // OnDisable and OnDestroy handlers may use the shortcuts to the current scene, so these must
    // lead to the scene being torn down.
    MakeCurrent();
    routines_.Clear();
    tweens_->KillAll();
    // Every component hears OnDisable and OnDestroy, so singletons let go of their instances.
    for (auto& r : roots_) {
        r->activeSelf_ = false;
        r->UpdateActiveInHierarchy(false);
    }
    std::vector<Node*> stack;
    for (auto& r : roots_)
        stack.push_back(r.get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // Walked by index because OnDestroy may add components, which would invalidate an
        // iterator.
        for (size_t i = 0; i < n->components_.size(); ++i) {
            Component* c = n->components_[i].get();
            if (!c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
        }
        for (auto& c : n->children_)
            stack.push_back(c.get());
    }
    // The handlers above may have started routines or tweens, so both are cleared again before the
    // nodes go.
    routines_.Clear();
    tweens_->KillAll();
    roots_.clear();
    tweens_.reset();
    // After the nodes, newest first: the last component to go may still have used them.
    while (!locals_.empty())
        locals_.pop_back();
    // The earlier scene is held by plain pointer and must still exist at this point.
    if (g_scene == this) {
        g_scene = previous_;
        if (previous_) {
            SetServices(&previous_->services_);
            RoutineScheduler::SetCurrent(&previous_->routines_);
        } else {
            SetServices(nullptr);
            RoutineScheduler::SetCurrent(nullptr);
        }
    }
}

void Scene::MakeCurrent() {
    // Frame calls this every time; without the test a scene would record itself as its own
    // predecessor.
    if (g_scene != this) previous_ = g_scene;
    g_scene = this;
    SetServices(&services_);
    RoutineScheduler::SetCurrent(&routines_);
}

Node* Scene::CreateRoot(std::string name) {
    return AddRoot(std::make_unique<Node>(std::move(name)));
}

Node* Scene::AddRoot(std::unique_ptr<Node> n) {
    Node* raw = n.get();
    raw->parent_ = nullptr;
    raw->SetSceneRecursive(this);
    // The node gets its scene and its place among the roots before activation, so callbacks run by
    // activation can already find it.
    roots_.push_back(std::move(n));
    raw->UpdateActiveInHierarchy(true);
    return raw;
}

Node* Scene::Find(std::string_view path) const {
    // "Canvas/HammerLayer" splits into the root name "Canvas" and "HammerLayer", which is searched
    // below it. The first root with a matching name decides the result, even when the rest of the
    // path is not found there.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_)
        if (r->name == first)
            return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
    return nullptr;
}

void Scene::Frame(float dt) {
    MakeCurrent();
    time_.frameCount++;
    time_.deltaTime = dt;
    time_.time += dt;
    time_.fixedTime = std::floor(time_.time / Time::kFixedStep + 1e-6) * Time::kFixedStep;
    routines_.SetClock(time_.frameCount, time_.time);

    // What may change the picture is known before the steps run: input and network answers
    // come in, tweens and layout marks wait from earlier, and whatever ran since the last frame
    // left its count (a routine started by a script's command, a node made or moved).
    const bool input = input_->HasQueued();
    bool active = redrawRequested_ || input || services_.http->Busy() || tweens_->Busy() ||
                  layout_->PendingCount() > 0;
    const uint64_t updatesBefore = updatesRun_;
    // Resting followers take part in any frame that may change something, in their place in
    // the tree, as if they had never slept.
    if (!restingFollowers_.empty() && ChangePending()) WakeFollowers();
    followersRan_.clear();

    services_.http->Poll();
    input_->Dispatch();                            // 1
    RunUpdates();                                  // 2
    routines_.Step(time_.frameCount, time_.time);  // 3
    tweens_->Step(dt);                             // 4
    RunLateSteps();                                // 4b
    layout_->Rebuild();                            // 5

    const bool forced = redrawRequested_ || input || tweens_->adds() != seenTweenAdds_ ||
                        screenVersion_ != seenScreen_ || textures_->adds() != seenTextures_;
    active = active || forced || updatesRun_ != updatesBefore ||
             routines_.resumes() != seenResumes_ || Node::HierarchyVersion() != seenHierarchy_;
    redrawRequested_ = false;
    seenTweenAdds_ = tweens_->adds();
    seenScreen_ = screenVersion_;
    seenTextures_ = textures_->adds();
    seenResumes_ = routines_.resumes();
    FinishFrame(active || !followersRan_.empty(), forced);  // 6
    if (drawEnabled_ && !active && !frameChanged_) {
        // Drawn and the same picture: the followers that ran have caught up with everything.
        for (Component* c : followersRan_) {
            c->Sleep();
            restingFollowers_.emplace_back(c);
        }
    } else if (active && !restingFollowers_.empty()) {
        WakeFollowers();  // they see this frame's changes in the next, as they always did
    }
    followersRan_.clear();
    FlushDestroyed();  // 7
    // What step 7 took away shows from the next frame on.
    seenHierarchy_ = Node::HierarchyVersion();
}

bool Scene::ChangePending() const {
    if (redrawRequested_ || input_->HasQueued() || services_.http->Busy() || tweens_->Busy() ||
        layout_->PendingCount() > 0 || !destroyNodes_.empty() || !destroyComponents_.empty() ||
        tweens_->adds() != seenTweenAdds_ || screenVersion_ != seenScreen_ ||
        textures_->adds() != seenTextures_ || routines_.resumes() != seenResumes_ ||
        Node::HierarchyVersion() != seenHierarchy_)
        return true;
    // Another component due for Update (or Start) may change what the followers follow.
    for (const auto& r : roots_)
        if (r->activeInHierarchy_ && r->updateCount_ > 0) return true;
    return false;
}

void Scene::WakeFollowers() {
    auto resting = std::move(restingFollowers_);
    restingFollowers_.clear();
    for (auto& w : resting)
        if (Component* c = w.Get()) c->Wake();
}

void Scene::FinishFrame(bool active, bool forced) {
    if (!drawEnabled_) {
        frameChanged_ = active;
        listCurrent_ = false;
        return;
    }
    if (!active && listCurrent_) {
        frameChanged_ = false;
        return;
    }
    engine::BuildDrawList(*this, *spareList_);
    const bool same = listCurrent_ && spareList_->cmds == drawList_->cmds;
    std::swap(drawList_, spareList_);
    listCurrent_ = true;
    frameChanged_ = forced || !same;
}

void Scene::ExpectText(ExpectedText t) {
    if (t.text.empty() || t.fontSize <= 0) return;
    for (const ExpectedText& e : expectedTexts_)
        if (e == t) return;
    expectedTexts_.push_back(std::move(t));
}

double Scene::RestFor() const {
    if (redrawRequested_ || input_->HasQueued() || services_.http->Busy() || tweens_->Busy() ||
        layout_->PendingCount() > 0 || !destroyNodes_.empty() || !destroyComponents_.empty())
        return 0;
    const double wake = routines_.NextWake();
    if (wake == std::numeric_limits<double>::infinity()) return wake;
    return std::max(0.0, wake - time_.time);
}

void Scene::SetLateStep(Component* c, std::function<void()> step) {
    if (!c) return;
    for (LateStep& s : lateSteps_)
        if (s.owner.Get() == c) {
            // A second call replaces the step in place, so the component keeps its position in the
            // running order.
            s.step = std::move(step);
            return;
        }
    lateSteps_.push_back({Weak<Component>(c), std::move(step)});
}

void Scene::ClearLateStep(const Component* c) {
    std::erase_if(lateSteps_, [c](const LateStep& s) { return s.owner.Get() == c; });
}

void Scene::RunLateSteps() {
    std::erase_if(lateSteps_, [](const LateStep& s) { return !s.owner; });
    // By index: a step may register or clear steps.
    for (size_t i = 0; i < lateSteps_.size(); ++i) {
        Component* c = lateSteps_[i].owner.Get();
        if (c && c->isActiveAndEnabled() && lateSteps_[i].step) {
            // Called through a copy, since the step may replace or clear its own entry or make the
            // vector grow while it runs.
            std::function<void()> step = lateSteps_[i].step;
            step();
        }
    }
}

void Scene::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i)
        Frame(dt);
}

void Scene::AdvanceSeconds(double seconds, float dt) {
    // The margin avoids an extra frame when summed times end slightly short. dt must be above zero
    // or the loop does not end.
    double end = time_.time + seconds - 1e-6;
    while (time_.time < end)
        Frame(dt);
}

const DrawList& Scene::BuildDrawList() {
    engine::BuildDrawList(*this, *drawList_);
    // Built between frames, it may show what the frame's list did not.
    listCurrent_ = false;
    return *drawList_;
}

void Scene::CollectUpdates(Node* n) {
    // Subtrees with nothing due (a board of cells at rest) are not entered at all.
    if (!n->activeInHierarchy_ || n->updateCount_ == 0) return;
    for (auto& c : n->components_)
        if (c->counted_) updateList_.push_back(c.get());
    // Among many children with few due (a long board with a cell or two animating), only those
    // few, put in child order, rather than a look at every child.
    const size_t due = n->dueChildren_ ? n->dueChildren_->size() : 0;
    // With 100 children, 3 due gives 24 and takes the short list, while 13 due gives 104 and walks
    // all the children.
    if (due * 8 < n->children_.size()) {
        n->SortDueChildren();
        for (size_t i = 0; i < due; ++i)
            CollectUpdates((*n->dueChildren_)[i]);
        return;
    }
    for (auto& ch : n->children_)
        CollectUpdates(ch.get());
}

void Scene::RunUpdates() {
    // A snapshot in tree order: components added this frame start next frame, and nodes moved
    // or destroyed during the walk are neither skipped nor visited twice. Plain pointers do:
    // nothing is deleted before step 7.
    updateList_.clear();
    for (auto& r : roots_)
        CollectUpdates(r.get());
    for (Component* c : updateList_) {
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->RefreshUpdateCount();
        c->Start();
    }
    for (Component* c : updateList_) {
        if (!c->started_ || c->asleep_ || !c->isActiveAndEnabled() || !c->WantsUpdate()) continue;
        c->Update();
        // Nothing is deleted before step 7, so the component is still there to ask.
        if (c->FollowsScene()) {
            ++followerUpdates_;
            followersRan_.push_back(c);
        } else {
            ++updatesRun_;
        }
    }
    updateList_.clear();
}

void Scene::QueueDestroy(Node* n) {
    // A node queued twice is deleted once: the second handle reads null by then.
    destroyNodes_.emplace_back(n);
}
void Scene::QueueDestroy(Component* c) {
    destroyComponents_.emplace_back(c);
}

namespace {
// Parents hear OnDestroy before their children, while the whole subtree still exists. Loops go by
// index because a handler may add to either list.
void CallOnDestroy(Node* n) {
    for (size_t i = 0; i < n->components().size(); ++i) {
        Component* c = n->components()[i].get();
        c->StopAllRoutines();
        c->OnDestroy();
    }
    for (size_t i = 0; i < n->children().size(); ++i)
        CallOnDestroy(n->children()[i].get());
}
}  // namespace

void Scene::FlushDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is queued.
    while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& w : comps) {
            Component* c = w.Get();
            if (!c) continue;
            Node* n = c->node_;
            if (c->wasEnabled_) {
                c->wasEnabled_ = false;
                c->OnDisable();
            }
            c->StopAllRoutines();
            c->OnDestroy();
            auto& v = n->components_;
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it->get() == c) {
                    v.erase(it);
                    n->componentMemo_ = Node::kNoMemo;
                    break;
                }
        }
        auto nodes = std::move(destroyNodes_);
        destroyNodes_.clear();
        for (auto& w : nodes) {
            Node* n = w.Get();
            if (!n) continue;  // already gone with a destroyed ancestor
            n->activeSelf_ = false;
            n->UpdateActiveInHierarchy(false);
            CallOnDestroy(n);
            std::unique_ptr<Node> owned = n->DetachFromParent();
            owned.reset();
        }
    }
}

}  // namespace engine
