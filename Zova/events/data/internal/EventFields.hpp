#pragma once
// What the event records' imports share: the typed reads of a reply object they store and the
// map that makes a repeated id update one record.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova::eventfields {

// A text percent-encoded for a URL; none when absent or no text.
[[nodiscard]] std::optional<std::string> encodedURL(const NUVJSONFields& fields, std::string_view key);
// Any JSON value but null, as received.
[[nodiscard]] std::optional<platform::Value> anyValue(const NUVJSONFields& fields, std::string_view key);
// The objects of a list under key when every element is one; none for any other shape.
[[nodiscard]] std::optional<std::vector<const platform::Dictionary*>> objectsOnly(const NUVJSONFields& fields,
                                                                                   std::string_view key);
// The 32-bit "id" of an object that is not empty.
[[nodiscard]] std::optional<std::int64_t> usableID(const platform::Dictionary& object);
// The usable ids of the objects, in order.
[[nodiscard]] std::vector<std::int64_t> usableIDs(const std::vector<const platform::Dictionary*>& objects);

// Records of one import by key: the stored ones the lookup found (the first of a key wins),
// then the ones inserted, so a key listed twice in one reply is one record.
template <class Record, class Key = std::int64_t>
class Candidates {
public:
    // keyOf gives a record's key, or none for a record the import cannot match.
    template <class KeyOf>
    void addFound(const std::vector<std::shared_ptr<Record>>& found, KeyOf keyOf) {
        for (const auto& record : found)
            if (std::optional<Key> key = std::invoke(keyOf, *record)) byKey_.try_emplace(*key, record);
    }
    std::shared_ptr<Record> find(const Key& key) const {
        auto found = byKey_.find(key);
        return found == byKey_.end() ? nullptr : found->second;
    }
    void add(const Key& key, std::shared_ptr<Record> record) { byKey_[key] = std::move(record); }

private:
    std::map<Key, std::shared_ptr<Record>> byKey_;
};

}  // namespace zova::eventfields
