#include "Zova/telemetry/reporter/TarvishAuthToken.hpp"

#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Clock.hpp"

namespace zova {

namespace {

// The header form of an ID: its lower 32 bits as a signed decimal number.
std::string lower32Signed(std::uint64_t value) {
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFFu)));
}

}  // namespace

TarvishAuthToken::TarvishAuthToken(std::string t9Token, std::uint64_t ttl) : TarvishAuthToken(0, std::move(t9Token), ttl) {}

TarvishAuthToken::TarvishAuthToken(std::uint64_t pdAppID, std::string t9Token, std::uint64_t ttl)
    : t9Token_(std::move(t9Token)), ttl_(ttl), pdAppID_(pdAppID) {
    if (ttl_ == 0) return;
    const double seconds = static_cast<double>(ttl_ / 1000);
    // A token shorter-lived than the margin would be expired at birth: it keeps its whole life.
    const double life = seconds > ExpiryMargin ? seconds - ExpiryMargin : seconds;
    expiryDate_ = platform::Clock::shared().now().addingTimeInterval(life);
}

bool TarvishAuthToken::hasExpired() const {
    if (t9Token_.empty()) return true;
    if (!expiryDate_) return false;
    return *expiryDate_ < platform::Clock::shared().now();
}

void TarvishAuthToken::attachToRequest(platform::URLRequest& request) const {
    request.setValue(t9Token_, "X-Trelby-Kram-T9-Token");
    request.setValue(lower32Signed(pdAppID_), "X-Trelby-Client-App-ID");
    if (moduleID_ != 0) request.setValue(lower32Signed(moduleID_), "X-Trelby-Tarvish-Module-ID");
}

}  // namespace zova
