#pragma once
// Checked reads of untrusted JSON, and field tables that load and save definition records through them.
// nlohmann's get<int>() narrows and converts silently; everything read from a file goes through here instead.
#include <functional>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"

namespace engine {

// Parses without exceptions; nullopt for malformed text.
std::optional<nlohmann::json> parseJson(std::string_view text);

// Each returns nullopt unless the value has exactly that kind:
// int: an integer in int range; an integral float such as 5.0 is accepted, 5.5, 1e20, "5" and true are not.
// float: any finite number that fits a float (integers included).
// bool: true or false only. string: strings only. vec3: an array of exactly three floats.
std::optional<int> asInt(const nlohmann::json& v);
std::optional<float> asFloat(const nlohmann::json& v);
std::optional<bool> asBool(const nlohmann::json& v);
std::optional<std::string> asString(const nlohmann::json& v);
std::optional<glm::vec3> asVec3(const nlohmann::json& v);

// The same on a member of an object; nullopt also when obj is not an object or lacks the key.
std::optional<int> getInt(const nlohmann::json& obj, std::string_view key);
std::optional<float> getFloat(const nlohmann::json& obj, std::string_view key);
std::optional<bool> getBool(const nlohmann::json& obj, std::string_view key);
std::optional<std::string> getString(const nlohmann::json& obj, std::string_view key);
std::optional<glm::vec3> getVec3(const nlohmann::json& obj, std::string_view key);

// A float as the shortest decimal that reads back as the same float (0.1f is written 0.1, not 0.100000001).
// NaN and infinity, which JSON cannot hold, become null.
nlohmann::json floatToJson(float v);

namespace json_detail {

std::string describe(const nlohmann::json& v);  // short, for warnings

// NotFound: a reference by name or path that names nothing registered.
enum class ReadResult { Ok, WrongType, OutOfRange, NotFound };

// Inclusive limits, held as double: every int and float value is exact in it.
struct Bounds {
    double lo;
    double hi;
    bool contains(double v) const { return v >= lo && v <= hi; }
};

// read() leaves out untouched unless it returns Ok; bounds (optional) apply to numbers and enums.
template <class V>
struct Codec;

template <>
struct Codec<int> {
    static ReadResult read(const nlohmann::json& j, int& out, const Bounds* b) {
        auto v = asInt(j);
        if (!v) return ReadResult::WrongType;
        if (b && !b->contains(*v)) return ReadResult::OutOfRange;
        out = *v;
        return ReadResult::Ok;
    }
    static nlohmann::json write(int v) { return v; }
    static std::string name() { return "an integer"; }
};

template <>
struct Codec<float> {
    static ReadResult read(const nlohmann::json& j, float& out, const Bounds* b) {
        auto v = asFloat(j);
        if (!v) return ReadResult::WrongType;
        if (b && !b->contains(*v)) return ReadResult::OutOfRange;
        out = *v;
        return ReadResult::Ok;
    }
    static nlohmann::json write(float v) { return floatToJson(v); }
    static std::string name() { return "a number"; }
};

template <>
struct Codec<bool> {
    static ReadResult read(const nlohmann::json& j, bool& out, const Bounds*) {
        if (!j.is_boolean()) return ReadResult::WrongType;
        out = j.get<bool>();
        return ReadResult::Ok;
    }
    static nlohmann::json write(bool v) { return v; }
    static std::string name() { return "true or false"; }
};

template <>
struct Codec<std::string> {
    static ReadResult read(const nlohmann::json& j, std::string& out, const Bounds*) {
        if (!j.is_string()) return ReadResult::WrongType;
        out = j.get_ref<const std::string&>();
        return ReadResult::Ok;
    }
    static nlohmann::json write(const std::string& v) { return v; }
    static std::string name() { return "a string"; }
};

template <>
struct Codec<glm::vec3> {
    static ReadResult read(const nlohmann::json& j, glm::vec3& out, const Bounds*) {
        auto v = asVec3(j);
        if (!v) return ReadResult::WrongType;
        out = *v;
        return ReadResult::Ok;
    }
    static nlohmann::json write(const glm::vec3& v) {
        return nlohmann::json::array({floatToJson(v.x), floatToJson(v.y), floatToJson(v.z)});
    }
    static std::string name() { return "an [x, y, z] array"; }
};

// An enum class is stored as its int value. The range is checked on that int before it becomes an enum.
template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
    static_assert(!std::is_convertible_v<E, int>, "use an enum class");
    static ReadResult read(const nlohmann::json& j, E& out, const Bounds* b) {
        auto v = asInt(j);
        if (!v) return ReadResult::WrongType;
        if (b && !b->contains(*v)) return ReadResult::OutOfRange;
        out = static_cast<E>(*v);
        return ReadResult::Ok;
    }
    static nlohmann::json write(E v) { return static_cast<int>(v); }
    static std::string name() { return "an integer"; }
};

// A list is taken whole or not at all; a range applies to every innermost element.
template <class V>
struct Codec<std::vector<V>> {
    static ReadResult read(const nlohmann::json& j, std::vector<V>& out, const Bounds* b) {
        if (!j.is_array()) return ReadResult::WrongType;
        std::vector<V> items(j.size());
        ReadResult worst = ReadResult::Ok;
        for (size_t i = 0; i < j.size(); ++i) {
            ReadResult r = Codec<V>::read(j[i], items[i], b);
            if (r == ReadResult::WrongType) return r;
            if (r != ReadResult::Ok) worst = r;
        }
        if (worst == ReadResult::Ok) out = std::move(items);
        return worst;
    }
    static nlohmann::json write(const std::vector<V>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const V& x : v) a.push_back(Codec<V>::write(x));
        return a;
    }
    static std::string name() { return "a list of " + Codec<V>::name(); }
};

// The type a range is given in: the value itself, or the innermost element of a list.
template <class V>
struct RangeType {
    using type = V;
};
template <class V>
struct RangeType<std::vector<V>> {
    using type = typename RangeType<V>::type;
};
template <class V>
using RangeOf = std::type_identity_t<typename RangeType<V>::type>;

template <class S>
double toBound(S v) {
    if constexpr (std::is_enum_v<S>)
        return static_cast<double>(static_cast<std::underlying_type_t<S>>(v));
    else
        return static_cast<double>(v);
}

void warnRejected(std::string_view where, const std::string& field, ReadResult why,
                  const std::string& expected, const nlohmann::json& got, const Bounds* bounds);

}  // namespace json_detail

// Describes how a record type T maps to a JSON object, one named field per member, e.g.
//   static const auto table = FieldTable<Weapon>()
//       .field("name", &Weapon::name)
//       .field("damage", &Weapon::damage, 0.0f, 500.0f)
//       .field("kind", &Weapon::kind, WeaponKind::Rifle, WeaponKind::Launcher)
//       .field("muzzle", &Weapon::muzzle);
// Members may be int, float, bool, std::string, glm::vec3, enums (with a range), lists of any of these
// (nested to any depth), and records or lists of records with their own table.
template <class T>
class FieldTable {
public:
    template <class V>
    FieldTable& field(std::string name, V T::*member) {
        static_assert(!std::is_enum_v<typename json_detail::RangeType<V>::type>,
                      "register an enum field with its valid range");
        return addValue(std::move(name), member, std::nullopt);
    }

    // Values outside [lo, hi] (inclusive; for a list, any element outside) are rejected.
    template <class V>
    FieldTable& field(std::string name, V T::*member, json_detail::RangeOf<V> lo,
                      json_detail::RangeOf<V> hi) {
        using S = typename json_detail::RangeType<V>::type;
        static_assert(std::is_arithmetic_v<S> || std::is_enum_v<S>, "a range needs a number or an enum");
        return addValue(std::move(name), member,
                        json_detail::Bounds{json_detail::toBound(lo), json_detail::toBound(hi)});
    }

    // A nested record, loaded field by field with its own table (a bad inner field keeps its own default).
    template <class U>
    FieldTable& field(std::string name, U T::*member, const FieldTable<U>& sub) {
        add(
            std::move(name),
            [member, sub](const nlohmann::json& j, T& out, std::string_view where, const std::string& n) {
                if (!j.is_object()) {
                    json_detail::warnRejected(where, n, json_detail::ReadResult::WrongType, "an object", j,
                                              nullptr);
                    return false;
                }
                return sub.load(j, out.*member, std::string(where) + "." + n);
            },
            [member, sub](const T& in) { return sub.toJson(in.*member); });
        return *this;
    }

    // A list of records; each element starts from U's defaults. A non-object element rejects the whole list.
    template <class U>
    FieldTable& field(std::string name, std::vector<U> T::*member, const FieldTable<U>& sub) {
        add(
            std::move(name),
            [member, sub](const nlohmann::json& j, T& out, std::string_view where, const std::string& n) {
                bool objects = j.is_array();
                if (objects)
                    for (const auto& e : j) objects = objects && e.is_object();
                if (!objects) {
                    json_detail::warnRejected(where, n, json_detail::ReadResult::WrongType,
                                              "a list of objects", j, nullptr);
                    return false;
                }
                std::vector<U> items(j.size());
                bool clean = true;
                for (size_t i = 0; i < j.size(); ++i)
                    clean = sub.load(j[i], items[i],
                                     std::string(where) + "." + n + "[" + std::to_string(i) + "]") &&
                            clean;
                out.*member = std::move(items);
                return clean;
            },
            [member, sub](const T& in) {
                nlohmann::json a = nlohmann::json::array();
                for (const U& x : in.*member) a.push_back(sub.toJson(x));
                return a;
            });
        return *this;
    }

    // Also warn about keys the table does not know (typos in hand-written assets); off by default.
    FieldTable& warnUnknownFields(bool on = true) {
        warnUnknown_ = on;
        return *this;
    }

    // Reads every registered field present in j into out. A missing field keeps out's current value;
    // a wrong type or a value out of range is logged as a warning naming context and field, and also
    // keeps the current value. True when nothing was rejected (missing fields do not count).
    bool load(const nlohmann::json& j, T& out, std::string_view context) const {
        if (!j.is_object()) {
            Log::warning(std::string(context) + ": expected an object, got " + json_detail::describe(j));
            return false;
        }
        bool clean = true;
        for (const Entry& e : entries_) {
            auto it = j.find(e.name);
            if (it == j.end()) continue;
            clean = e.read(*it, out, context, e.name) && clean;
        }
        if (warnUnknown_) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!has(it.key())) {
                    Log::warning(std::string(context) + ": unknown field '" + it.key() + "' ignored");
                    clean = false;
                }
            }
        }
        return clean;
    }

    nlohmann::json toJson(const T& in) const {
        nlohmann::json j = nlohmann::json::object();
        for (const Entry& e : entries_) j[e.name] = e.write(in);
        return j;
    }

    bool has(std::string_view name) const {
        for (const Entry& e : entries_)
            if (e.name == name) return true;
        return false;
    }

private:
    using Reader = std::function<bool(const nlohmann::json&, T&, std::string_view, const std::string&)>;
    using Writer = std::function<nlohmann::json(const T&)>;
    struct Entry {
        std::string name;
        Reader read;
        Writer write;
    };

    template <class V>
    FieldTable& addValue(std::string name, V T::*member, std::optional<json_detail::Bounds> bounds) {
        using C = json_detail::Codec<V>;
        add(
            std::move(name),
            [member, bounds](const nlohmann::json& j, T& out, std::string_view where, const std::string& n) {
                const json_detail::Bounds* b = bounds ? &*bounds : nullptr;
                json_detail::ReadResult r = C::read(j, out.*member, b);
                if (r == json_detail::ReadResult::Ok) return true;
                json_detail::warnRejected(where, n, r, C::name(), j, b);
                return false;
            },
            [member](const T& in) { return C::write(in.*member); });
        return *this;
    }

    void add(std::string name, Reader read, Writer write) {
        entries_.push_back({std::move(name), std::move(read), std::move(write)});
    }

    std::vector<Entry> entries_;
    bool warnUnknown_ = false;
};

}  // namespace engine
