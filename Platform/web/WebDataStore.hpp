#pragma once
// Where web views keep cookies, caches and storage: the persistent store (the default, under the
// container's Library/WebData, one per process) or an ephemeral one (memory only, each new one
// empty). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/web/WebCookieStore.hpp"

namespace platform {

class WebDataStore : public std::enable_shared_from_this<WebDataStore> {
public:
    static std::shared_ptr<WebDataStore> persistent();
    static std::shared_ptr<WebDataStore> ephemeral();

    bool isPersistent() const { return directory_.has_value(); }
    // The folder of a persistent store (0700, made on first use).
    const std::optional<std::string>& directory() const { return directory_; }
    // Unique per store object while the process runs; engines key their state by it.
    std::uint64_t identity() const { return identity_; }
    WebCookieStore& cookies() { return cookies_; }
    // Empties the responses the engine keeps for this store (memory and disk); cookies and
    // storage stay. The completion, if any, comes on a later main-queue turn.
    void removeCachedResponses(std::function<void()> completion = {});

private:
    explicit WebDataStore(std::optional<std::string> directory);
    std::optional<std::string> directory_;
    std::uint64_t identity_;
    WebCookieStore cookies_{*this};
};

}  // namespace platform
