// Input.cpp: pointer event queue, hit testing on the UI tree, and delivery of down, up, click,
// drag, scroll and selection events to the components that implement the handler interfaces.
#include "engine/Input.h"

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TypeMemo.h"
#include "engine/UI.h"

namespace engine {

namespace {

// What a component is to input, by its dynamic type. Each type is looked up once, the first time
// one of its components meets an event, so an event costs no dynamic_cast per component.
enum KindBits : uint32_t {
    kGroup = 1u << 0,
    kGraphic = 1u << 1,
    kMask = 1u << 2,
    kDown = 1u << 3,
    kUp = 1u << 4,
    kClick = 1u << 5,
    kSelect = 1u << 6,
    kDeselect = 1u << 7,
    kPotentialDrag = 1u << 8,
    kBeginDrag = 1u << 9,
    kDrag = 1u << 10,
    kEndDrag = 1u << 11,
    kScroll = 1u << 12,
};

// Its kind bits, by casts: once per type.
uint32_t Examine(Component* m) {
    uint32_t k = 0;
    // A CanvasGroup that is also a Graphic counts as a group, as the walk always took it.
    if (dynamic_cast<CanvasGroup*>(m))
        k |= kGroup;
    else if (dynamic_cast<Graphic*>(m))
        k |= kGraphic;
    else if (dynamic_cast<RectMask*>(m))
        k |= kMask;
    if (dynamic_cast<IPointerDownHandler*>(m)) k |= kDown;
    if (dynamic_cast<IPointerUpHandler*>(m)) k |= kUp;
    if (dynamic_cast<IPointerClickHandler*>(m)) k |= kClick;
    if (dynamic_cast<ISelectHandler*>(m)) k |= kSelect;
    if (dynamic_cast<IDeselectHandler*>(m)) k |= kDeselect;
    if (dynamic_cast<IInitializePotentialDragHandler*>(m)) k |= kPotentialDrag;
    if (dynamic_cast<IBeginDragHandler*>(m)) k |= kBeginDrag;
    if (dynamic_cast<IDragHandler*>(m)) k |= kDrag;
    if (dynamic_cast<IEndDragHandler*>(m)) k |= kEndDrag;
    if (dynamic_cast<IScrollHandler*>(m)) k |= kScroll;
    return k;
}

uint32_t KindOf(const Component* c) {
    static TypeMemo<uint32_t> kinds;
    return kinds.Get(typeid(*c), [c] { return Examine(const_cast<Component*>(c)); });
}

template <class I>
constexpr uint32_t KindFor() {
    if constexpr (std::is_same_v<I, IPointerDownHandler>) return kDown;
    if constexpr (std::is_same_v<I, IPointerUpHandler>) return kUp;
    if constexpr (std::is_same_v<I, IPointerClickHandler>) return kClick;
    if constexpr (std::is_same_v<I, ISelectHandler>) return kSelect;
    if constexpr (std::is_same_v<I, IDeselectHandler>) return kDeselect;
    if constexpr (std::is_same_v<I, IInitializePotentialDragHandler>) return kPotentialDrag;
    if constexpr (std::is_same_v<I, IBeginDragHandler>) return kBeginDrag;
    if constexpr (std::is_same_v<I, IDragHandler>) return kDrag;
    if constexpr (std::is_same_v<I, IEndDragHandler>) return kEndDrag;
    if constexpr (std::is_same_v<I, IScrollHandler>) return kScroll;
    return 0;
}

// The first node from `from` upwards carrying an active, enabled component that implements
// any of the interfaces.
template <class... I>
Node* FindHandlerNode(Node* from) {
    constexpr uint32_t wanted = (KindFor<I>() | ...);
    for (Node* n = from; n; n = n->parent())
        for (auto& c : n->components())
            if ((KindOf(c.get()) & wanted) && c->isActiveAndEnabled()) return n;
    return nullptr;
}

// Calls f on every active, enabled component of n implementing I. Handlers are collected
// first: a handler may add, remove or destroy components while the others are called.
template <class I, class F>
void Send(Node* n, F&& f) {
    if (!n) return;
    std::vector<std::pair<I*, Weak<Component>>> targets;
    for (auto& c : n->components())
        if ((KindOf(c.get()) & KindFor<I>()) && c->isActiveAndEnabled())
            targets.emplace_back(dynamic_cast<I*>(c.get()), Weak<Component>(c.get()));
    for (auto& [h, life] : targets) {
        Component* c = life.Get();
        if (c && c->isActiveAndEnabled()) f(h);
    }
}

// The point projected straight onto the node's plane, tested against its rectangle. A node
// seen edge-on (turned 90 degrees about a screen axis) has no area and is never hit;
// ScreenToLocal judges that relative to the node's own scale, so small and large nodes alike.
bool InsideRect(const Node* n, Vec2 pos) {
    Vec2 local;
    return n->ScreenToLocal(pos, local) && n->rect().Contains(local);
}

PointerEventData EventData(int id, Vec2 pos, Vec2 pressPos, bool dragging, Node* press) {
    PointerEventData e;
    e.pointerId = id;
    e.position = pos;
    e.pressPosition = pressPos;
    e.dragging = dragging;
    e.pointerPress = press;
    return e;
}

float DistanceSq(Vec2 a, Vec2 b) {
    Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

// Hits in draw order: a node before its children, earlier siblings before later ones. With
// `everyChild` a node's ChildLocator is not asked (the reference walk the tests compare with).
void CollectHits(const Node* n, Vec2 pos, std::vector<Node*>& hits, bool everyChild) {
    if (!n->activeInHierarchy() || n->IsDestroyedSelf()) return;
    bool hitSelf = false;
    bool masked = false;
    for (auto& c : n->components()) {
        const uint32_t k = KindOf(c.get());
        if (!(k & (kGroup | kGraphic | kMask)) || !c->isActiveAndEnabled()) continue;
        if (k & kGroup) {
            if (!static_cast<const CanvasGroup*>(c.get())->blocksRaycasts) return;
        } else if (k & kGraphic) {
            if (static_cast<const Graphic*>(c.get())->raycastTarget) hitSelf = true;
        } else {
            masked = true;
        }
    }
    // Both the graphic and the mask test the node's own rectangle.
    bool inside = (hitSelf || masked) && InsideRect(n, pos);
    if (hitSelf && inside) hits.push_back(const_cast<Node*>(n));
    if (masked && !inside) return;
    const auto& children = n->children();
    if (const ChildLocator* locator = n->childLocator(); locator && !everyChild) {
        Vec2 local;
        std::vector<int> near;
        // Edge-on, the node's plane has no point under the pointer: every child is tested.
        if (n->ScreenToLocal(pos, local) && locator->ChildrenInBand(local.y, local.y, near)) {
            for (int i : near)
                if (i >= 0 && i < static_cast<int>(children.size()))
                    CollectHits(children[static_cast<size_t>(i)].get(), pos, hits, everyChild);
            return;
        }
    }
    for (auto& ch : children)
        CollectHits(ch.get(), pos, hits, everyChild);
}

}  // namespace

// ---------------------------------------------------------------- Button

void Button::OnPointerClick(const PointerEventData& /*e*/) {
    if (!interactable || !isActiveAndEnabled()) return;
    for (const Node* n = node(); n; n = n->parent())
        for (auto& c : n->components())
            if (KindOf(c.get()) & kGroup)
                if (c->isActiveAndEnabled() && !static_cast<CanvasGroup*>(c.get())->interactable)
                    return;
    // A copy: the handler may replace onClick or destroy the button.
    if (auto f = onClick) f();
}

// ---------------------------------------------------------------- queue

void InputSystem::PointerDown(Vec2 pos, int pointerId) {
    queue_.push_back({Event::Kind::Down, pos, pointerId});
}
void InputSystem::PointerMove(Vec2 pos, int pointerId) {
    queue_.push_back({Event::Kind::Move, pos, pointerId});
}
void InputSystem::PointerUp(Vec2 pos, int pointerId) {
    queue_.push_back({Event::Kind::Up, pos, pointerId});
}
void InputSystem::Scroll(Vec2 pos, float delta) {
    queue_.push_back({Event::Kind::Scroll, pos, 0, delta});
}

void InputSystem::Dispatch() {
    // Events queued by handlers wait for the next frame.
    dispatching_.clear();
    std::swap(dispatching_, queue_);
    for (size_t i = 0; i < dispatching_.size(); ++i) {
        Event ev = dispatching_[i];
        switch (ev.kind) {
            case Event::Kind::Down:
                HandleDown(ev.pos, ev.id);
                break;
            case Event::Kind::Move:
                HandleMove(ev.pos, ev.id);
                break;
            case Event::Kind::Up:
                HandleUp(ev.pos, ev.id);
                break;
            case Event::Kind::Scroll:
                HandleScroll(ev.pos, ev.amount);
                break;
        }
    }
    dispatching_.clear();
}

InputSystem::Pointer& InputSystem::PointerFor(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
}

// ---------------------------------------------------------------- hit testing

void InputSystem::RaycastInto(Vec2 pos, std::vector<Node*>& hits, bool everyChild) const {
    if (!scene_) return;
    for (auto& r : scene_->roots())
        CollectHits(r.get(), pos, hits, everyChild);
}

Node* InputSystem::Raycast(Vec2 pos) const {
    std::vector<Node*> hits;
    RaycastInto(pos, hits);
    return hits.empty() ? nullptr : hits.back();
}

std::vector<Node*> InputSystem::RaycastAll(Vec2 pos) const {
    std::vector<Node*> hits;
    RaycastInto(pos, hits);
    return {hits.rbegin(), hits.rend()};
}

std::vector<Node*> InputSystem::RaycastAllEveryChild(Vec2 pos) const {
    std::vector<Node*> hits;
    RaycastInto(pos, hits, true);
    return {hits.rbegin(), hits.rend()};
}

// ---------------------------------------------------------------- selection

void InputSystem::SetSelected(Node* n) {
    // A select or deselect handler that changes the selection again would recurse.
    if (changingSelection_) {
        LogWarning("SetSelected ignored: the selection is already changing");
        return;
    }
    Node* old = selected_.Get();
    if (old == n) return;
    changingSelection_ = true;
    Send<IDeselectHandler>(old, [](IDeselectHandler* h) { h->OnDeselect(); });
    selected_ = Weak<Node>(n);
    Send<ISelectHandler>(n, [](ISelectHandler* h) { h->OnSelect(); });
    changingSelection_ = false;
}

// ---------------------------------------------------------------- events

void InputSystem::HandleDown(Vec2 pos, int id) {
    Node* hit = Raycast(pos);
    Node* downNode = FindHandlerNode<IPointerDownHandler>(hit);
    Node* pressNode = FindHandlerNode<IPointerUpHandler, IPointerClickHandler>(hit);
    Node* selectNode = FindHandlerNode<ISelectHandler, IDeselectHandler>(hit);
    Node* dragNode = FindHandlerNode<IDragHandler>(hit);
    {
        Pointer& p = PointerFor(id);
        p.down = true;
        p.pressPos = pos;
        p.position = pos;
        p.dragging = false;
        p.hit = Weak<Node>(hit);
        p.press = Weak<Node>(pressNode);
        p.downHandler = Weak<Node>(downNode);
        p.drag = Weak<Node>(dragNode);
        p.dragBegun = false;
    }
    // Weak handles: a deselect handler may destroy the node that was hit.
    Weak<Node> downWeak(downNode);
    Weak<Node> dragWeak(dragNode);
    if (selectNode != selected_.Get()) SetSelected(selectNode);
    if (Node* d = downWeak.Get(); d && !d->IsDestroyed()) {
        PointerEventData e = EventData(id, pos, pos, false, d);
        Send<IPointerDownHandler>(d, [&](IPointerDownHandler* h) { h->OnPointerDown(e); });
    }
    // A scroll view that is still coasting stops when a finger touches it.
    if (Node* d = dragWeak.Get(); d && !d->IsDestroyed()) {
        PointerEventData e = EventData(id, pos, pos, false, nullptr);
        e.pointerDrag = d;
        Send<IInitializePotentialDragHandler>(
            d, [&](IInitializePotentialDragHandler* h) { h->OnInitializePotentialDrag(e); });
    }
}

void InputSystem::HandleMove(Vec2 pos, int id) {
    Pointer& p = PointerFor(id);
    const Vec2 delta = pos - p.position;
    p.position = pos;
    if (!p.down) return;
    bool begin = false;
    if (!p.dragging && DistanceSq(pos, p.pressPos) >= dragThreshold * dragThreshold) {
        p.dragging = true;
        begin = true;
    }
    // A release where the pointer already is brings no drag step.
    if (!p.dragging || (!begin && delta == Vec2{})) return;
    Node* drag = p.drag.Get();
    if (!drag || drag->IsDestroyed()) return;
    PointerEventData e = EventData(id, pos, p.pressPos, true, p.press.Get());
    e.delta = delta;
    e.pointerDrag = drag;
    // Handlers run after the pointer's state is written: they may not see it half-updated.
    if (begin) {
        p.dragBegun = true;
        Weak<Node> life(drag);
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(e); });
        drag = life.Get();
        if (!drag || drag->IsDestroyed()) return;
    }
    Send<IDragHandler>(drag, [&](IDragHandler* h) { h->OnDrag(e); });
}

void InputSystem::HandleUp(Vec2 pos, int id) {
    Pointer& p = PointerFor(id);
    if (!p.down) return;
    // An up far from the press counts as a drag even when no move was reported in between.
    HandleMove(pos, id);
    Pointer done = PointerFor(id);
    {
        Pointer& p = PointerFor(id);
        p.down = false;
        p.dragging = false;
        p.dragBegun = false;
        p.press.Reset();
        p.hit.Reset();
        p.downHandler.Reset();
        p.drag.Reset();
    }
    ReleasePress(done, pos);
    // The drag ends after the up, so a press target sees the release while the drag still runs.
    Node* drag = done.drag.Get();
    if (!done.dragBegun || !drag || drag->IsDestroyed()) return;
    PointerEventData e = EventData(id, pos, done.pressPos, true, done.press.Get());
    e.pointerDrag = drag;
    Send<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(e); });
}

void InputSystem::ReleasePress(const Pointer& done, Vec2 pos) {
    Node* press = done.press.Get();
    if (!press || press->IsDestroyed()) return;
    // The click test uses the tree as it is at the moment of release, before any handler runs.
    bool click = false;
    if (!done.dragging)
        click = FindHandlerNode<IPointerUpHandler, IPointerClickHandler>(Raycast(pos)) == press;
    PointerEventData e = EventData(done.id, pos, done.pressPos, done.dragging, press);
    Send<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(e); });
    if (!click) return;
    press = done.press.Get();
    if (!press || press->IsDestroyed()) return;
    Send<IPointerClickHandler>(press, [&](IPointerClickHandler* h) { h->OnPointerClick(e); });
}

void InputSystem::HandleScroll(Vec2 pos, float delta) {
    Node* target = FindHandlerNode<IScrollHandler>(Raycast(pos));
    if (!target) return;
    PointerEventData e = EventData(0, pos, pos, false, nullptr);
    e.scrollDelta = {0, delta};
    Send<IScrollHandler>(target, [&](IScrollHandler* h) { h->OnScroll(e); });
}

}  // namespace engine
