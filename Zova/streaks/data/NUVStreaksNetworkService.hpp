#pragma once
// The client of the back end's streak endpoints ("streaks/..."). So far the monthly streaks of
// programs. Class operations only.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVStreaksNetworkService : public NUVNetworkService {
public:
    static constexpr const char* MonthlyStreaksPath = "streaks/monthly?programIds=";
    static constexpr const char* InvalidResponseMessage = "Invalid response object";
    static constexpr std::int64_t InvalidResponseCode = 9000;

    using MonthlyStreaksCompletion =
        std::function<void(const std::optional<platform::Array>& streaks, const std::optional<platform::Error>& error)>;

    // GET "streaks/monthly?programIds=" with the ids in decimal, joined by "," (nothing after "="
    // for none). A list of objects is stored first; the completion then gets that list, on the
    // streaks context's queue. Another reply: error 9000 "Invalid response object". A transport
    // failure is passed on as the HTTP layer gives it, a cancellation as such
    // (NUVNetworkService::isCancellation), on the HTTP completion queue. Exactly one call.
    static void requestMonthlyStreaks(const std::vector<std::int64_t>& programIDs, MonthlyStreaksCompletion completion);
    static std::string monthlyStreaksPath(const std::vector<std::int64_t>& programIDs);
};

}  // namespace zova
