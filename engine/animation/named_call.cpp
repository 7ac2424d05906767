/*
 * Calls a method by name on one object's behaviours while the callbacks may change its component
 * list. An index taken before a call may be wrong after it, so the loop fetches components() anew
 * and finds its place again through Refs to the object, the component called and the one behind
 * it.
 */
#include "engine/animation/named_call.h"

#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/services/log.h"

namespace engine {

namespace {
// Gives the list's size when the component is absent, which ends the caller's walk.
std::size_t IndexOf(const SceneObject& o, const Component* c) {
    const auto list = o.components();
    std::size_t i = 0;
    while (i < list.size() && list[i] != c) ++i;
    return i;
}
}  // namespace

bool CallNamedMethod(SceneObject& target, std::string_view method, const Value& argument) {
    const Ref<SceneObject> alive(&target);
    bool found = false;
    std::size_t i = 0;
    while (alive && i < target.components().size()) {
        Component* c = target.components()[i];
        const MethodInfo* m = ComponentCast<Behaviour>(c) ? c->GetType().FindMethod(method) : nullptr;
        if (!m) {
            ++i;
            continue;
        }
        found = true;
        const Ref<Component> called(c);
        // Must be taken before the call. If the second of three components removes itself, the
        // walk goes on at the third, wherever that now stands.
        const Ref<Component> next(i + 1 < target.components().size() ? target.components()[i + 1] : nullptr);
        if (!m->invoke->Call(*c, argument)) {  // nothing was called
            Log::Error("\"" + std::string(method) + "\" does not take this argument in " + c->GetType().fullName,
                       target.name());
            ++i;
            continue;
        }
        if (!alive) break;
        // The callback may have removed components: go on after the one called, else at the one
        // that followed it.
        if (called)
            i = IndexOf(target, c) + 1;
        else if (next)
            i = IndexOf(target, next.get());
        else
            break;
    }
    return found;
}

}  // namespace engine
