/*
 * Turns queued pointer input into handler calls on scene objects. OnInput drains the queue and
 * passes each event to Press, Move or Release, which keep a record per pointer of its targets and
 * drag state. Press picks the targets by raycast and they stay fixed until Release clears them, so
 * moves need no raycast. Deliver makes the calls, and the scratch lists are shared by all
 * pointers.
 */
#include "engine/ui/event_system.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

namespace {
// A handler counts while its component could run: an active and enabled behaviour, or any
// other component of an active object.
template <class Handler>
bool Accepts(Component& c) {
    // Handler interfaces are not derived from Component, so this has to be a cross-cast at run
    // time.
    if (!dynamic_cast<Handler*>(&c)) return false;
    if (auto* b = ComponentCast<Behaviour>(&c)) return b->isActiveAndEnabled();
    return c.sceneObject().activeInHierarchy();
}

template <class... Handlers>
SceneObject* NearestWith(SceneObject* from) {
    // The search includes the starting object itself, and one component accepting any of the
    // listed interfaces is enough.
    if (!from) return nullptr;
    for (Transform* t = &from->transform(); t; t = t->parent())
        for (Component* c : t->sceneObject().components())
            if ((Accepts<Handlers>(*c) || ...)) return &t->sceneObject();
    return nullptr;
}

template <class Handler>
bool HasHandler(const SceneObject& o) {
    for (Component* c : o.components())
        if (Accepts<Handler>(*c)) return true;
    return false;
}

SceneObject* PressTargetFrom(SceneObject* hit) {
    return NearestWith<IPointerDownHandler, IPointerUpHandler, IPointerClickHandler>(hit);
}
}  // namespace

EventSystem::EventSystem() {
    m_queue.reserve(64);
    m_delivering.reserve(64);
    m_pointers.reserve(10);
    m_canvases.reserve(8);
    m_graphics.reserve(256);
    m_receivers.reserve(8);
}

void EventSystem::PointerDown(int pointerId, Vector2 screenPos) {
    m_queue.push_back({Kind::Down, pointerId, screenPos});
}
void EventSystem::PointerMove(int pointerId, Vector2 screenPos) {
    m_queue.push_back({Kind::Move, pointerId, screenPos});
}
void EventSystem::PointerUp(int pointerId, Vector2 screenPos) { m_queue.push_back({Kind::Up, pointerId, screenPos}); }

void EventSystem::PointerCancel(int pointerId, Vector2 screenPos) {
    m_queue.push_back({Kind::Cancel, pointerId, screenPos});
}

bool EventSystem::IsPointerDown(int pointerId) const {
    // Released records stay in the list with their old id, so the id alone does not mean the
    // pointer is down.
    for (const Pointer& p : m_pointers)
        if (p.down && p.data.pointerId == pointerId) return true;
    return false;
}

EventSystem::Pointer* EventSystem::Find(int pointerId) {
    for (Pointer& p : m_pointers)
        if (p.data.pointerId == pointerId) return &p;
    return nullptr;
}

// Prefers the record that already has this id, then any released one, and grows the list only when
// all are in use. Growing can move the records, so pointers and references to them taken earlier
// must not be used afterwards.
EventSystem::Pointer& EventSystem::Slot(int pointerId) {
    if (Pointer* p = Find(pointerId)) return *p;
    for (Pointer& p : m_pointers)
        if (!p.down) {
            p.data.pointerId = pointerId;
            return p;
        }
    m_pointers.emplace_back();
    m_pointers.back().data.pointerId = pointerId;
    return m_pointers.back();
}

Graphic* EventSystem::Raycast(const World& world, Vector2 screenPos) {
    Canvas::CollectRootCanvases(world, m_canvases);
    for (std::size_t ci = m_canvases.size(); ci-- > 0;) {
        Canvas* canvas = m_canvases[ci];
        // Layout comes before the hit tests so that they see current rects. Both lists are then
        // walked backwards, because what is drawn last lies on top.
        canvas->UpdateLayout();
        // CollectGraphics appends, so the previous canvas's graphics must go first.
        m_graphics.clear();
        canvas->CollectGraphics(m_graphics);
        for (std::size_t gi = m_graphics.size(); gi-- > 0;)
            if (m_graphics[gi]->IsRaycastHit(screenPos)) return m_graphics[gi];
    }
    return nullptr;
}

SceneObject* EventSystem::PressTargetAt(const World& world, Vector2 pos) {
    Graphic* hit = Raycast(world, pos);
    return PressTargetFrom(hit ? &hit->sceneObject() : nullptr);
}

template <class Handler, class Call>
void EventSystem::Deliver(SceneObject* target, Call&& call) {
    if (!target) return;
    // Collected first: a handler may add or remove components, or destroy the object.
    m_receivers.clear();
    for (Component* c : target->components())
        if (Accepts<Handler>(*c)) m_receivers.emplace_back(c);
    for (std::size_t i = 0; i < m_receivers.size(); ++i) {
        Component* c = m_receivers[i].get();
        // Checked again just before the call: an earlier receiver may have destroyed, disabled or
        // deactivated this one.
        if (c && Accepts<Handler>(*c)) call(*dynamic_cast<Handler*>(c));
    }
}

void EventSystem::Press(const World& world, Pointer& p, Vector2 pos) {
    PointerEventData& d = p.data;
    // The reset below wipes the whole record, so the id is carried across it.
    const int id = d.pointerId;
    d = PointerEventData{};
    d.pointerId = id;
    d.position = pos;
    d.pressPosition = pos;
    // Set before the handlers run, so IsPointerDown already answers true inside OnPointerDown.
    p.down = true;

    Graphic* hit = Raycast(world, pos);
    SceneObject* hitObject = hit ? &hit->sceneObject() : nullptr;
    d.rawPointerPress = hitObject;
    d.pointerPress = PressTargetFrom(hitObject);
    d.pointerDrag = NearestWith<IBeginDragHandler, IDragHandler, IEndDragHandler>(hitObject);
    Deliver<IPointerDownHandler>(d.pointerPress.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(Pointer& p, Vector2 pos) {
    PointerEventData& d = p.data;
    d.delta = pos - d.position;
    d.position = pos;
    if (d.delta == Vector2::Zero()) return;
    if (!d.dragging) {
        const float threshold = dragThreshold > 0.0f ? dragThreshold : 0.0f;
        // Compares squares to avoid a root. At a threshold of 10, a move of (6, 8) gives 100 and
        // is not yet a drag; (6, 9) gives 117 and starts one.
        if ((pos - d.pressPosition).sqrMagnitude() <= threshold * threshold) return;
        // Set even when there is no drag target, so moving past the threshold rules out the click
        // in any case.
        d.dragging = true;
        Deliver<IBeginDragHandler>(d.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
    Deliver<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(const World& world, Pointer& p, Vector2 pos, bool mayClick, bool cancelled) {
    PointerEventData& d = p.data;
    d.delta = pos - d.position;
    d.position = pos;
    d.cancelled = cancelled;
    // Cleared before the handlers run, so IsPointerDown answers false inside OnPointerUp.
    p.down = false;

    Deliver<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Read after OnPointerUp, whose handlers may have destroyed the object.
    SceneObject* press = d.pointerPress.get();
    // The press target may only handle down or up, so the click handler is checked first; this
    // also spares the second raycast when no click is possible.
    if (mayClick && !d.dragging && press && HasHandler<IPointerClickHandler>(*press) &&
        PressTargetAt(world, pos) == press)
        Deliver<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging) Deliver<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });

    // The record is kept for reuse, so the drag state and the object references must not outlast
    // the press.
    d.dragging = false;
    d.cancelled = false;
    d.rawPointerPress.Reset();
    d.pointerPress.Reset();
    d.pointerDrag.Reset();
}

void EventSystem::OnInput(World& world) {
    if (m_queue.empty()) return;
    // Handlers that queue events now append to the other list, so this loop's iterators stay
    // valid. Swapping also keeps both buffers' capacity.
    m_delivering.swap(m_queue);
    for (const Queued& e : m_delivering) {
        Pointer* p = Find(e.pointerId);
        switch (e.kind) {
            case Kind::Down:
                // Releasing at the last known position gives the handlers a zero delta.
                if (p && p->down) Release(world, *p, p->data.position, false);
                Press(world, Slot(e.pointerId), e.position);
                break;
            case Kind::Move:
                if (p && p->down) Move(*p, e.position);
                break;
            case Kind::Up:
                if (p && p->down) Release(world, *p, e.position, true);
                break;
            case Kind::Cancel:
                if (p && p->down) Release(world, *p, e.position, false, true);
                break;
        }
    }
    // Must be empty before the next swap, or old events would be queued again.
    m_delivering.clear();
}

}  // namespace engine
