/*
 * Keeps single values in the secure store, each wrapped in a keyed archive. Saving, reading and
 * deleting all derive the service and account from the same query, so they address the same item.
 * Changing how that query names an item would leave items already stored out of reach.
 */
#include "Zova/session/NUVKeyChain.hpp"

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/SecureStore.hpp"

namespace zova {

namespace {

struct ItemName {
    std::string service;
    std::string account;
};

// Takes the names out of the query dictionary so that they are defined in one place; an attribute
// that is no text becomes an empty name.
ItemName itemName(const std::string& key) {
    platform::Dictionary query = NUVKeyChain::getKeychainQuery(key);
    return {query[NUVKeyChain::ServiceAttribute].textValue().value_or(""),
            query[NUVKeyChain::AccountAttribute].textValue().value_or("")};
}

}  // namespace

platform::Dictionary NUVKeyChain::getKeychainQuery(const std::string& key) {
    return platform::Dictionary{
        {ClassAttribute, "genericPassword"},
        {ServiceAttribute, key},
        {AccountAttribute, key},
        {AccessibleAttribute, "afterFirstUnlock"},
    };
}

void NUVKeyChain::saveObject(const platform::Value& value, const std::string& key) {
    auto [service, account] = itemName(key);
    // The old item is removed before the new one is added, and the result is ignored because a
    // first save has nothing to remove.
    auto& store = platform::SecureStore::shared();
    (void)store.remove(service, account);
    platform::Error error;
    if (!store.add(service, account, platform::KeyedArchive::archivedData(value), &error))
        platform::Log::error("keychain", "could not keep the item \"" + key + "\": " + error.localizedDescription());
}

std::optional<platform::Value> NUVKeyChain::objectForKey(const std::string& key) {
    auto [service, account] = itemName(key);
    auto data = platform::SecureStore::shared().read(service, account);
    if (!data) return std::nullopt;
    return platform::KeyedArchive::unarchiveValue(*data);
}

void NUVKeyChain::deleteObjectForKey(const std::string& key) {
    auto [service, account] = itemName(key);
    (void)platform::SecureStore::shared().remove(service, account);
}

}  // namespace zova
