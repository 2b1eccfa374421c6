/*
 * Turns JSON values into C++ values without silent conversion, and words the warnings for rejected
 * fields. The as functions check one value; the get functions look up a key first and pass what
 * they find to the matching as function, so a missing key and an unsuitable value both give
 * nullopt. floatToJson is the writing side, made so that asFloat gets the same finite float back.
 */
#include "engine/io/json_util.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <sstream>

namespace engine {

// With exceptions off, malformed text yields a discarded value. The text "null" is valid and gives
// a JSON null, not nullopt.
std::optional<nlohmann::json> parseJson(std::string_view text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// The parser stores non-negative integers as unsigned and negative ones as signed, so each kind
// needs its own range check.
std::optional<int> asInt(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::number_integer: {
            auto i = v.get<std::int64_t>();
            if (i < INT_MIN || i > INT_MAX) return std::nullopt;
            return static_cast<int>(i);
        }
        case nlohmann::json::value_t::number_unsigned: {
            auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
            return static_cast<int>(u);
        }
        case nlohmann::json::value_t::number_float: {
            double d = v.get<double>();
            // The range is tested before the cast, which would be undefined for a value such as
            // 1e20.
            if (!std::isfinite(d) || d != std::trunc(d) || d < INT_MIN || d > INT_MAX) return std::nullopt;
            return static_cast<int>(d);
        }
        default:
            return std::nullopt;
    }
}

std::optional<float> asFloat(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    // Doubles below this round to at most FLT_MAX; anything larger would become infinity.
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;
    if (!std::isfinite(d) || std::fabs(d) >= kRoundsToInfinity) return std::nullopt;
    // FLT_MAX is written as 3.4028235e+38, which as a double lies slightly above FLT_MAX; clamping
    // lets it read back.
    if (std::fabs(d) > FLT_MAX) return d > 0 ? FLT_MAX : -FLT_MAX;
    return static_cast<float>(d);
}

std::optional<bool> asBool(const nlohmann::json& v) {
    if (!v.is_boolean()) return std::nullopt;
    return v.get<bool>();
}

std::optional<std::string> asString(const nlohmann::json& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

std::optional<glm::vec3> asVec3(const nlohmann::json& v) {
    if (!v.is_array() || v.size() != 3) return std::nullopt;
    auto x = asFloat(v[0]), y = asFloat(v[1]), z = asFloat(v[2]);
    if (!x || !y || !z) return std::nullopt;
    return glm::vec3(*x, *y, *z);
}

namespace {
// The pointer leads into obj, so it is valid only while obj lives unchanged.
const nlohmann::json* member(const nlohmann::json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}
}  // namespace

std::optional<int> getInt(const nlohmann::json& obj, std::string_view key) {
    const nlohmann::json* m = member(obj, key);
    return m ? asInt(*m) : std::nullopt;
}
std::optional<float> getFloat(const nlohmann::json& obj, std::string_view key) {
    const nlohmann::json* m = member(obj, key);
    return m ? asFloat(*m) : std::nullopt;
}
std::optional<bool> getBool(const nlohmann::json& obj, std::string_view key) {
    const nlohmann::json* m = member(obj, key);
    return m ? asBool(*m) : std::nullopt;
}
std::optional<std::string> getString(const nlohmann::json& obj, std::string_view key) {
    const nlohmann::json* m = member(obj, key);
    return m ? asString(*m) : std::nullopt;
}
std::optional<glm::vec3> getVec3(const nlohmann::json& obj, std::string_view key) {
    const nlohmann::json* m = member(obj, key);
    return m ? asVec3(*m) : std::nullopt;
}

nlohmann::json floatToJson(float v) {
    // JSON has no NaN or infinity; nlohmann would write null, which no reader here accepts either.
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    // Widening 0.1f directly would give 0.10000000149011612. The shortest float text is "0.1", and
    // parsing that as a double gives the value that is written as 0.1.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    if (ec == std::errc()) std::from_chars(buf, end, d);
    return d;
}

namespace json_detail {

std::string describe(const nlohmann::json& v) {
    // Invalid UTF-8 is replaced, as dump would otherwise throw while a warning is being built.
    std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // 57 characters and three dots make 60, the longest result.
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

namespace {
std::string formatBound(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

// A damage of 900 with bounds 0 and 500 reads "900 is out of range [0, 500]". Without bounds,
// OutOfRange falls through to the wording for a wrong type.
void warnRejected(std::string_view where, const std::string& field, ReadResult why,
                  const std::string& expected, const nlohmann::json& got, const Bounds* bounds) {
    std::string msg = std::string(where) + ": field '" + field + "': ";
    if (why == ReadResult::NotFound)
        msg += describe(got) + " names no " + expected;
    else if (why == ReadResult::OutOfRange && bounds)
        msg += describe(got) + " is out of range [" + formatBound(bounds->lo) + ", " +
               formatBound(bounds->hi) + "]";
    else
        msg += "expected " + expected + ", got " + describe(got);
    Log::warning(msg + "; keeping the default");
}

}  // namespace json_detail
}  // namespace engine
