#pragma once

#include <limits>
#include <ranges>
#include <string>

#include "engine/scene/transform.h"

// Searches and names over transforms; the first argument is the transform worked on.
class TransformExtensions {
public:
    TransformExtensions() = delete;

    // The element of `collection` (component pointers or engine::Ref handles) whose object is
    // nearest to source, by world position; `distance` receives the squared distance to it.
    // Only a strictly nearer element replaces the best, so ties keep the earlier one. Null and
    // destroyed elements are skipped. An empty collection gives a null element and a distance
    // of 3.4028235e38 (the largest float).
    template <std::ranges::input_range R>
    static std::ranges::range_value_t<R> FindClosest(const engine::Transform& source, R&& collection, float& distance) {
        const engine::Vector3 origin = source.position();
        std::ranges::range_value_t<R> best{};
        float bestSqr = std::numeric_limits<float>::max();
        for (auto&& element : collection) {
            if (!element) {
                continue;
            }
            const float sqr = (element->transform().position() - origin).sqrMagnitude();
            if (sqr < bestSqr) {
                bestSqr = sqr;
                best = element;
            }
        }
        distance = bestSqr;
        return best;
    }

    // "/" and the names from the top down to source: "/Level/Enemies/Enemy 1". The walk up
    // stops below `terminate` when it is an ancestor ("/Enemies/Enemy 1" for terminate
    // "Level"), else at the root. Names are UTF-8 as the engine keeps them.
    static std::string GetScenePath(const engine::Transform& source, const engine::Transform* terminate = nullptr);
};
