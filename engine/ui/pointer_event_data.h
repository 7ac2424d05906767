#pragma once
// PointerEventData: what the event system knows about one pointer (a finger or the mouse),
// handed to the pointer handlers. One record per pointer lives from its press to its release;
// it is transient for handlers: read it during the call, do not keep a reference to it.
#include "engine/math/vector2.h"
#include "engine/scene/ref.h"

namespace engine {

class SceneObject;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;                  // screen pixels, origin at the lower-left corner
    Vector2 delta;                     // movement since this pointer's previous event; zero at the press
    Vector2 pressPosition;             // where it went down
    bool dragging = false;             // it has moved more than the drag threshold since the press
    bool cancelled = false;            // at a release: the system took the touch away, the player did not lift it
    Ref<SceneObject> rawPointerPress;  // the object of the graphic hit at the press
    Ref<SceneObject> pointerPress;     // receives down, up and click (null: none found)
    Ref<SceneObject> pointerDrag;      // receives begin-drag, drag and end-drag (null: none found)
};

}  // namespace engine
