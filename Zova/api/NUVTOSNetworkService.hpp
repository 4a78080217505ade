#pragma once
// The terms-of-service page of a locale, downloaded into its terms folder and unpacked there,
// with one retry for "en_US" when the download fails; and the learner's acceptance of the terms
// and of the privacy policy, recorded on the server. Callbacks run on the HTTP completion queue,
// except a refused locale code, which fails at once on the caller's thread.

#include <functional>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVTOSNetworkService : public NUVNetworkService {
public:
    static constexpr const char* FallbackLocaleCode = "en_US";
    static constexpr const char* TOSAcceptedPath = "/learner/tos?accepted=";
    static constexpr const char* PrivacyAcceptedPath = "/learner/privacy?accepted=";

    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;

    NUVTOSNetworkService() = delete;

    // Exactly one callback. A failed download (the transfer, a status outside 200-299, a reply
    // without a usable file name, or a URL that forms no request) is tried once more for
    // "en_US" into the "en_US" folder unless fallback is set; the last error reaches failure. An
    // unpack failure, a refused locale code and the cancellation outcome fail without a retry.
    static void fetchTOSForLocaleWithLocaleCode(const std::string& localeCode, bool fallback, Done success,
                                                Failure failure);
    // POST without a body; either callback may be empty.
    static void updateTOSAcceptedStatusWithIsAccepted(bool accepted, Done success, Failure failure);
    static void updatePrivacyAcceptedStatusWithIsPrivacyAccepted(bool accepted, Done success, Failure failure);
    // Unpacks an already downloaded page (a file URL) next to itself. Success is called only
    // after the unpack succeeded; a failure is written to the log and reaches no callback.
    static void unzipTOSWithFilePath(const std::string& fileURL, Done success);
};

}  // namespace zova
