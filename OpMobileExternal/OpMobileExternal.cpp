/*
 * Looks up the realms in the main bundle's information dictionary at each call, without caching.
 */
#include "OpMobileExternal/OpMobileExternal.hpp"

#include "Platform/storage/Bundle.hpp"

namespace opmobile {
namespace {

std::optional<std::string> setting(const char* key) {
    // A missing key, a value that is not text and an empty text all count as not set.
    if (const platform::Value* value = platform::Bundle::main()->infoDictionary().find(key))
        if (const std::string* text = value->text(); text && !text->empty()) return *text;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> kOPKProductionRealm() { return setting(ProductionRealmSetting); }
std::optional<std::string> kOPKUATRealm() { return setting(UATRealmSetting); }
std::optional<std::string> kOPKCompactRealm() { return setting(CompactRealmSetting); }

}  // namespace opmobile
