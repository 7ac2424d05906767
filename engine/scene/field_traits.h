/*
 * Picks, by a field's C++ type at compile time, the code that copies, loads and saves it.
 * FieldList::add wraps a member pointer in a MemberField, whose virtual calls take untyped object
 * pointers and pass the member to its FieldTraits; vectors and records recurse from there into
 * their elements and fields. Bad input is reported through ctx.Fail, and the code after such a
 * call relies on it not returning. Vectors and records put their index or key before the message
 * as a LoadError passes through them.
 */
#pragma once
// FieldTraits<M>: how a field type is copied (with reference remapping), read from and written
// to JSON. Covers numbers, bools, strings, enums, math types, Ref<T>, shared assets, vectors of
// these and plain records that have `static void Reflect(engine::FieldList<Record>&)`.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/asset.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/serialization_context.h"
#include "engine/scene/type_info.h"
#include "engine/services/json_limits.h"

namespace engine {

// Has no body, so a field of an uncovered type stops the build instead of being skipped at run
// time. The second parameter is there for the enable_if conditions below.
template <class M, class = void>
struct FieldTraits;

namespace detail {
using json_limits::Shown;
// Length and kinds are checked before any value is converted, so an array of the wrong shape
// leaves the target field untouched.
inline void ExpectArray(const nlohmann::json& v, std::size_t n, LoadContext& ctx) {
    if (!v.is_array() || v.size() != n)
        ctx.Fail("expected an array of " + std::to_string(n) + " numbers, got " + Shown(v));
    for (const auto& e : v)
        if (!e.is_number()) ctx.Fail("expected numbers, got " + Shown(v));
}
inline float Float(const nlohmann::json& v, LoadContext& ctx) {
    const auto f = json_limits::ToFloat(v);
    if (!f) ctx.Fail(json_limits::FloatProblem(v));
    return *f;
}
template <class R, class = void>
struct IsRecord : std::false_type {};
template <class R>
struct IsRecord<R, std::void_t<decltype(R::Reflect(std::declval<FieldList<R>&>()))>> : std::true_type {};
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static void Copy(bool& d, const bool& s, const CloneContext&) { d = s; }
    static void Load(bool& d, const nlohmann::json& v, LoadContext& ctx) {
        // Strict: 0 and 1 are not taken for false and true.
        if (!v.is_boolean()) ctx.Fail("expected true or false, got " + detail::Shown(v));
        d = v.get<bool>();
    }
    static void Save(const bool& s, nlohmann::json& out, SaveContext&) { out = s; }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
    static void Copy(M& d, const M& s, const CloneContext&) { d = s; }
    static void Load(M& d, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_number()) ctx.Fail("expected a number, got " + detail::Shown(v));
        if constexpr (std::is_integral_v<M>) {
            const auto value = json_limits::ToInteger<M>(v);
            // The lower limit travels as signed and the upper as unsigned, because no single
            // 64-bit type holds both the least int64 and the greatest uint64. For a uint8 field
            // the message gets 0 and 255.
            if (!value)
                ctx.Fail(json_limits::IntegerProblem(v, static_cast<long long>(std::numeric_limits<M>::min()),
                                                     static_cast<unsigned long long>(std::numeric_limits<M>::max())));
            d = *value;
        } else if constexpr (std::is_same_v<M, float>) {
            d = detail::Float(v, ctx);
        } else {
            const auto value = json_limits::ToDouble(v);
            if (!value) ctx.Fail(json_limits::FloatProblem(v));
            d = static_cast<M>(*value);
        }
    }
    static void Save(const M& s, nlohmann::json& out, SaveContext&) { out = s; }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_enum_v<M>>> {
    using U = std::underlying_type_t<M>;
    static void Copy(M& d, const M& s, const CloneContext&) { d = s; }
    static void Load(M& d, const nlohmann::json& v, LoadContext& ctx) {
        U raw{};
        // Only the range of the underlying type is checked, so a number that no enumerator has is
        // accepted, and a switch over the enum must cope with it. Since files hold the number and
        // not the name, renumbering enumerators changes what existing content means.
        FieldTraits<U>::Load(raw, v, ctx);
        d = static_cast<M>(raw);
    }
    static void Save(const M& s, nlohmann::json& out, SaveContext&) { out = static_cast<U>(s); }
};

template <>
struct FieldTraits<std::string> {
    static void Copy(std::string& d, const std::string& s, const CloneContext&) { d = s; }
    static void Load(std::string& d, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_string()) ctx.Fail("expected a string, got " + detail::Shown(v));
        d = v.get<std::string>();
    }
    static void Save(const std::string& s, nlohmann::json& out, SaveContext&) { out = s; }
};

// Math value types are written as arrays of their components.
template <class M, std::size_t N>
struct FloatArrayTraits {
    // Views the value as N floats in a row, so M must begin with exactly those floats, without
    // gaps. Their order in memory is the order in the file: reordering the members of a math type
    // would change the meaning of saved data.
    static float* Data(M& m) { return reinterpret_cast<float*>(&m); }
    static const float* Data(const M& m) { return reinterpret_cast<const float*>(&m); }
    static void Copy(M& d, const M& s, const CloneContext&) { d = s; }
    static void Load(M& d, const nlohmann::json& v, LoadContext& ctx) {
        detail::ExpectArray(v, N, ctx);
        // Writes straight into the field: if the number at index 2 is refused, indexes 0 and 1
        // already hold new values.
        for (std::size_t i = 0; i < N; ++i) Data(d)[i] = detail::Float(v[i], ctx);
    }
    static void Save(const M& s, nlohmann::json& out, SaveContext&) {
        out = nlohmann::json::array();
        for (std::size_t i = 0; i < N; ++i) out.push_back(Data(s)[i]);
    }
};
template <>
struct FieldTraits<Vector2> : FloatArrayTraits<Vector2, 2> {};
template <>
struct FieldTraits<Vector3> : FloatArrayTraits<Vector3, 3> {};
// A rotation is kept as its four raw components, not as angles, and is not normalised on load.
template <>
struct FieldTraits<Quaternion> : FloatArrayTraits<Quaternion, 4> {};
template <>
struct FieldTraits<Color> : FloatArrayTraits<Color, 4> {};
template <>
struct FieldTraits<Rect> : FloatArrayTraits<Rect, 4> {};

template <>
struct FieldTraits<Color32> {
    static void Copy(Color32& d, const Color32& s, const CloneContext&) { d = s; }
    static void Load(Color32& d, const nlohmann::json& v, LoadContext& ctx) {
        detail::ExpectArray(v, 4, ctx);
        // Naming the members fixes the file order as r, g, b, a, whatever their order in memory.
        std::uint8_t* out[4] = {&d.r, &d.g, &d.b, &d.a};
        for (int i = 0; i < 4; ++i) {
            // Takes whole bytes, unlike Color, whose four components are floats.
            const auto c = json_limits::ToInteger<std::uint8_t>(v[static_cast<std::size_t>(i)]);
            if (!c) ctx.Fail("colour byte out of range: " + detail::Shown(v));
            *out[i] = *c;
        }
    }
    // The braces make a JSON array of four numbers.
    static void Save(const Color32& s, nlohmann::json& out, SaveContext&) { out = {s.r, s.g, s.b, s.a}; }
};

template <class T>
struct FieldTraits<Ref<T>> {
    // A copied reference goes through ctx.Map, which chooses the object the copy points at; plain
    // assignment would skip that remapping. The static_cast is unchecked, so Map must answer with
    // an object of the original's type. An empty reference stays empty.
    static void Copy(Ref<T>& d, const Ref<T>& s, const CloneContext& ctx) {
        T* original = s.get();
        d = original ? static_cast<T*>(ctx.Map(original)) : nullptr;
    }
    static void Load(Ref<T>& d, const nlohmann::json& v, LoadContext& ctx) {
        if (v.is_null()) {
            d = nullptr;
            return;
        }
        Object* target = ctx.ResolveReference(v);
        T* typed = dynamic_cast<T*>(target);
        // An object reference stands for its transform or its component of the field's type.
        if (!typed && target) {
            if (auto* object = dynamic_cast<SceneObject*>(target)) {
                if constexpr (std::is_same_v<T, Transform>)
                    typed = &object->transform();
                else if constexpr (std::is_base_of_v<Component, T>)
                    typed = object->GetComponent<T>();
            }
        }
        // Also reached when the object has no component of type T. A reference that resolves to
        // null without an error passes and leaves the field empty.
        if (target && !typed) ctx.Fail("reference " + detail::Shown(v) + " names an object of another type");
        d = typed;
    }
    static void Save(const Ref<T>& s, nlohmann::json& out, SaveContext& ctx) {
        // A reference whose target is gone is written as null, the same as one that was not set.
        if (s.get())
            ctx.WriteReference(s.get(), out);
        else
            out = nullptr;
    }
};

template <class A>
struct FieldTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    // Copies share the asset, so a change made to it through one copy shows in the other.
    static void Copy(std::shared_ptr<A>& d, const std::shared_ptr<A>& s, const CloneContext&) { d = s; }
    static void Load(std::shared_ptr<A>& d, const nlohmann::json& v, LoadContext& ctx) {
        if (v.is_null()) {
            d = nullptr;
            return;
        }
        if (!v.is_string()) ctx.Fail("expected an asset path, got " + detail::Shown(v));
        auto asset = ctx.LoadAsset(v.get<std::string>());
        // Assigned before the check, so an asset of the wrong kind leaves the field null when the
        // load fails.
        d = std::dynamic_pointer_cast<A>(asset);
        if (asset && !d) ctx.Fail("asset " + detail::Shown(v) + " is of another kind");
    }
    // An asset made in memory has no file to name: it is written as none, so the file loads.
    static void Save(const std::shared_ptr<A>& s, nlohmann::json& out, SaveContext& ctx) {
        std::string path = s ? ctx.AssetPath(s.get()) : std::string();
        if (path.empty())
            out = nullptr;
        else
            out = std::move(path);
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static void Copy(std::vector<E>& d, const std::vector<E>& s, const CloneContext& ctx) {
        // Elements are copied one by one so that references inside them are remapped. The traits
        // take E&, which rules out std::vector<bool>, whose elements are proxies.
        d.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldTraits<E>::Copy(d[i], s[i], ctx);
    }
    static void Load(std::vector<E>& d, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_array()) ctx.Fail("expected an array, got " + detail::Shown(v));
        // Clearing first makes every element start from its defaults. With resize alone, a record
        // in the list would keep old values for the fields its JSON leaves out.
        d.clear();
        d.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                FieldTraits<E>::Load(d[i], v[i], ctx);
            } catch (const LoadError& e) {
                // Nested failures read from the outside in: a bad "speed" in the third record
                // gives "[2]: speed: ..." before the cause.
                throw LoadError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
    }
    static void Save(const std::vector<E>& s, nlohmann::json& out, SaveContext& ctx) {
        out = nlohmann::json::array();
        for (const E& e : s) {
            nlohmann::json item;
            FieldTraits<E>::Save(e, item, ctx);
            out.push_back(std::move(item));
        }
    }
};

// Plain records (value types with their own field list).
template <class R>
struct RecordFields {
    static const std::vector<FieldInfo>& Get() {
        // Built on first use and then shared by all records of type R; the order is that of the
        // calls in Reflect.
        static const std::vector<FieldInfo> fields = [] {
            std::vector<FieldInfo> out;
            FieldList<R> list(out);
            R::Reflect(list);
            return out;
        }();
        return fields;
    }
};

template <class R>
struct FieldTraits<R, std::enable_if_t<detail::IsRecord<R>::value && !std::is_arithmetic_v<R>>> {
    static void Copy(R& d, const R& s, const CloneContext& ctx) {
        // Only listed fields are copied: a member left out of Reflect keeps whatever the
        // destination held.
        for (const auto& f : RecordFields<R>::Get()) f.access->Copy(&d, &s, ctx);
    }
    static void Load(R& d, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_object()) ctx.Fail("expected an object, got " + detail::Shown(v));
        const auto& fields = RecordFields<R>::Get();
        // Walks the keys in the file, not the record's fields, so a field missing from the file
        // keeps its present value, while a key the record does not know is an error.
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* field = nullptr;
            // The search does not stop at a hit, so the last entry wins if a name was added twice,
            // as it also does in Save.
            for (const auto& f : fields)
                if (f.name == it.key()) field = &f;
            if (!field) ctx.Fail("unknown field \"" + it.key() + "\"");
            try {
                field->access->Load(&d, it.value(), ctx);
            } catch (const LoadError& e) {
                throw LoadError(it.key() + ": " + e.what());
            }
        }
    }
    static void Save(const R& s, nlohmann::json& out, SaveContext& ctx) {
        out = nlohmann::json::object();
        // Indexing creates the key, so every listed field is written, even one that still has its
        // default.
        for (const auto& f : RecordFields<R>::Get()) f.access->Save(&s, out[f.name], ctx);
    }
};

namespace detail {
template <class Owner, class M>
struct MemberField final : FieldAccessor {
    // The member pointer is all that is stored; one accessor serves every Owner instance.
    M Owner::*member;
    explicit MemberField(M Owner::*m) : member(m) {}
    void Copy(void* dst, const void* src, const CloneContext& ctx) const override {
        // The void pointers must come from an Owner*: a cast from void* neither checks the type
        // nor adjusts the address, so a base pointer has to be converted before the call.
        FieldTraits<M>::Copy(static_cast<Owner*>(dst)->*member, static_cast<const Owner*>(src)->*member, ctx);
    }
    void Load(void* obj, const nlohmann::json& value, LoadContext& ctx) const override {
        FieldTraits<M>::Load(static_cast<Owner*>(obj)->*member, value, ctx);
    }
    void Save(const void* obj, nlohmann::json& out, SaveContext& ctx) const override {
        FieldTraits<M>::Save(static_cast<const Owner*>(obj)->*member, out, ctx);
    }
};
}  // namespace detail

template <class Owner>
template <class M>
void FieldList<Owner>::add(const char* fieldName, M Owner::*member) {
    // M is deduced from the member pointer, and this is where its FieldTraits is chosen, so code
    // that calls add needs this header. The name becomes the JSON key of a record's field;
    // renaming it makes files with the old key fail as unknown.
    m_out.push_back(FieldInfo{fieldName, std::make_unique<detail::MemberField<Owner, M>>(member)});
}

}  // namespace engine
