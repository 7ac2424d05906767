#pragma once
// EventSystem: delivers pointer events to the screens. The platform or an input replay queues
// pointer events at any time; World::Step delivers them in its input phase, in queue order.
// Events queued by handlers while events are being delivered wait for the next frame.
//
// Routing. A press raycasts its screen point: the topmost graphic that takes raycasts (drawing
// order in canvas.h, the rules in Graphic::IsRaycastHit). From that graphic's object upward:
// - the press target (pointerPress) is the nearest object with an active handler for down, up or
//   click. It gets OnPointerDown at the press and OnPointerUp at the release, whether or not the
//   pointer is still over it;
// - the drag target (pointerDrag) is the nearest object with an active handler for begin-drag,
//   drag or end-drag.
// Each call goes to every active and enabled component of the target object that implements
// the interface, in component order.
//
// Drag. Once the pointer is more than dragThreshold pixels from its press position it is
// dragging: the drag target gets OnBeginDrag and then OnDrag for that same move, then OnDrag for
// every later move that changes the position. delta is always the movement since the pointer's
// previous event, so the first OnDrag carries only the move that crossed the threshold; the
// movement below the threshold is in no drag delta (it shows in position - pressPosition).
//
// Release. OnPointerUp to the press target; then OnPointerClick to it if the pointer did not
// drag and the release point's raycast leads to the same press target; then OnEndDrag to the
// drag target if the pointer dragged. The release's own movement is no drag.
//
// Cancel. A touch the system took away (a call, an edge swipe) is released as above, without a
// click, with cancelled set for the handlers, so that they can tell it from the player's lift.
//
// Pointers are independent: each has its own record, targets and drag state. A press of a
// pointer that is already down first releases it where it was (up and end-drag, no click).
// Moves and releases of a pointer that is not down are ignored.
#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/ref.h"
#include "engine/scene/world_system.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class Canvas;
class Component;
class Graphic;
class SceneObject;

class EventSystem final : public WorldSystem {
public:
    static constexpr float kDefaultDragThreshold = 10.0f;
    float dragThreshold = kDefaultDragThreshold;  // pixels

    EventSystem();

    // Screen positions in pixels, origin at the lower-left corner.
    void PointerDown(int pointerId, Vector2 screenPos);
    void PointerMove(int pointerId, Vector2 screenPos);
    void PointerUp(int pointerId, Vector2 screenPos);
    void PointerCancel(int pointerId, Vector2 screenPos);
    std::size_t queuedCount() const { return m_queue.size(); }
    bool IsPointerDown(int pointerId) const;

    // The topmost graphic at the screen point that takes raycasts; null when there is none.
    Graphic* Raycast(const World& world, Vector2 screenPos);

    void OnInput(World& world) override;

private:
    enum class Kind : std::uint8_t { Down, Move, Up, Cancel };
    struct Queued {
        Kind kind;
        int pointerId;
        Vector2 position;
    };
    struct Pointer {
        PointerEventData data;
        bool down = false;
    };

    Pointer* Find(int pointerId);
    Pointer& Slot(int pointerId);
    void Press(const World& world, Pointer& p, Vector2 pos);
    void Move(Pointer& p, Vector2 pos);
    void Release(const World& world, Pointer& p, Vector2 pos, bool mayClick, bool cancelled = false);
    SceneObject* PressTargetAt(const World& world, Vector2 pos);
    template <class Handler, class Call>
    void Deliver(SceneObject* target, Call&& call);

    std::vector<Queued> m_queue;
    std::vector<Queued> m_delivering;
    std::vector<Pointer> m_pointers;
    // Scratch lists, kept to avoid allocating in the frame.
    std::vector<Canvas*> m_canvases;
    std::vector<Graphic*> m_graphics;
    std::vector<Ref<Component>> m_receivers;
};

}  // namespace engine
