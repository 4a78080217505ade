#pragma once
// What the event records' imports share: the typed reads of a reply object they store and the
// map that makes a repeated id update one record.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova::eventfields {

// A text percent-encoded for a URL; none when absent or no text.
[[nodiscard]] std::optional<std::string> encodedURL(const NUVJSONFields& fields, std::string_view key);
// Any JSON value but null, as received.
[[nodiscard]] std::optional<platform::Value> anyValue(const NUVJSONFields& fields, std::string_view key);
// The 32-bit "id" of an object that is not empty.
[[nodiscard]] std::optional<std::int64_t> usableID(const platform::Dictionary& object);
// The usable ids of the objects, in order.
[[nodiscard]] std::vector<std::int64_t> usableIDs(const std::vector<const platform::Dictionary*>& objects);

// Records of one import by id: the stored ones the lookup found, then the ones inserted.
template <class Record>
class Candidates {
public:
    template <class Key>
    void addFound(const std::vector<std::shared_ptr<Record>>& found, Key key) {
        for (const auto& record : found)
            if (auto id = (record.get()->*key)()) byID_.try_emplace(*id, record);
    }
    std::shared_ptr<Record> find(std::int64_t id) const {
        auto found = byID_.find(id);
        return found == byID_.end() ? nullptr : found->second;
    }
    void add(std::int64_t id, std::shared_ptr<Record> record) { byID_[id] = std::move(record); }

private:
    std::unordered_map<std::int64_t, std::shared_ptr<Record>> byID_;
};

}  // namespace zova::eventfields
