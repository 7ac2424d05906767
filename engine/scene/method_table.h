/*
 * Wraps a member function pointer in an invoker that can be called with just a Component and a
 * Value. MethodList::add builds the invoker; its Call casts the target to T and, for a
 * one-parameter method, converts the Value through FromValue first. If the conversion fails, the
 * method is not run.
 */
#pragma once
// Named-method thunks for the registry's method tables. A method takes no argument or one
// argument that a Value can carry (bool, int, float, string).
#include <string>
#include <type_traits>

#include "engine/scene/type_info.h"

namespace engine {

namespace detail {
template <class P>
bool FromValue(const Value& v, P& out) {
    using D = std::remove_cvref_t<P>;
    // Tested before the integral branch because bool is an integral type too and would otherwise
    // look for an int.
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&v)) return out = *b, true;
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return out = *s, true;
        if (std::holds_alternative<std::monostate>(v)) return out = std::string(), true;
    } else if constexpr (std::is_floating_point_v<D>) {
        if (auto* f = std::get_if<float>(&v)) return out = static_cast<D>(*f), true;
        // Numbers widen one way: an int 3 reaches a float parameter as 3.0, but a float 2.5 given
        // to an int parameter returns false.
        if (auto* i = std::get_if<int>(&v)) return out = static_cast<D>(*i), true;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        if (auto* i = std::get_if<int>(&v)) return out = static_cast<D>(*i), true;
    }
    return false;
}

template <class T, class C, class R, class... P>
struct MemberMethod final : MethodInvoker {
    R (C::*method)(P...);
    explicit MemberMethod(R (C::*m)(P...)) : method(m) {}
    template <class A>
    bool CallOne(T& self, const Value& argument) const {
        // The argument lives only for this call, so a method taking a const reference must copy
        // what it wants to keep.
        std::remove_cvref_t<A> arg{};
        if (!FromValue<A>(argument, arg)) return false;
        (self.*method)(arg);
        return true;
    }
    bool Call(Component& target, const Value& argument) const override {
        // The cast is unchecked: target must really be a T, which holds when the method was looked
        // up through the target's own type.
        T& self = static_cast<T&>(target);
        if constexpr (sizeof...(P) == 0) {
            (self.*method)();
            return true;
        } else {
            static_assert(sizeof...(P) == 1, "named methods take at most one argument");
            return CallOne<P...>(self, argument);
        }
    }
};
}  // namespace detail

template <class T>
template <class C, class R, class... P>
void MethodList<T>::add(const char* methodName, R (C::*method)(P...)) {
    static_assert(std::is_base_of_v<C, T>, "method must belong to the class or a base");
    m_out.push_back(MethodInfo{methodName, std::make_unique<detail::MemberMethod<T, C, R, P...>>(method)});
}

}  // namespace engine
