#pragma once
// Values kept in the platform's secure store, which outlives a re-install of the app. Each key
// is one item whose service and account are the key text; the item holds a keyed archive.

#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova {

struct NUVKeyChain {
    static constexpr const char* ClassAttribute = "class";
    static constexpr const char* ServiceAttribute = "service";
    static constexpr const char* AccountAttribute = "account";
    static constexpr const char* AccessibleAttribute = "accessible";

    // The attributes of the item of key.
    static platform::Dictionary getKeychainQuery(const std::string& key);
    // Replaces the item; a failed write leaves no item.
    static void saveObject(const platform::Value& value, const std::string& key);
    // Nothing when there is no item or it holds no keyed archive.
    [[nodiscard]] static std::optional<platform::Value> objectForKey(const std::string& key);
    // Deleting a missing item is no error.
    static void deleteObjectForKey(const std::string& key);
};

}  // namespace zova
