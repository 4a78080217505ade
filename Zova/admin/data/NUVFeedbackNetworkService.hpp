#pragma once
// The back end's feedback area: the support categories, and the learner's support cases, each
// stored as a case folder before it is sent and deleted only after the server took it. A resend
// pass, one at a time, sends the signed-in learner's stored cases one after the other, in the
// order of the folder listing, each tried once per pass. The device fields go into each upload as
// they are at that moment and are never stored.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {
class Image;
}

namespace zova {

class NUVProfileFeedbackAttachments;

class NUVFeedbackNetworkService {
public:
    static constexpr const char* FeedbackPath = "/feedback";
    static constexpr const char* CategoriesPath = "/feedback/supportcategories";
    static constexpr const char* CategoriesSaveErrorMessage = "Support Categories could not be saved!";
    // A picture of the case could not be had; user info: what the photo library said, if anything.
    static constexpr const char* ImageAssetErrorDomain = "ImageAssetFetchFailed";
    static constexpr std::int64_t ImageAssetErrorCode = 100;

    using Success = std::function<void()>;
    using Failure = std::function<void(const platform::Error& error)>;
    // Attachment entry ("AppScreenShot" or a photo's local identifier) to its picture.
    using Images = std::map<std::string, std::shared_ptr<const platform::Image>>;

    // Replaces the archived categories with the reply, an object of locale code to list; any
    // other reply, or a failed write, fails with NUVDomain 9000 and keeps the archive.
    static void fetchFeedbackCategoriesSuccess(Success success, Failure failure);

    // Gathers the pictures, stores the case (nothing when a picture is missing), uploads it, and
    // on success deletes it, answers and starts a pass. A failed upload keeps the case.
    static void submitFeedback(const platform::Value& categoryID, std::optional<std::int64_t> assetID,
                               std::optional<std::int64_t> principalAssetID, const std::optional<std::string>& partNumber,
                               const std::string& caseID, std::int64_t timestamp, const std::string& comments,
                               const NUVProfileFeedbackAttachments& attachments, Success success, Failure failure);
    // The screenshot at its full size, the photos at half their width and height, read from the
    // photo library asynchronously. Exactly one answer: success with every entry's picture, or the
    // ImageAssetFetchFailed error at the first one missing.
    static void assets(const NUVProfileFeedbackAttachments& attachments, std::function<void(Images)> success,
                       Failure failure);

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
