#pragma once

#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/random.h"

// Generic operations on fixed-size arrays (passed as std::span, e.g. `std::span(arr)`) and on
// growable lists (std::vector). "The default value" is `T{}`: null for handles and pointers,
// zero for numbers. Where a collection may be absent it is passed by pointer, and nullptr
// reads as empty; an absent array is an empty span.
class ArrayExtensions {
public:
    ArrayExtensions() = delete;

    // ---- Random pick -------------------------------------------------------------------
    // An element at a uniform index; the default value, with no random draw, when empty.
    template <class T, std::size_t N>
    static std::remove_cv_t<T> GetRandom(std::span<T, N> array) {
        if (array.empty()) {
            return {};
        }
        return array[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(array.size())))];
    }
    template <class T>
    static T GetRandom(const std::vector<T>& list) {
        return GetRandom(std::span<const T>(list));
    }

    // ---- Index checks and safe access --------------------------------------------------
    template <class T, std::size_t N>
    static bool IsIndexValid(std::span<T, N> arr, int index) {
        return index >= 0 && static_cast<std::size_t>(index) < arr.size();
    }
    template <class T>
    static bool IsIndexValid(const std::vector<T>& list, int index) {
        return IsIndexValid(std::span<const T>(list), index);
    }

    template <class T, std::size_t N>
    static std::remove_cv_t<T> FirstOrDefault(std::span<T, N> arr) {
        return arr.empty() ? std::remove_cv_t<T>{} : arr.front();
    }
    template <class T>
    static T FirstOrDefault(const std::vector<T>* list) {
        return list == nullptr ? T{} : FirstOrDefault(std::span<const T>(*list));
    }
    template <class T>
    static T FirstOrDefault(const std::vector<T>& list) {
        return FirstOrDefault(&list);
    }

    template <class T, std::size_t N>
    static std::remove_cv_t<T> LastOrDefault(std::span<T, N> arr) {
        return arr.empty() ? std::remove_cv_t<T>{} : arr.back();
    }
    template <class T>
    static T LastOrDefault(const std::vector<T>* list) {
        return list == nullptr ? T{} : LastOrDefault(std::span<const T>(*list));
    }
    template <class T>
    static T LastOrDefault(const std::vector<T>& list) {
        return LastOrDefault(&list);
    }

    template <class T, std::size_t N>
    static std::remove_cv_t<T> ElementAtOrDefault(std::span<T, N> arr, int index) {
        return IsIndexValid(arr, index) ? arr[static_cast<std::size_t>(index)] : std::remove_cv_t<T>{};
    }
    template <class T>
    static T ElementAtOrDefault(const std::vector<T>* list, int index) {
        return list == nullptr ? T{} : ElementAtOrDefault(std::span<const T>(*list), index);
    }
    template <class T>
    static T ElementAtOrDefault(const std::vector<T>& list, int index) {
        return ElementAtOrDefault(&list, index);
    }

    // The first element. An empty list is a caller's mistake: it is logged as an error and
    // the default value is returned instead of reading past the end.
    template <class T>
    static T GetFirst(const std::vector<T>& list) {
        if (list.empty()) {
            engine::Log::Error("ArrayExtensions.GetFirst: the list is empty; returning the default value");
            return T{};
        }
        return list.front();
    }

    // The last element; an empty list is logged as an error and gives the default value.
    template <class T>
    static T GetLast(const std::vector<T>& list) {
        if (list.empty()) {
            engine::Log::Error("ArrayExtensions.GetLast: the list is empty; returning the default value");
            return T{};
        }
        return list.back();
    }

    // ---- Reshaping ---------------------------------------------------------------------
    // Appends default values or drops elements from the end until the list holds `size`
    // elements; a negative size empties it.
    template <class T>
    static void Resize(std::vector<T>& list, int size) {
        list.resize(size <= 0 ? 0 : static_cast<std::size_t>(size));
    }

    // Fisher-Yates from the front: position i swaps with a uniform j in i..count-1, one draw
    // per position in order, so a seeded generator gives the same order every run.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            const int j = engine::Random::Range(i, count);
            using std::swap;
            swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
    }
};
