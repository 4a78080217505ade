#pragma once
// A sign-on token that the app supplies in app-ID mode.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Zova/telemetry/reporter/TarvishAuthTokenInterface.hpp"

namespace zova {

class TarvishAuthToken : public TarvishAuthTokenInterface {
public:
    // Counts as expired this long before its time to live runs out.
    static constexpr double ExpiryMargin = 300.0;

    // ttl in milliseconds; 0 never expires by time.
    TarvishAuthToken(std::string t9Token, std::uint64_t ttl);
    TarvishAuthToken(std::uint64_t pdAppID, std::string t9Token, std::uint64_t ttl);

    const std::string& t9Token() const { return t9Token_; }
    std::uint64_t ttl() const { return ttl_; }
    std::uint64_t pdAppID() const { return pdAppID_; }
    void setPdAppID(std::uint64_t value) { pdAppID_ = value; }
    std::uint64_t moduleID() const { return moduleID_; }
    void setModuleID(std::uint64_t value) { moduleID_ = value; }
    const std::optional<platform::Date>& expiryDate() const { return expiryDate_; }

    bool hasExpired() const override;
    void attachToRequest(platform::URLRequest& request) const override;

private:
    std::string t9Token_;
    std::uint64_t ttl_ = 0;
    std::atomic<std::uint64_t> pdAppID_ = 0;
    std::atomic<std::uint64_t> moduleID_ = 0;
    std::optional<platform::Date> expiryDate_;
};

}  // namespace zova
