#pragma once
// The zipped FAQ package: its URL from the display text "NUV.FAQ.URL.LOCALECODE", its folder the
// one of the learner's preferred locale. Callbacks run on the HTTP completion queue, except
// failures that come before any request.

#include <functional>

#include "Platform/foundation/Error.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVFAQNetworkService : public NUVNetworkService {
public:
    static constexpr const char* MissingURLMessage = "FAQ URL cannot be nil";
    static constexpr const char* FAQURLLocaleCodeKey = "NUV.FAQ.URL.LOCALECODE";

    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;

    NUVFAQNetworkService() = delete;

    // No signed-in learner or no preferred locale: failure, as for a locale code that is not plain.
    static void fetchFAQForCurrentUserSuccess(Done success, Failure failure);
};

}  // namespace zova
