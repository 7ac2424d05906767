#pragma once
// The studio toolkit: static helpers available to every component.
//
// Sections:
//   Scalars           wrapping, angle clamping, snapping, easing, remapping, coin flip
//   Geometry          random points in boxes, nearest points on lines, rays
//   Scene geometry    box colliders, renderer bounds, camera angles
//   Time and percent  readable renderings of time spans and fractions
//   Tracing           log lines tagged with the class and name of an object
//   Enumerations      member names to values, random members
//   Hierarchy         broadcasts, walks, printouts and lazy searches over the loaded scenes
//   Screen conversion world points to anchored positions on a scaled canvas

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/value.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "util/time_span.h"

namespace engine {
class BoxCollider;
class Camera;
class CanvasScaler;
class World;
}  // namespace engine

// One member of an enumeration as TryParseEnum sees it: its name and its value.
template <class E>
struct EnumEntry {
    std::string_view name;
    E value;
};

// C++ cannot list an enumeration's members, so an enumeration that wants to be parsed by name
// specialises this trait with a static `entries` array of EnumEntry<E>:
//   template <> struct EnumNames<Lane> {
//       static constexpr EnumEntry<Lane> entries[] = {{"Left", Lane::Left}, {"Right", Lane::Right}};
//   };
// Names are ASCII identifiers; the case-insensitive match folds ASCII letters only.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    std::span<const EnumEntry<E>>(EnumNames<E>::entries);
};

// What the trace lines can be about: a scene object or any component.
template <class T>
concept TraceSubject = std::derived_from<T, engine::Component> || std::same_as<T, engine::SceneObject>;

class Util {
public:
    Util() = default;

    // ==== Scalars ===========================================================================

    // fmod(x - lowerBound, upperBound - lowerBound) + lowerBound. The remainder keeps the sign
    // of x - lowerBound, so values below the range stay below it (-1 in 0..10 gives -1).
    // Equal bounds give lowerBound.
    static float Wrap(float x, float lowerBound, float upperBound);

    // Wraps x into lowerBound..upperBound, both included (0..9: 10 gives 0, -1 gives 9).
    // Reversed bounds leave no range to wrap into and give lowerBound.
    static int32_t Wrap(int32_t x, int32_t lowerBound, int32_t upperBound);

    // Angles above 180 are mirrored about 180 (190 becomes 170), clamped to from..to, and a
    // negative result is moved up by 360.
    static float ClampAngle(float angle, float from, float to);

    // True when a unit random value is 0.5 or more.
    static bool CoinFlip();

    // pos rounded to a multiple of snapTo, halves to the even multiple; steps below 0.01
    // leave pos unchanged.
    static float Snap(float pos, float snapTo = 1.0f);
    static engine::Vector3 Snap(engine::Vector3 pos, float snapTo);
    static engine::Vector2 Snap(engine::Vector2 pos, float snapTo);
    // Each component snapped to the matching component of snapTo.
    static engine::Vector3 Snap(engine::Vector3 pos, engine::Vector3 snapTo);

    // c * (t/d)^3 + b.
    static float CubicEaseIn(float t, float b, float c, float d);
    // c * (t/d)^2 + b.
    static float QuadEaseIn(float t, float b, float c, float d);

    // value placed from srcMin..srcMax onto dstMin..dstMax, clamped to the destination; an
    // empty source range gives dstMin.
    static float Remap(float value, float srcMin, float srcMax, float dstMin, float dstMax);

    // ==== Geometry ==========================================================================

    // A uniform point in the box; draws three unit values for x, y, z in that order.
    static engine::Vector3 GetRandomPositionWithinBounds(const engine::Bounds& bounds);

    // The point of the infinite line through linePnt along lineDir (any length) nearest to pnt.
    static engine::Vector3 NearestPointOnLine(engine::Vector3 linePnt, engine::Vector3 lineDir, engine::Vector3 pnt);

    // The point of the segment start..end nearest to pnt. A segment of zero length is the
    // single point start.
    static engine::Vector3 NearestPointOnFiniteLine(engine::Vector3 start, engine::Vector3 end, engine::Vector3 pnt);

    // Where along start..end (0 at start, 1 at end) the point nearest to pnt lies; 0 for a
    // segment of zero length.
    static float GetDistanceAlongLine(engine::Vector3 start, engine::Vector3 end, engine::Vector3 pnt);

    // A ray from position towards target (unit direction; zero when the two points meet).
    static engine::Ray CreateRay(engine::Vector3 position, engine::Vector3 target);

    // ==== Scene geometry ====================================================================
    // Collider boxes are read in the collider object's local space (centre and size, a negative
    // edge counted by its length as the collider does) and converted through its transform.

    // A uniform point of the collider's box, in world space; three unit draws for x, y, z as
    // GetRandomPositionWithinBounds.
    static engine::Vector3 GetRandomPositionWithinBoxCollider(const engine::BoxCollider& collider);

    // The point of the collider's box nearest to the world point: clamped in local space, so
    // the box turns and stretches with its object.
    static engine::Vector3 GetClosestPositionToBoxCollider(const engine::BoxCollider& collider,
                                                           engine::Vector3 position);

    // bounds becomes the world box enclosing the mesh renderers of go and its descendants, in
    // hierarchy order; renderers of inactive objects are left out. With no renderer bounds keeps
    // the value passed in. includeSceneObject also encloses go's world position.
    static void CalculateSceneObjectBounds(const engine::SceneObject& go, engine::Bounds& bounds,
                                           bool includeSceneObject);

    // atan((|p2 - p1| / 2) / D) * 97.40283 (1.7 degrees per radian): 0.85 of the angle the two
    // points subtend at distance D, D being the distance from the camera to their midpoint
    // (times the aspect ratio when horizontal). A camera standing on the midpoint gives the
    // limit of the formula (0 for equal points, else 90 * 1.7) instead of a non-number.
    static float CalculateFOVEncompassingTwoPositions(const engine::Camera& camera, engine::Vector3 p1,
                                                      engine::Vector3 p2, bool horizontal);

    // ==== Time and percent ==================================================================

    // "MM:SS", or "HH:MM:SS" once there are hours; days are not shown.
    static std::string GetDisplayTimeSpanShort(const TimeSpan& timeSpan);
    // "01H 02M 03S": hours and minutes only when above zero, seconds always; no days.
    static std::string GetDisplayTimeSpanMedium(const TimeSpan& timeSpan);
    // The largest non-zero unit of days, hours and minutes with the next smaller one
    // ("2 Days 3 Hours", "1 Min 0 Sec"), or the seconds alone ("45 Secs").
    static std::string GetDisplayTimeSpanLong(const TimeSpan& timeSpan);

    // floor(percent * 100) followed by "%": 0.256 gives "25%", -0.001 gives "-1%".
    static std::string ToPercentString(float percent);

    // ==== Tracing ===========================================================================
    // One line "#<class># <name>: <message>", with the object's name as the line's context. A
    // component's class is its registered full name ("Runner.Hair.HairCutter", or just
    // "PlayerMovement" for a class outside any namespace); a scene object's is "SceneObject".

    template <TraceSubject T>
    static void TraceLog(const T& obj, std::string_view message) {
        WriteTrace(engine::LogLevel::Info, TraceClassName(obj), obj.name(), message);
    }
    template <TraceSubject T>
    static void TraceWarning(const T& obj, std::string_view message) {
        WriteTrace(engine::LogLevel::Warning, TraceClassName(obj), obj.name(), message);
    }
    template <TraceSubject T>
    static void TraceError(const T& obj, std::string_view message) {
        WriteTrace(engine::LogLevel::Error, TraceClassName(obj), obj.name(), message);
    }

    // ==== Enumerations ======================================================================

    // Sets value to the member named str and returns true; on no match returns false and
    // leaves value as it was. Matches whole names only, exactly or ignoring ASCII case.
    template <NamedEnum E>
    static bool TryParseEnum(std::u16string_view str, bool caseSensitive, E& value) {
        return TryParseEnum(str, caseSensitive, value, std::span<const EnumEntry<E>>(EnumNames<E>::entries));
    }

    // The same with an explicit table, for enumerations without an EnumNames specialisation.
    template <class E>
    static bool TryParseEnum(std::u16string_view str, bool caseSensitive, E& value,
                             std::type_identity_t<std::span<const EnumEntry<E>>> names) {
        for (const EnumEntry<E>& entry : names) {
            if (NameMatches(str, entry.name, caseSensitive)) {
                value = entry.value;
                return true;
            }
        }
        return false;
    }

    // One of the declared members, each equally likely: an index drawn from 0 up to the member
    // count (exclusive) into the members sorted by value (declaration order among equal values).
    template <NamedEnum E>
    static E GetRandomEnumValue() {
        return GetRandomEnumValue<E>(std::span<const EnumEntry<E>>(EnumNames<E>::entries));
    }

    // The same with an explicit table; an empty table gives E{} without a draw.
    template <class E>
    static E GetRandomEnumValue(std::type_identity_t<std::span<const EnumEntry<E>>> names) {
        if (names.empty()) {
            return E{};
        }
        const int index = engine::Random::Range(0, static_cast<int>(names.size()));
        return NthByValue(names, static_cast<std::size_t>(index));
    }

    // ==== Hierarchy =========================================================================
    // These act on the current world (engine::World::CurrentOrNull()); without one they find
    // nothing and do nothing. Names are UTF-8 as the engine keeps them.

    // Sends the message to every active root object except those named exactly "EventSystem":
    // each component of the root and its descendants with a method of that name is called.
    // Roots are the loaded scenes' in load order, then the survivors'; a root created by a
    // receiver is not reached, one destroyed before its turn is skipped.
    static void BroadcastAllSceneObjects(
        std::string_view methodName, const engine::Value& parameter = {},
        engine::SendMessageOptions options = engine::SendMessageOptions::DontRequireReceiver);

    // Appends go when its tag equals tag, then does the same for its descendants, depth first.
    static void GetAllChildSceneObjectsWithTag(engine::SceneObject& go, std::vector<engine::SceneObject*>& list,
                                               std::string_view tag);

    // go and all its descendants onto layer, as SceneObjectExtensions::MoveToLayer.
    static void SetLayerRecursively(engine::SceneObject& go, int32_t layer);

    // Logs, as one info line, "Printing scene (<n> objects)" with n the active transforms,
    // followed by the hierarchy of every active root (PrintTransformHierarchy at indentation 0).
    static void PrintSceneHierarchy();

    // Appends "  " times indentation, the object's name and "\n", then the same for each child
    // (active or not) with indentation + 1. The text is UTF-16 like the other toolkit text:
    // names are converted from UTF-8, a malformed sequence becoming U+FFFD.
    static void PrintTransformHierarchy(const engine::Transform& transform, int32_t indentation,
                                        std::u16string& output);

    // Copies source's local position, rotation and scale onto destination, then child by child
    // down the tree. Where the child counts differ it logs a warning naming the source and goes
    // no deeper there; what was copied stays.
    static void CopyTransformHierarchy(const engine::Transform& source, engine::Transform& destination);

    // A lazy, single-pass sequence of the root objects of every loaded scene (the survivors'
    // scene is not one): scene by scene in load order, each scene's roots as they stood when
    // the walk reached that scene. The scene count is read again before each next scene, so a
    // scene loaded during the walk is reached. Roots destroyed before their turn are skipped.
    // The world must outlive the walk.
    class RootSceneObjects : public std::ranges::view_base {
        struct State;

    public:
        class iterator {
        public:
            using value_type = engine::SceneObject*;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            engine::SceneObject* operator*() const { return m_state->current; }
            iterator& operator++() {
                m_state->current = m_state->Next();
                return *this;
            }
            void operator++(int) { ++*this; }
            friend bool operator==(const iterator& it, std::default_sentinel_t) {
                return it.m_state == nullptr || it.m_state->current == nullptr;
            }

        private:
            friend class RootSceneObjects;
            explicit iterator(State* state) : m_state(state) {}
            State* m_state = nullptr;
        };

        explicit RootSceneObjects(engine::World* world);

        // Starts the walk on the first call; later calls continue where it stands.
        iterator begin();
        std::default_sentinel_t end() const { return {}; }

        // The next root, or null once every loaded scene has been walked; for code that walks
        // without an iterator (do not mix the two on one sequence).
        engine::SceneObject* Next();

    private:
        struct State {
            engine::SceneObject* Next();

            engine::World* world = nullptr;
            int nextScene = 0;
            std::vector<engine::Ref<engine::SceneObject>> roots;
            std::size_t nextRoot = 0;
            engine::SceneObject* current = nullptr;  // the iterator's position
            bool started = false;
        };
        // On the heap so that iterators stay valid when the sequence is moved.
        std::unique_ptr<State> m_state;
    };

    static RootSceneObjects GetAllRootSceneObjects();

    // A lazy, single-pass sequence of every T on the roots of GetAllRootSceneObjects and their
    // descendants, inactive ones included: root by root, each root's components gathered when
    // the walk reaches it (depth first, the root first). Components destroyed before their turn
    // are skipped. T may be a component class or an interface that components implement.
    template <class T>
    class ObjectsOfType : public std::ranges::view_base {
        struct State;

    public:
        class iterator {
        public:
            using value_type = T*;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            T* operator*() const { return m_state->current; }
            iterator& operator++() {
                m_state->Advance();
                return *this;
            }
            void operator++(int) { ++*this; }
            friend bool operator==(const iterator& it, std::default_sentinel_t) {
                return it.m_state == nullptr || it.m_state->current == nullptr;
            }

        private:
            friend class ObjectsOfType;
            explicit iterator(State* state) : m_state(state) {}
            State* m_state = nullptr;
        };

        explicit ObjectsOfType(engine::World* world) : m_state(std::make_unique<State>(world)) {}

        iterator begin() {
            if (m_state && !m_state->started) {
                m_state->started = true;
                m_state->Advance();
            }
            return iterator(m_state.get());
        }
        std::default_sentinel_t end() const { return {}; }

    private:
        struct Found {
            engine::Ref<engine::Component> component;  // liveness
            T* as = nullptr;
        };
        struct State {
            explicit State(engine::World* world) : roots(world) {}
            void Advance() {
                while (true) {
                    while (next < found.size()) {
                        const Found& f = found[next++];
                        if (f.component) {
                            current = f.as;
                            return;
                        }
                    }
                    engine::SceneObject* root = roots.Next();
                    if (root == nullptr) {
                        current = nullptr;
                        found.clear();
                        next = 0;
                        return;
                    }
                    scratch.clear();
                    root->GetComponentsInChildren<T>(scratch, true);
                    found.clear();
                    next = 0;
                    for (T* t : scratch) {
                        found.push_back(Found{AsComponent(t), t});
                    }
                }
            }
            static engine::Component* AsComponent(T* t) {
                if constexpr (std::is_base_of_v<engine::Component, T>) {
                    return t;
                } else {
                    return dynamic_cast<engine::Component*>(t);
                }
            }

            RootSceneObjects roots;
            std::vector<T*> scratch;
            std::vector<Found> found;
            std::size_t next = 0;
            T* current = nullptr;
            bool started = false;
        };
        std::unique_ptr<State> m_state;
    };

    template <class T>
    static ObjectsOfType<T> FindAllObjectsOfTypeExpensive() {
        return ObjectsOfType<T>(CurrentWorld());
    }

    // The first T on the ancestors of transform, from its parent upwards (transform's own
    // object is not searched); null when none has one.
    template <class T>
    static T* FindComponentInParent(const engine::Transform& transform) {
        for (const engine::Transform* t = transform.parent(); t != nullptr; t = t->parent()) {
            if (T* found = t->sceneObject().GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    // ==== Screen conversion =================================================================

    // The world point projected by the main camera to viewport coordinates (0..1 from its
    // lower-left corner), times the scaler's reference resolution; the depth is dropped. Used as
    // the anchored position of a rect anchored at the lower-left corner of a parent that spans
    // the screen in canvas units, it lies over the point. Without a main camera: an error and
    // (0, 0).
    static engine::Vector2 ConvertWorldPosToUIAnchoredPos(const engine::CanvasScaler& p_canvasScaler,
                                                          engine::Vector3 p_worldPos);

private:
    static engine::World* CurrentWorld();
    static bool NameMatches(std::u16string_view text, std::string_view name, bool caseSensitive);

    static std::string_view TraceClassName(const engine::Component& component);
    static std::string_view TraceClassName(const engine::SceneObject& sceneObject);
    static void WriteTrace(engine::LogLevel level, std::string_view className, std::string_view name,
                           std::string_view message);

    // The member at `index` when the table is ordered by value, equal values in table order.
    template <class E>
    static E NthByValue(std::span<const EnumEntry<E>> names, std::size_t index) {
        using U = std::underlying_type_t<E>;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const U value = static_cast<U>(names[i].value);
            std::size_t rank = 0;
            for (std::size_t j = 0; j < names.size(); ++j) {
                const U other = static_cast<U>(names[j].value);
                if (other < value || (other == value && j < i)) {
                    ++rank;
                }
            }
            if (rank == index) {
                return names[i].value;
            }
        }
        return names[0].value;
    }
};
