#pragma once
// Stand-in for the platform's secure credential store: items of data keyed by service and account.
//
// The items live in "<container>/secure/SecureStore.data", encrypted with AES-256-GCM under a
// random per-installation key in "<container>/secure/SecureStore.key". Both files are readable by
// the user alone (0600, in a 0700 folder). The secure folder sits outside Documents and Library,
// so removing the app's documents and preferences (a re-install) keeps the items. A store file
// that is damaged or fails authentication reads as empty.

#include <mutex>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class SecureStore {
public:
    static constexpr const char* ErrorDomain = "platform.securestore";
    static constexpr const char* DataFileName = "SecureStore.data";
    static constexpr const char* KeyFileName = "SecureStore.key";

    static SecureStore& shared();

    // Adds the item, replacing one with the same service and account.
    [[nodiscard]] bool add(const std::string& service, const std::string& account, const Data& data, Error* error = nullptr);
    std::optional<Data> read(const std::string& service, const std::string& account) const;
    // Removing a missing item succeeds.
    [[nodiscard]] bool remove(const std::string& service, const std::string& account, Error* error = nullptr);

private:
    SecureStore() = default;

    mutable std::mutex mutex_;
};

}  // namespace platform
