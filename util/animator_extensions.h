#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"

// Operations on the clips of an animation controller; the first argument is the controller
// worked on (or an animator, meaning its controller; none reads as a controller without clips).
// Clips are shared, so a change reaches every controller and animator that uses the clip.
class AnimatorExtensions {
public:
    AnimatorExtensions() = delete;

    // Adds, once, an event calling `functionName` with `stringParameter` at 0.97 of the length
    // of the first clip named exactly `animName`: a second call with the same arguments finds
    // the event and adds nothing. No such clip logs the warning
    // "Unable to find anim clip with name <animName>" and changes nothing.
    static void AddEventToAnimClipEnd(const engine::AnimatorController& source, std::string_view animName,
                                      std::string_view functionName, std::string_view stringParameter = {});
    static void AddEventToAnimClipEnd(const engine::Animator& source, std::string_view animName,
                                      std::string_view functionName, std::string_view stringParameter = {});

    // The name of the first clip, in the controller's clip order, whose name contains `substr`
    // (case-sensitive); nothing when none does.
    static std::optional<std::string> FindAnimClipName(const engine::AnimatorController& source,
                                                       std::string_view substr);
    static std::optional<std::string> FindAnimClipName(const engine::Animator& source, std::string_view substr);
};
