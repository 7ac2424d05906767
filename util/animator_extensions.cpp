/*
 * Finds clips by name and adds an event near a clip's end. The overloads for a controller and for
 * an animator differ only in where the clip list and the log context come from; both pass them to
 * the same two helpers. Only the event helper changes a clip, and it first looks for an equal
 * event, so repeated setup calls are harmless.
 */
#include "util/animator_extensions.h"

#include <algorithm>
#include <memory>
#include <span>

#include "engine/services/log.h"

namespace {

using ClipList = std::span<const std::shared_ptr<engine::AnimationClip>>;

// The span does not own the clips, so it must be used up before the controller's list changes or
// goes away.
ClipList ClipsOf(const engine::Animator& animator) {
    return animator.controller ? animator.controller->clips() : ClipList{};
}

void AddEventToClipEnd(ClipList clips, std::string_view animName, std::string_view functionName,
                       std::string_view stringParameter, std::string_view context) {
    // Null entries are skipped, and of several clips with the same name only the first gets the
    // event.
    const auto clip = std::find_if(clips.begin(), clips.end(), [&](const std::shared_ptr<engine::AnimationClip>& c) {
        return c && c->name() == animName;
    });
    if (clip == clips.end()) {
        engine::Log::Warning("Unable to find anim clip with name " + std::string(animName), context);
        return;
    }
    // Single precision on purpose: the duplicate check below compares this exact value.
    const float time = (*clip)->length() * 0.97f;
    // The time is worked out the same way on each call, so exact comparison finds an earlier
    // event: a clip of length 2 gives about 1.94 every time. A different function or parameter at
    // that time counts as a new event.
    for (const engine::AnimationEvent& event : (*clip)->events()) {
        if (event.time == time && event.functionName == functionName && event.stringParameter == stringParameter) {
            return;
        }
    }
    (*clip)->AddEvent(time, std::string(functionName), std::string(stringParameter));
}

std::optional<std::string> FindClipName(ClipList clips, std::string_view substr) {
    for (const std::shared_ptr<engine::AnimationClip>& clip : clips) {
        // A part of the name is enough, so "Run" also finds "RunFast" if that clip comes first in
        // the list.
        if (clip && clip->name().find(substr) != std::string::npos) {
            return clip->name();
        }
    }
    return std::nullopt;
}

}  // namespace

void AnimatorExtensions::AddEventToAnimClipEnd(const engine::AnimatorController& source, std::string_view animName,
                                               std::string_view functionName, std::string_view stringParameter) {
    AddEventToClipEnd(source.clips(), animName, functionName, stringParameter, source.name());
}

void AnimatorExtensions::AddEventToAnimClipEnd(const engine::Animator& source, std::string_view animName,
                                               std::string_view functionName, std::string_view stringParameter) {
    AddEventToClipEnd(ClipsOf(source), animName, functionName, stringParameter, source.name());
}

std::optional<std::string> AnimatorExtensions::FindAnimClipName(const engine::AnimatorController& source,
                                                                std::string_view substr) {
    return FindClipName(source.clips(), substr);
}

std::optional<std::string> AnimatorExtensions::FindAnimClipName(const engine::Animator& source,
                                                                std::string_view substr) {
    return FindClipName(ClipsOf(source), substr);
}
