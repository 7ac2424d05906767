/*
 * Turns finger reports in view units into queued pointer events in game pixels. Each report finds
 * the finger's slot and converts its point through the letterbox held at that moment, so a new
 * layout has to be set before the report. m_last remembers where each pointer was, for cancels,
 * which bring no position.
 */
#include "platform/touch/touch_input.h"

namespace platform {

TouchInput::TouchInput(float p_gameWidth, float p_gameHeight) : m_gameWidth(p_gameWidth), m_gameHeight(p_gameHeight) {
    // Until SetLetterbox is called the view is taken to be the game screen's own size, so points
    // are only flipped in y.
    m_box = Letterbox::Fit(p_gameWidth, p_gameHeight, p_gameWidth, p_gameHeight);
    m_queue.reserve(64);
}

engine::Vector2 TouchInput::ToGame(engine::Vector2 p_viewPoint) const {
    return m_box.ToGameScreen(p_viewPoint, m_gameWidth, m_gameHeight);
}

void TouchInput::Push(PointerEvent::Kind p_kind, int p_pointer, engine::Vector2 p_position) {
    m_queue.push_back({p_kind, p_pointer, p_position});
}

void TouchInput::FingerDown(std::int64_t p_finger, engine::Vector2 p_viewPoint) {
    if (m_slots.Find(p_finger) >= 0) FingerCancel(p_finger);  // its end was never reported
    const int pointer = m_slots.Begin(p_finger);
    if (pointer < 0) return;
    m_fingerOf[pointer] = p_finger;
    m_last[pointer] = ToGame(p_viewPoint);
    Push(PointerEvent::Kind::Down, pointer, m_last[pointer]);
}

void TouchInput::FingerMove(std::int64_t p_finger, engine::Vector2 p_viewPoint) {
    const int pointer = m_slots.Find(p_finger);
    if (pointer < 0) return;
    const engine::Vector2 position = ToGame(p_viewPoint);
    if (position.x == m_last[pointer].x && position.y == m_last[pointer].y) return;
    m_last[pointer] = position;
    Push(PointerEvent::Kind::Move, pointer, position);
}

void TouchInput::FingerUp(std::int64_t p_finger, engine::Vector2 p_viewPoint) {
    const int pointer = m_slots.Find(p_finger);
    if (pointer < 0) return;
    // This has to come before End, because FingerMove finds the pointer through its slot. It also
    // updates m_last, which the Up event below reports.
    FingerMove(p_finger, p_viewPoint);  // the lift point, if the finger moved to it unreported
    m_slots.End(p_finger);
    Push(PointerEvent::Kind::Up, pointer, m_last[pointer]);
}

void TouchInput::FingerCancel(std::int64_t p_finger) {
    const int pointer = m_slots.End(p_finger);
    if (pointer >= 0) Push(PointerEvent::Kind::Cancel, pointer, m_last[pointer]);
}

void TouchInput::LiftAll() {
    // m_fingerOf keeps the identifiers of lifted fingers and starts out as zeros, so an entry
    // counts only when Find leads back to the same pointer.
    for (int pointer = 0; pointer < PointerSlots::kPointers; ++pointer)
        if (m_slots.Find(m_fingerOf[pointer]) == pointer) FingerCancel(m_fingerOf[pointer]);
}

}  // namespace platform
