/*
 * Sends support cases as multipart requests and fetches the support categories. A new case goes
 * from assets, which collects its pictures, through the case folder on disk to uploadCaseFolder; a
 * resend pass reads stored folders and ends in the same upload. The pass is a chain in which each
 * answer starts the next step with the case IDs left. resendFlag stays set from
 * uploadAllPendingFeedback until endResendPass, so a path that ends the chain has to go through
 * endResendPass, or later passes are refused.
 */
#include "Zova/admin/data/NUVFeedbackNetworkService.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/net/MultipartFormData.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Zova/admin/data/NUVProfileFeedbackAttachments.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/archive/NUVFeedbackCategories.hpp"
#include "Zova/archive/NUVFeedbackCategoriesPersistentService.hpp"
#include "Zova/archive/NUVFeedbackPersistentService.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/tasks/NUVOfflineController.hpp"

namespace zova {

namespace {

// Allocated once and never deleted, so a queue thread still running at process exit can lock it
// after static destruction has begun.
std::mutex& resendMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}
// Read and written only under resendMutex. It stays true while a request of the pass is in flight,
// when no code of the pass is running.
bool resendFlag = false;

// Takes the mutex itself, and std::mutex is not recursive, so the caller must not hold it.
void endResendPass() {
    std::lock_guard lock(resendMutex());
    resendFlag = false;
}

// The three device fields, as they are now.
platform::Dictionary withDeviceFields(platform::Dictionary parameters) {
    // The dictionary came in by value, so the fields land in a copy and the stored parameters stay
    // without them. An ID that is not available is sent as empty text, not left out.
    parameters.set("deviceID", NUVCommon::vendorID().value_or(""));
    parameters.set("advertisingID", NUVCommon::advertisingID().value_or(""));
    parameters.set("zovaUniqueDeviceID", NUVCommon::zovaUniqueDeviceIndentifier().value_or(""));
    return parameters;
}

// The text after the last dot becomes the subtype: a.b.png gives image/png. A name without a dot
// is used whole, so AppScreenShot gives image/AppScreenShot.
std::string feedbackMimeType(const std::string& fileName) {
    auto dot = fileName.rfind('.');
    return "image/" + (dot == std::string::npos ? fileName : fileName.substr(dot + 1));
}

// Shared by new submissions, resends and uploadFeedbackForCaseID. It neither adds device fields
// nor deletes the folder; both are left to the caller.
void uploadCaseFolder(const std::optional<std::string>& folder, const platform::Dictionary& parameters,
                      NUVFeedbackNetworkService::Success success, NUVFeedbackNetworkService::Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    // The parameters become form fields in the request layer; the body adds the files.
    auto body = [folder](platform::MultipartFormData& form) {
        // Without a folder the form gets no file parts and the request carries the parameters
        // alone.
        if (!folder) return;
        auto entries = platform::FileManager::defaultManager().contentsOfDirectory(*folder).value_or(std::vector<std::string>{});
        int position = 0;
        for (const std::string& entry : entries) {
            // Counted before the skip below, so the parameters file uses up a number: a listing of
            // parameters file, a, b yields the parts 2 and 3.
            ++position;
            if (entry == NUVFeedbackPersistentService::ParamsFileName) continue;
            auto image = platform::Image::imageWithContentsOfFile(*folder + "/" + entry);
            auto jpeg = image ? image->jpegData(1.0) : std::nullopt;
            // An entry that cannot be decoded is logged and left out while the rest still goes.
            // Its number is not reused: if the second of three pictures fails, the part names keep
            // a gap.
            if (!jpeg) {
                platform::Log::error("feedback", "Could not read attachment " + entry + " of case " + *folder);
                continue;
            }
            form.appendPartWithFileData(*jpeg, std::to_string(position), entry, feedbackMimeType(entry));
        }
    };
    NUVNetworkService::sharedService()->POST(NUVNetworkService::appendBaseName(NUVFeedbackNetworkService::FeedbackPath), platform::Value(parameters),
                                             body, nullptr, outcome.onSuccess(), outcome.onFailure());
}

platform::Error imageAssetError(platform::Dictionary info = {}) {
    return platform::Error(NUVFeedbackNetworkService::ImageAssetErrorDomain,
                           NUVFeedbackNetworkService::ImageAssetErrorCode, std::move(info));
}

// One value that is not a list refuses the whole reply, so a good "en" list beside a text under
// "fr" is not saved either. An empty object passes, since the loop finds nothing to refuse.
bool isCategoriesReply(const platform::Dictionary* reply) {
    if (!reply) return false;
    for (const auto& [locale, list] : *reply)
        if (!list.array()) return false;
    return true;
}

// The photos of one gathering: the map fills from the library's answers; the first missing
// picture answers failure, the answer completing the map success, and nothing after either.
struct ImageGathering {
    // Guards the map, the flag and both callbacks, so that two answers arriving together cannot
    // both finish the gathering.
    std::mutex mutex;
    NUVFeedbackNetworkService::Images images;
    // The number of distinct entries, set before the first add; a value that is too high would
    // leave the caller without an answer.
    std::size_t expected = 0;
    bool answered = false;
    std::function<void(NUVFeedbackNetworkService::Images)> success;
    NUVFeedbackNetworkService::Failure failure;

    void add(NUVFeedbackNetworkService::Images found) {
        std::function<void(NUVFeedbackNetworkService::Images)> done;
        NUVFeedbackNetworkService::Images complete;
        {
            std::lock_guard lock(mutex);
            if (answered) return;
            // A key already in the map keeps its picture and does not raise the size, which is why
            // expected counts distinct entries.
            images.merge(found);
            if (images.size() < expected) return;
            answered = true;
            // The callback and the map are moved out under the lock but used after it is released,
            // so a slow callback, or one that comes back to this gathering, does not block on the
            // mutex.
            done = std::move(success);
            complete = std::move(images);
        }
        if (done) done(std::move(complete));
    }
    // The first failure wins. Pictures that arrive later find answered set and are dropped by add.
    void fail(const platform::Error& error) {
        NUVFeedbackNetworkService::Failure failed;
        {
            std::lock_guard lock(mutex);
            if (answered) return;
            answered = true;
            failed = std::move(failure);
        }
        if (failed) failed(error);
    }
};

}  // namespace

void NUVFeedbackNetworkService::fetchFeedbackCategoriesSuccess(Success success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    NUVNetworkService::sharedService()->GET(
        NUVNetworkService::appendBaseName(CategoriesPath), platform::Value(),
        [outcome](const NUVNetworkService::TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* fields = reply ? reply->dictionary() : nullptr;
            // The shape is checked first because fields may be null, and it is dereferenced only
            // in the second operand. A refused reply therefore never touches the archive.
            if (!isCategoriesReply(fields) ||
                !NUVFeedbackCategoriesPersistentService::saveFeedbackCategories(*NUVFeedbackCategories::initWithData(*fields)))
                return outcome.fail(NUVErrorAdditions::errorWithCode(9000, CategoriesSaveErrorMessage));
            outcome.succeed();
        },
        outcome.onFailure());
}

void NUVFeedbackNetworkService::assets(const NUVProfileFeedbackAttachments& attachments,
                                       std::function<void(Images)> success, Failure failure) {
    const std::string screenShot = NUVProfileFeedbackAttachments::AppScreenShotEntry;
    // An entry attached twice is one picture: the map is complete at the distinct entries.
    std::vector<std::string> photos;
    bool hasScreenShot = false;
    for (const std::string& entry : attachments.allAttachments()) {
        if (entry == screenShot)
            hasScreenShot = true;
        else if (std::find(photos.begin(), photos.end(), entry) == photos.end())
            photos.push_back(entry);
    }
    // Shared with the photo library's handlers, which keep it alive after this function has
    // returned.
    auto gathering = std::make_shared<ImageGathering>();
    gathering->success = std::move(success);
    gathering->failure = std::move(failure);
    gathering->expected = photos.size() + (hasScreenShot ? 1 : 0);
    // With nothing to wait for, an empty add meets the expected size of 0 at once and answers
    // success with an empty map, before assets returns.
    if (gathering->expected == 0) {
        gathering->add({});
        return;
    }
    // An attached screenshot entry without its picture fails the gathering before the photo
    // library is asked for anything.
    if (hasScreenShot && !attachments.appScreenShot()) return gathering->fail(imageAssetError());
    // If the screenshot is the only entry, this add completes the map and answers; with two photos
    // as well, expected is 3 and the map now holds 1.
    if (hasScreenShot) gathering->add({{screenShot, attachments.appScreenShot()}});
    if (photos.empty()) return;
    auto& library = platform::PhotoLibrary::sharedPhotoLibrary();
    auto found = library.fetchAssetsWithLocalIdentifiers(photos);
    // The library returned fewer assets than identifiers asked for, so at least one photo cannot
    // be had and the map could never fill up.
    if (found.size() < photos.size()) return gathering->fail(imageAssetError());
    for (const platform::PhotoAsset& photo : found) {
        library.requestImageDataForAsset(photo, [gathering, key = photo.localIdentifier](
                                                    const std::optional<platform::Data>& data,
                                                    const platform::Dictionary& info) {
            auto image = data ? platform::Image::imageWithData(*data) : nullptr;
            // Half the pixels on every screen: the size in points is over the screen's scale.
            double points = 2 * NUVImageAdditions::screenScale();
            // For a picture 3000 pixels wide on a screen of scale 3, points is 6 and the new width
            // 500 points, which is 1500 pixels. Data that did not arrive or did not decode leaves
            // half null and fails the gathering.
            std::shared_ptr<const platform::Image> half =
                image ? NUVImageAdditions::resizeImage(*image, image->width() / points, image->height() / points) : nullptr;
            if (!half) return gathering->fail(imageAssetError(info));
            gathering->add({{key, std::move(half)}});
        });
    }
}

void NUVFeedbackNetworkService::submitFeedback(const platform::Value& categoryID, std::optional<std::int64_t> assetID,
                                               std::optional<std::int64_t> principalAssetID,
                                               const std::optional<std::string>& partNumber, const std::string& caseID,
                                               std::int64_t timestamp, const std::string& comments,
                                               const NUVProfileFeedbackAttachments& attachments, Success success,
                                               Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    // Absent IDs are sent as 0 and an absent part number as empty text, so the keys are present in
    // every case.
    platform::Dictionary parameters{{"assetID", assetID.value_or(0)},
                                    {"principalAssetID", principalAssetID.value_or(0)},
                                    {"partNumber", partNumber.value_or("")},
                                    {"supportCategoryID", categoryID},
                                    {"feedbackResponse", comments},
                                    {"feedbackTimestamp", timestamp},
                                    {NUVFeedbackPersistentService::CaseIDKey, caseID}};
    assets(
        attachments,
        [outcome, parameters, caseID](Images images) {
            // The case is written before the request starts, so a failed upload leaves it for a
            // later pass. The device fields are added only to the copy that is uploaded.
            NUVFeedbackPersistentService::saveFeedbackParams(parameters, images);
            uploadCaseFolder(
                NUVFeedbackPersistentService::feedbackCaseFolderPath(caseID), withDeviceFields(parameters),
                [outcome, caseID] {
                    // Deleted before the pass below starts, so that its folder listing does not
                    // pick up the case just sent.
                    NUVFeedbackPersistentService::deleteFeedbackCaseID(caseID);
                    outcome.succeed();
                    uploadAllPendingFeedback();
                },
                outcome.failure());
        },
        outcome.failure());
}

void NUVFeedbackNetworkService::installOfflineFlushHook() {
    NUVOfflineController::feedbackFlushHook().install(&uploadAllPendingFeedback);
}

bool NUVFeedbackNetworkService::isResending() {
    std::lock_guard lock(resendMutex());
    return resendFlag;
}

void NUVFeedbackNetworkService::uploadAllPendingFeedback() {
    std::optional<std::string> root;
    std::vector<std::string> caseIDs;
    {
        std::lock_guard lock(resendMutex());
        // A call during a pass does nothing. The running pass keeps the listing it began with, so
        // a case stored since then waits for a later one.
        if (resendFlag) return;
        resendFlag = true;
        root = NUVPersistentService::feedbackSubmitionsFolderPath();
        // Listed under the same lock that sets the flag. With no folder, or one that cannot be
        // listed, caseIDs stays empty and the pass only clears the flag again.
        if (root) caseIDs = platform::FileManager::defaultManager().contentsOfDirectory(*root).value_or(caseIDs);
    }
    uploadAllCachedFeedback(root.value_or(""), std::move(caseIDs));
}

// The pass keeps to the folder of the learner it started for: a sign-out or another learner
// meanwhile neither redirects its reads nor its deletions.
void NUVFeedbackNetworkService::uploadAllCachedFeedback(std::string root, std::vector<std::string> caseIDs) {
    // Folder reads happen on the global queue, not on the caller's thread. The loop only steps
    // over unreadable cases; the first readable one starts a request and leaves.
    platform::DispatchQueue::global()->async([root = std::move(root), caseIDs = std::move(caseIDs)]() mutable {
        while (!caseIDs.empty()) {
            std::string caseID = caseIDs.front();
            // Taken off before the upload, so the callbacks capture just the cases after it. With
            // A, B, C stored, the answer for A continues with B, C whether A was accepted or not.
            caseIDs.erase(caseIDs.begin());
            std::string folder = root + "/" + caseID;
            auto read = platform::PropertyList::readFile(folder + "/" + NUVFeedbackPersistentService::ParamsFileName);
            const platform::Dictionary* stored = read ? read->dictionary() : nullptr;
            // Without its parameters a case is not sent (nor deleted).
            if (!stored) {
                platform::Log::error("feedback", "Skipping feedback case without readable parameters");
                continue;
            }
            uploadCaseFolder(
                folder, withDeviceFields(*stored),
                [root, folder, caseIDs] {
                    (void)platform::FileManager::defaultManager().removeItem(folder);
                    uploadAllCachedFeedback(root, caseIDs);
                },
                [root, caseIDs](const platform::Error& error) {
                    // A cancelled request (cancel-all, logout) ends the pass, so the flag never stays set.
                    if (NUVNetworkService::isCancellation(error)) return endResendPass();
                    // Other errors leave this case's folder in place and move on to the next one.
                    uploadAllCachedFeedback(root, caseIDs);
                });
            // The flag stays set here, because the pass continues from one of the two callbacks.
            return;
        }
        // Reached once no case is left, including when the last ones were all skipped.
        endResendPass();
    });
}

void NUVFeedbackNetworkService::uploadFeedbackForCaseID(const std::string& caseID,
                                                        const platform::Dictionary& parameters, Success success,
                                                        Failure failure) {
    // The parameters go out as given; a caller that wants the device fields in the request has to
    // put them in.
    uploadCaseFolder(NUVFeedbackPersistentService::feedbackCaseFolderPath(caseID), parameters, std::move(success),
                     std::move(failure));
}

}  // namespace zova
