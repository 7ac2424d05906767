#pragma once
// TouchInput: fingers and the mouse, as a touch screen or a browser reports them, turned into
// the game's pointer events in game-screen pixels. Each finger is its own pointer (see
// PointerSlots), so two fingers press, drag and lift independently; the mouse, while a button is
// held, is one more finger. A cancelled touch (the system took it: a call, an edge swipe) ends
// its pointer with a Cancel where it last was, so the game never keeps a finger that is gone and
// does not take it for a lift. Events queue
// until the frame loop drains them into the game. No platform code: the browser and the window
// feed it.
#include <cstdint>
#include <vector>

#include "engine/math/vector2.h"
#include "platform/touch/letterbox.h"
#include "platform/touch/pointer_slots.h"

namespace platform {

struct PointerEvent {
    enum class Kind : std::uint8_t { Down, Move, Up, Cancel };
    Kind kind = Kind::Down;
    int pointer = 0;
    engine::Vector2 position;  // game-screen pixels, lower-left origin
};

class TouchInput {
public:
    // Touch identifiers are never negative; the mouse uses this one.
    static constexpr std::int64_t kMouseFinger = -1;

    TouchInput(float p_gameWidth, float p_gameHeight);

    // Where the game screen sits in the view the fingers are reported in.
    void SetLetterbox(const Letterbox& p_box) { m_box = p_box; }
    // The same with the game screen's size (it follows the view's shape).
    void SetLetterbox(const Letterbox& p_box, float p_gameWidth, float p_gameHeight) {
        m_box = p_box;
        m_gameWidth = p_gameWidth;
        m_gameHeight = p_gameHeight;
    }
    const Letterbox& letterbox() const { return m_box; }

    // View points: view units from the top-left corner, y down. A finger that goes down while
    // the pointers are all in use is ignored until it lifts, and so are its moves.
    void FingerDown(std::int64_t p_finger, engine::Vector2 p_viewPoint);
    void FingerMove(std::int64_t p_finger, engine::Vector2 p_viewPoint);
    void FingerUp(std::int64_t p_finger, engine::Vector2 p_viewPoint);
    // The touch was taken away: cancelled at its last position.
    void FingerCancel(std::int64_t p_finger);
    // Every finger cancelled at its last position (the page was hidden, the window lost focus).
    void LiftAll();

    bool anyDown() const { return m_slots.downCount() > 0; }

    // Hands every queued event to p_sink in order and empties the queue.
    template <class Sink>
    void Drain(Sink&& p_sink) {
        for (const PointerEvent& e : m_queue) p_sink(e);
        m_queue.clear();
    }
    const std::vector<PointerEvent>& queued() const { return m_queue; }

private:
    engine::Vector2 ToGame(engine::Vector2 p_viewPoint) const;
    void Push(PointerEvent::Kind p_kind, int p_pointer, engine::Vector2 p_position);

    float m_gameWidth;
    float m_gameHeight;
    Letterbox m_box;
    PointerSlots m_slots;
    std::int64_t m_fingerOf[PointerSlots::kPointers] = {};
    engine::Vector2 m_last[PointerSlots::kPointers] = {};
    std::vector<PointerEvent> m_queue;
};

}  // namespace platform
