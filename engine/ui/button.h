#pragma once
// Button: raises onClick when clicked (pressed and released on it without a drag, see
// event_system.h) while it is interactable: its own flag set, active and enabled, and every
// canvas group above it interactable. It is hit through a raycast-target graphic on its object
// or below it.
//
// Listeners: `button.onClick.Subscribe<&Foo::OnPlay>(this)` and `Unsubscribe`, or AddListener /
// RemoveListener, which bind through the class that declares the member function. With those a
// listener interface's operation (`AddListener<&IListener::OnPlayButton>(controller)`) is added
// and removed alike whether the receiver is passed as the interface or as the class that
// implements it.
#include "engine/events/callback.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class Button final : public Behaviour, public IPointerClickHandler {
    ENGINE_COMPONENT(Button, Behaviour)

public:
    bool interactable = true;
    Callback<> onClick{"Button.onClick"};

    template <auto Method>
    void AddListener(detail::MemberClassOf<Method>* receiver) {
        onClick.Subscribe<Method>(receiver);
    }
    template <auto Method>
    void RemoveListener(detail::MemberClassOf<Method>* receiver) {
        onClick.Unsubscribe<Method>(receiver);
    }
    void RemoveAllListeners() { onClick.Clear(); }

    bool IsInteractable() const;
    // A click from code (input replay): raises onClick when interactable; says whether it did.
    bool Press();

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace engine
