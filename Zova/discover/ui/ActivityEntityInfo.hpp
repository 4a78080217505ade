#pragma once
// What a list, pager or link hands the entity detail router: a dictionary of plain values
// ("entityType" text, "entityId" whole number, "sessionPath" text, "order" list of whole numbers,
// and whatever else callers add) and, beside it under the same kind of text keys, the objects
// themselves ("entity", "parent", "event"), which a plain value cannot hold. A value or object of
// the wrong kind reads as absent.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace zova {

class ActivityEntityInfo {
public:
    static constexpr const char* EntityTypeKey = "entityType";
    static constexpr const char* EntityIdKey = "entityId";
    static constexpr const char* EntityKey = "entity";
    static constexpr const char* ParentKey = "parent";
    static constexpr const char* EventKey = "event";
    static constexpr const char* SessionPathKey = "sessionPath";
    static constexpr const char* OrderKey = "order";

    ActivityEntityInfo() = default;
    explicit ActivityEntityInfo(platform::Dictionary values) : values_(std::move(values)) {}
    // Only "entityType" and "entityId".
    static ActivityEntityInfo forEntity(std::string entityType, std::int64_t entityId);

    const platform::Dictionary& values() const { return values_; }
    platform::Dictionary& values() { return values_; }
    ActivityEntityInfo& set(std::string key, platform::Value value);

    // Held as given (a shared_ptr strongly); an empty any removes the key.
    ActivityEntityInfo& setObject(std::string key, std::any object);
    template <class T>
    ActivityEntityInfo& setObject(std::string key, std::shared_ptr<T> object) {
        if (!object) return setObject(std::move(key), std::any());
        return setObject(std::move(key), std::any(std::move(object)));
    }
    // The object under the key when it is exactly a std::shared_ptr<T>, else none.
    template <class T>
    std::shared_ptr<T> object(std::string_view key) const {
        auto* held = heldObject(key);
        if (!held) return nullptr;
        if (auto* typed = std::any_cast<std::shared_ptr<T>>(held)) return *typed;
        return nullptr;
    }
    // The object under the key when it is exactly a T (a list of records, say), else none.
    template <class T>
    const T* objectValue(std::string_view key) const {
        auto* held = heldObject(key);
        return held ? std::any_cast<T>(held) : nullptr;
    }
    const std::any* heldObject(std::string_view key) const;

    std::optional<std::string> text(std::string_view key) const;
    // A whole number (never a boolean).
    std::optional<std::int64_t> integer(std::string_view key) const;
    // A list of whole numbers; a list holding anything else reads as absent.
    std::optional<std::vector<std::int64_t>> integers(std::string_view key) const;

    // The keys holding a value or an object, values first, each in insertion order.
    std::vector<std::string> keys() const;

private:
    platform::Dictionary values_;
    std::vector<std::pair<std::string, std::any>> objects_;
};

}  // namespace zova
