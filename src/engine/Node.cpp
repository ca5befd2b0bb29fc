// Node.cpp: hierarchy, activity, rectangle arithmetic and transforms of scene nodes.
#include "engine/Node.h"

#include <algorithm>

#include "engine/Scene.h"
#include "engine/Services.h"

namespace engine {

namespace {
// One counter shared by all nodes: attaching, detaching, reordering or an activeInHierarchy_ flip
// raises it, so a cached tree walk stays valid only while the number it was built with still
// matches.
uint64_t g_hierarchyVersion = 0;
}

uint64_t Node::HierarchyVersion() {
    return g_hierarchyVersion;
}

Node::Node(std::string n) : name(std::move(n)) {}

Node::~Node() {
    // Children first, so their tokens flip before ours; components after children.
    children_.clear();
    // components_ is declared after children_, so left to the default member order the components
    // would go first. Clearing both lists by hand reverses that.
    components_.clear();
    if (dueIn_) {
        // With parent_ null SyncDue wants no list, so it only takes this node out of the due list
        // it is in. Otherwise that list would keep a raw pointer to a dead node.
        parent_ = nullptr;
        SyncDue();
    }
}

// ---------------------------------------------------------------- hierarchy

Node* Node::AddChild(std::string childName) {
    return AddChild(std::make_unique<Node>(std::move(childName)));
}

// Takes ownership of a non-null node. The links, scene and counts are all in place before the
// first callback runs, and activation comes last, so OnEnable already sees the node under its new
// parent.
Node* Node::AddChild(std::unique_ptr<Node> n) {
    Node* raw = n.get();
    raw->parent_ = this;
    raw->SetSceneRecursive(scene_);
    children_.push_back(std::move(n));
    ++childrenVersion_;
    // The new child brings the total of its whole subtree, which is added here and in each
    // ancestor. A subtree with nothing due adds 0 and the walk is skipped.
    AddUpdateCount(raw->updateCount_);
    raw->SyncDue();
    raw->SyncInactiveCount();
    ++g_hierarchyVersion;
    for (size_t i = 0; i < raw->components_.size(); ++i)
        raw->components_[i]->OnTransformParentChanged();
    NotifyChildrenChanged();
    raw->UpdateActiveInHierarchy(activeInHierarchy_);
    return raw;
}

// Hands back the owning pointer, taken from the parent's child list or the scene's roots, or null
// when neither holds this node. scene_ is left as it was, and the caller decides where the node
// goes next.
std::unique_ptr<Node> Node::DetachFromParent() {
    std::unique_ptr<Node> self;
    auto take = [&](std::vector<std::unique_ptr<Node>>& v) {
        auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
        if (it != v.end()) {
            self = std::move(*it);
            v.erase(it);
        }
    };
    if (parent_) {
        Node* old = parent_;
        take(old->children_);
        ++old->childrenVersion_;
        parent_ = nullptr;
        // The old parent and its ancestors lose this subtree's share. updateCount_ itself stays,
        // ready to be added under a new parent.
        if (self) old->AddUpdateCount(-updateCount_);
        SyncDue();
        // Undone by hand because parent_ is already null here, and SyncInactiveCount would reach
        // for the parent's counter through it.
        if (self && countedInactive_) {
            --old->inactiveChildren_;
            countedInactive_ = false;
        }
        old->NotifyChildrenChanged();
    } else if (scene_) {
        take(scene_->roots_);
    }
    ++g_hierarchyVersion;
    return self;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    // Staying under the same parent only moves the node to the end, leaving its transform alone. A
    // root of a scene that is sent to null again does not stop here: it is taken out of the roots
    // and appended once more.
    if (newParent == parent_ && (newParent || !scene_)) {
        SetAsLastSibling();
        return;
    }
    // Walks up from the new parent; meeting this node means the move would close a loop, and the
    // parent walks elsewhere would then never end.
    for (Node* p = newParent; p; p = p->parent_)
        if (p == this) {
            LogWarning("SetParent: a node cannot become a child of its own subtree: " + name);
            return;
        }
    // The world values are read before the detach, since they are worked out through parent_,
    // which is about to change.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    // The scene is remembered for the case without a new parent, where the node joins that scene's
    // roots.
    Scene* sc = scene_ ? scene_ : (newParent ? newParent->scene_ : nullptr);
    std::unique_ptr<Node> self = DetachFromParent();
    if (!self) {
        LogWarning("SetParent: a detached node is owned elsewhere and cannot move: " + name);
        return;
    }
    if (newParent) {
        parent_ = newParent;
        SetSceneRecursive(newParent->scene_);
        newParent->children_.push_back(std::move(self));
        ++newParent->childrenVersion_;
        newParent->AddUpdateCount(updateCount_);
        SyncDue();
        SyncInactiveCount();
    } else if (sc) {
        parent_ = nullptr;
        sc->roots_.push_back(std::move(self));
    }
    if (worldPositionStays) {
        if (parent_) {
            Quat pr = parent_->rotation();
            // For a unit quaternion the conjugate is the inverse, so parent rotation times the new
            // local rotation gives the old world rotation back.
            Quat inv{-pr.x, -pr.y, -pr.z, pr.w};
            localRotation_ = inv * worldRot;
            Vec3 ps = parent_->lossyScale();
            // Divides the parent's scale out: a world scale of 2 under a parent scale of 4 becomes
            // 0.5 locally. On an axis where the parent is scaled to almost nothing the world value
            // is kept instead of dividing by it.
            auto safe = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
            localScale_ = {safe(worldScale.x, ps.x), safe(worldScale.y, ps.y),
                           safe(worldScale.z, ps.z)};
            SetLocalPosition(parent_->InverseTransformPoint(worldPos));
        } else {
            localRotation_ = worldRot;
            localScale_ = worldScale;
            SetLocalPosition(worldPos);
        }
    }
    for (size_t i = 0; i < components_.size(); ++i)
        components_[i]->OnTransformParentChanged();
    if (parent_) parent_->NotifyChildrenChanged();
    // A root counts its scene as an active parent; a node with neither parent nor scene is never
    // active in the hierarchy.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr);
}

// Searches the list from the front, so the cost grows with the position. A node in no list also
// answers 0.
int Node::GetSiblingIndex() const {
    const std::vector<std::unique_ptr<Node>>* v =
        parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!v) return 0;
    for (size_t i = 0; i < v->size(); ++i)
        if ((*v)[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    std::vector<std::unique_ptr<Node>>* v =
        parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!v || v->empty()) return;
    int n = static_cast<int>(v->size());
    index = std::clamp(index, 0, n - 1);
    // Already there (putting every cell of a long board in order): no search.
    if ((*v)[static_cast<size_t>(index)].get() == this) return;
    int cur = GetSiblingIndex();
    if (cur == index) return;
    auto self = std::move((*v)[static_cast<size_t>(cur)]);
    // The index is the final place, counted after the removal. Moving A to 2 in A B C D leaves B C
    // D, and the insert gives B C A D.
    v->erase(v->begin() + cur);
    v->insert(v->begin() + index, std::move(self));
    ++g_hierarchyVersion;
    if (parent_) ++parent_->childrenVersion_;
    if (parent_) parent_->NotifyChildrenChanged();
}

// Example: children A B C D with first = C, A. The places 0 to 3 are numbered, C is taken from
// place 2 and A from place 0, then the leftovers B and D follow, giving C A B D.
void Node::OrderChildrenFirst(std::span<Node* const> first) {
    size_t k = 0;
    while (k < first.size() && k < children_.size() && children_[k].get() == first[k])
        ++k;
    if (k == first.size()) return;  // in order already: nothing moves
    // Each child numbered by its place, the list is rebuilt in one pass through a list kept
    // from call to call: a board reorders its views in every frame of a fast scroll.
    const auto version = static_cast<uint32_t>(childrenVersion_);
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->siblingIndex_ = static_cast<int>(i);
        children_[i]->indexedVersion_ = version;
    }
    thread_local std::vector<std::unique_ptr<Node>> old;
    old.clear();
    // The swap leaves children_ with the emptied buffer of the shared list, and each owning
    // pointer is then moved back exactly once.
    old.swap(children_);
    children_.reserve(old.size());
    for (Node* n : first)
        if (n && n->parent_ == this) {
            std::unique_ptr<Node>& place = old[static_cast<size_t>(n->siblingIndex_)];
            if (place) children_.push_back(std::move(place));  // named twice: its first place
        }
    // The places taken above are null now, so what remains is the unnamed children in their former
    // order.
    for (auto& n : old)
        if (n) children_.push_back(std::move(n));
    old.clear();
    ++g_hierarchyVersion;
    // The new version also makes the numbers written above stale, so SortDueChildren will number
    // the children afresh.
    ++childrenVersion_;
    NotifyChildrenChanged();
}

void Node::SetAsLastSibling() {
    const std::vector<std::unique_ptr<Node>>* v =
        parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (v) SetSiblingIndex(static_cast<int>(v->size()) - 1);
}

// Takes one path part per round and goes into the first child of that name. It does not back up to
// try a later sibling with the same name. An empty path gives this node, and inactive children are
// found too.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(cur);
}

// The walk starts at this node, so a node counts as a child of itself; a null ancestor gives
// false.
bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* p = this; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void Node::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_)
        c->SetSceneRecursive(s);
}

// ---------------------------------------------------------------- activity

void Node::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    if (parent_) ++parent_->childrenVersion_;
    SyncInactiveCount();
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged state ends the walk here, since the nodes below depend on this one's state and
    // their own flags, and need no visit.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    ++g_hierarchyVersion;
    for (auto& c : components_)
        c->RefreshUpdateCount();
    // Callbacks may change the hierarchy; stop as soon as our own state flips again.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_ == now; ++i) {
        // Awake runs once in a component's life, at its first activation. wasEnabled_ pairs each
        // OnEnable with one OnDisable, and both flags are set before their callback, so a nested
        // flip from inside it does not repeat the call.
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (now) {
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // Awake may have disabled the component or deactivated the node, so both are looked at
            // again.
            if (c->enabled_ && !c->wasEnabled_ && activeInHierarchy_) {
                c->wasEnabled_ = true;
                c->OnEnable();
            }
        } else if (c->wasEnabled_) {
            c->wasEnabled_ = false;
            c->OnDisable();
            c->StopAllRoutines();
        }
    }
    // A callback flipped the state back, and that nested call has already dealt with the children.
    if (activeInHierarchy_ != now) return;
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void Node::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    // The node lives on until the frame ends, but its routines never resume again.
    std::vector<Node*> stack{this};
    // An explicit stack reaches every node of the subtree without recursion. Only the top node
    // gets the destroyed flag; IsDestroyed finds it from below by walking up.
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (auto& c : n->components_)
            c->StopAllRoutines();
        for (auto& ch : n->children_)
            stack.push_back(ch.get());
    }
    if (scene_) scene_->QueueDestroy(this);
}

void Node::DestroyComponent(Component* c) {
    if (!c || c->destroyed_) return;
    // Lookups and notifications in this class skip the component from here on, although it still
    // sits in components_.
    c->destroyed_ = true;
    c->RefreshUpdateCount();
    c->StopAllRoutines();
    if (scene_) scene_->QueueDestroy(c);
}

// ---------------------------------------------------------------- components

void Node::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->node_ = this;
    components_.push_back(std::move(c));
    componentMemo_ = kNoMemo;
    raw->RefreshUpdateCount();
    // On an inactive node Awake and OnEnable wait for UpdateActiveInHierarchy, which uses the same
    // two flags.
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake can disable or destroy the component, deactivate the node, or already have led to
        // OnEnable, so each of these is checked before enabling.
        if (raw->enabled_ && activeInHierarchy_ && !raw->wasEnabled_ && !raw->destroyed_) {
            raw->wasEnabled_ = true;
            raw->OnEnable();
        }
    }
}

// countedInactive_ remembers what the parent's counter already holds, so repeated calls change
// nothing. It may be true only while parent_ is set.
void Node::SyncInactiveCount() {
    const bool counted = parent_ && !activeSelf_;
    if (counted == countedInactive_) return;
    countedInactive_ = counted;
    parent_->inactiveChildren_ += counted ? 1 : -1;
}

void Node::AddUpdateCount(int d) {
    if (d == 0) return;
    for (Node* n = this; n; n = n->parent_) {
        const bool was = n->updateCount_ > 0;
        n->updateCount_ += d;
        // Only crossing zero changes membership in the parent's due list: 0 to 2 joins it, 2 to 0
        // leaves it, and 3 to 1 needs nothing.
        if (was != (n->updateCount_ > 0)) n->SyncDue();
    }
}

void Node::SyncDue() {
    Node* want = parent_ && updateCount_ > 0 ? parent_ : nullptr;
    if (want == dueIn_) return;
    if (dueIn_) {
        std::vector<Node*>& v = *dueIn_->dueChildren_;
        // Removal without a search or a shift: the last entry fills the gap. When B leaves A B C D
        // from slot 1, D moves there with dueSlot_ 1, leaving A D C. This breaks child order,
        // which SortDueChildren restores.
        Node* last = v.back();
        v[static_cast<size_t>(dueSlot_)] = last;
        last->dueSlot_ = dueSlot_;
        v.pop_back();
        // Most parents have something due only while they start: they keep no list after.
        if (v.empty()) dueIn_->dueChildren_.reset();
        dueIn_ = nullptr;
        dueSlot_ = -1;
    }
    if (want) {
        indexedVersion_ = ~uint32_t{0};  // a number from another parent's list means nothing here
        if (!want->dueChildren_) want->dueChildren_ = std::make_unique<std::vector<Node*>>();
        dueIn_ = want;
        dueSlot_ = static_cast<int>(want->dueChildren_->size());
        want->dueChildren_->push_back(this);
    }
}

void Node::SortDueChildren() {
    if (!dueChildren_) return;
    std::vector<Node*>& due = *dueChildren_;
    const auto version = static_cast<uint32_t>(childrenVersion_);
    // One stale number is enough to renumber all children in a single pass. When every stamp
    // matches, the child list is not walked at all.
    for (Node* c : due)
        if (c->indexedVersion_ != version) {
            for (size_t i = 0; i < children_.size(); ++i) {
                children_[i]->siblingIndex_ = static_cast<int>(i);
                children_[i]->indexedVersion_ = version;
            }
            break;
        }
    std::sort(due.begin(), due.end(),
              [](const Node* a, const Node* b) { return a->siblingIndex_ < b->siblingIndex_; });
    // Sorting moved the pointers, and SyncDue removes by dueSlot_, so each slot must again name
    // the node's real place.
    for (size_t i = 0; i < due.size(); ++i)
        due[i]->dueSlot_ = static_cast<int>(i);
}

// ---------------------------------------------------------------- rectangle

Rect Node::ParentRect() const {
    return parent_ ? parent_->rect() : Rect{};
}

void Node::SetAnchorMin(Vec2 v) {
    if (anchorMin_ == v) return;
    anchorMin_ = v;
    NotifySizeChanged();
}
void Node::SetAnchorMax(Vec2 v) {
    if (anchorMax_ == v) return;
    anchorMax_ = v;
    NotifySizeChanged();
}
// Sets both anchors before the one notice, so listeners never see a size made of one old and one
// new anchor.
void Node::SetAnchors(Vec2 mn, Vec2 mx) {
    if (anchorMin_ == mn && anchorMax_ == mx) return;
    anchorMin_ = mn;
    anchorMax_ = mx;
    NotifySizeChanged();
}
void Node::SetPivot(Vec2 v) {
    // The pivot shifts rect() but does not enter into size(), and no size notice goes out.
    pivot_ = v;
}

void Node::SetSizeDelta(Vec2 v) {
    if (sizeDelta_ == v) return;
    sizeDelta_ = v;
    NotifySizeChanged();
}

void Node::StretchToParent() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    anchoredPosition_ = {};
    sizeDelta_ = {};
    NotifySizeChanged();
}

// Solves size() for the delta. With a parent 1000 wide and anchors 0.25 to 0.75, asking for 600
// gives 600 - 1000 * 0.5 = 100.
void Node::SetSizeWithCurrentAnchors(int axis, float s) {
    Vec2 pr = ParentRect().size();
    Vec2 sd = sizeDelta_;
    if (axis == 0)
        sd.x = s - pr.x * (anchorMax_.x - anchorMin_.x);
    else
        sd.y = s - pr.y * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}

// The share of the parent between the anchors plus sizeDelta_: a parent 1080 wide, anchors 0 to 1
// and a delta of -40 give 1040. Nothing is cached, so each call asks up the chain of parents.
Vec2 Node::size() const {
    Vec2 pr = ParentRect().size();
    return Vec2::Scale(pr, anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect Node::rect() const {
    Vec2 s = size();
    return {-s.x * pivot_.x, -s.y * pivot_.y, s.x, s.y};
}

void Node::GetWorldCorners(Vec3 out[4]) const {
    Rect r = rect();
    Mat4 m = WorldMatrix();
    out[0] = m.MultiplyPoint({r.xMin(), r.yMin(), 0});
    out[1] = m.MultiplyPoint({r.xMin(), r.yMax(), 0});
    out[2] = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
    out[3] = m.MultiplyPoint({r.xMax(), r.yMin(), 0});
}

// Goes down only through children whose anchors differ on some axis. With equal anchors the
// parent's size is multiplied by 0, so the child's size is its delta alone and it and its subtree
// are skipped.
void Node::NotifySizeChanged() {
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyed_) components_[i]->OnRectTransformDimensionsChange();
    // Children stretched over this rectangle change size with it.
    for (auto& c : children_)
        if (c->anchorMin_.x != c->anchorMax_.x || c->anchorMin_.y != c->anchorMax_.y)
            c->NotifySizeChanged();
}

void Node::NotifyChildrenChanged() {
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->destroyed_) components_[i]->OnTransformChildrenChanged();
}

// ---------------------------------------------------------------- transform

Vec3 Node::localPosition() const {
    Rect pr = ParentRect();
    // The reference point lies between the anchors at the pivot's fraction. With a parent
    // rectangle from x = -500, 1000 wide, anchors 0.2 and 0.6 and pivot 0.5 it is 0.4, so x = -500
    // + 400 = -100; an anchored 30 makes -70.
    Vec2 a = anchorMin_ + Vec2::Scale(anchorMax_ - anchorMin_, pivot_);
    Vec2 p = pr.min() + Vec2::Scale(pr.size(), a) + anchoredPosition_;
    return {p.x, p.y, localZ_};
}

void Node::SetLocalPosition(Vec3 p) {
    Rect pr = ParentRect();
    Vec2 a = anchorMin_ + Vec2::Scale(anchorMax_ - anchorMin_, pivot_);
    // The reverse of localPosition: for the same rectangle, x = -70 gives back an anchored 30. The
    // anchors and size stay untouched.
    anchoredPosition_ = p.xy() - (pr.min() + Vec2::Scale(pr.size(), a));
    localZ_ = p.z;
}

Mat4 Node::LocalMatrix() const {
    return Mat4::TRS(localPosition(), localRotation_, localScale_);
}

Mat4 Node::WorldMatrix() const {
    Mat4 m = LocalMatrix();
    for (const Node* p = parent_; p; p = p->parent_)
        m = p->LocalMatrix() * m;
    return m;
}

Vec3 Node::position() const {
    return WorldMatrix().MultiplyPoint({0, 0, 0});
}

void Node::SetPosition(Vec3 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quat Node::rotation() const {
    Quat q = localRotation_;
    for (const Node* p = parent_; p; p = p->parent_)
        q = p->localRotation_ * q;
    return q;
}

// Multiplies the scales axis by axis and ignores rotations, so it is not exact below a rotated
// node with uneven scale.
Vec3 Node::lossyScale() const {
    Vec3 s = localScale_;
    for (const Node* p = parent_; p; p = p->parent_)
        s = Vec3::Scale(s, p->localScale_);
    return s;
}

Vec3 Node::TransformPoint(Vec3 local) const {
    return WorldMatrix().MultiplyPoint(local);
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
    Mat4 inv;
    // A matrix without an inverse, such as one flattened by a zero scale, gives a default Vec3.
    if (!WorldMatrix().Inverse(inv)) return {};
    return inv.MultiplyPoint(world);
}

bool Node::ScreenToLocal(Vec2 screen, Vec2& local) const {
    // Intersect the orthographic view ray with the node's plane z = 0.
    Mat4 m = WorldMatrix();
    // The first two columns are the node's local x and y axes as seen on screen; depth does not
    // matter to a ray running along z.
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(1, 0), d = m.at(1, 1);
    float det = a * d - b * c;
    // Judged against the lengths of the node's own axes, so the same turn counts as edge-on at
    // any scale: det / scale is the cosine of the turn away from the screen plane (a float
    // turn of 90 degrees leaves about 4e-8, not 0).
    float scale = std::hypot(a, c, m.at(2, 0)) * std::hypot(b, d, m.at(2, 1));
    // Written as a negated greater-than so that a NaN or a zero scale also returns false. local is
    // left unchanged then.
    if (!(std::fabs(det) > scale * 1e-4f)) return false;
    float sx = screen.x - m.at(0, 3), sy = screen.y - m.at(1, 3);
    // Solves the two by two system for the local point. With a = d = 2, b = c = 0, the origin at
    // (100, 50) and a screen point (140, 90), the offsets are 40 and 40, det is 4, and the result
    // is (20, 20).
    local = {(d * sx - b * sy) / det, (-c * sx + a * sy) / det};
    return true;
}

}  // namespace engine
