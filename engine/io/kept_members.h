#pragma once
// The members of a profile file's JSON object that its loader does not know (written by a later version of
// the game, or by hand), held so that a save writes them back unchanged instead of dropping them.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

// Json is nlohmann::json, or nlohmann::ordered_json for a file whose member order is fixed.
template <class Json>
class BasicKeptMembers {
public:
    // Holds every member of object whose key is not among known (nothing when object is not an object).
    void keepUnknown(const Json& object, std::initializer_list<std::string_view> known) {
        members_ = Json::object();
        if (!object.is_object()) return;
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool isKnown = false;
            for (std::string_view k : known) isKnown = isKnown || it.key() == k;
            if (!isKnown) members_[it.key()] = it.value();
        }
    }

    // Adds the held members to object after its own; a member object already has wins.
    void writeInto(Json& object) const {
        for (auto it = members_.begin(); it != members_.end(); ++it)
            if (!object.contains(it.key())) object[it.key()] = it.value();
    }

    bool empty() const { return members_.empty(); }
    void clear() { members_ = Json::object(); }

private:
    Json members_ = Json::object();
};

using KeptMembers = BasicKeptMembers<nlohmann::json>;
using OrderedKeptMembers = BasicKeptMembers<nlohmann::ordered_json>;

}  // namespace engine
