#pragma once
// The back end's feedback area, so far the resend of the stored support cases: one pass at a time
// sends the signed-in learner's cases one after the other, in the order of the folder listing,
// each tried once per pass and deleted only after the server took it. The device fields go into
// each upload as they are at that moment and are never stored.

#include <functional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace zova {

class NUVFeedbackNetworkService {
public:
    static constexpr const char* FeedbackPath = "/feedback";

    using Success = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;

    // Makes the offline controller's feedback flush a resend pass; the app calls it at launch.
    static void installOfflineFlushHook();

    // Starts a pass unless one is running; returns at once.
    static void uploadAllPendingFeedback();
    // The pass's chain over the case IDs left in the folder of the learner it started for; only
    // the pass calls it. A case whose parameters cannot be read is skipped, not sent.
    static void uploadAllCachedFeedback(std::string folder, std::vector<std::string> caseIDs);
    // One multipart POST: the parameters as form fields, every file of the case folder but the
    // parameters file as a JPEG part named by its position in the listing (counting from 1, the
    // parameters file included).
    static void uploadFeedbackForCaseID(const std::string& caseID, const platform::Dictionary& parameters,
                                        Success success, Failure failure);

    // Whether a pass is running.
    static bool isResending();
};

}  // namespace zova
