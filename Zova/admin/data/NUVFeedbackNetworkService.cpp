#include "Zova/admin/data/NUVFeedbackNetworkService.hpp"

#include <mutex>
#include <optional>
#include <utility>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/net/MultipartFormData.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/Image.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/archive/NUVFeedbackPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/tasks/NUVOfflineController.hpp"

namespace zova {

namespace {

std::mutex& resendMutex() {
    static auto* mutex = new std::mutex();
    return *mutex;
}
bool resendFlag = false;

void endResendPass() {
    std::lock_guard lock(resendMutex());
    resendFlag = false;
}

// The three device fields, as they are now.
platform::Dictionary withDeviceFields(platform::Dictionary parameters) {
    parameters.set("deviceID", NUVCommon::vendorID().value_or(""));
    parameters.set("advertisingID", NUVCommon::advertisingID().value_or(""));
    parameters.set("zovaUniqueDeviceID", NUVCommon::zovaUniqueDeviceIndentifier().value_or(""));
    return parameters;
}

std::string feedbackMimeType(const std::string& fileName) {
    auto dot = fileName.rfind('.');
    return "image/" + (dot == std::string::npos ? fileName : fileName.substr(dot + 1));
}

void uploadCaseFolder(const std::optional<std::string>& folder, const platform::Dictionary& parameters,
                      NUVFeedbackNetworkService::Success success, NUVFeedbackNetworkService::Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    // The parameters become form fields in the request layer; the body adds the files.
    auto body = [folder](platform::MultipartFormData& form) {
        if (!folder) return;
        auto entries = platform::FileManager::defaultManager().contentsOfDirectory(*folder).value_or(std::vector<std::string>{});
        int position = 0;
        for (const std::string& entry : entries) {
            ++position;
            if (entry == NUVFeedbackPersistentService::ParamsFileName) continue;
            auto image = platform::Image::imageWithContentsOfFile(*folder + "/" + entry);
            auto jpeg = image ? image->jpegData(1.0) : std::nullopt;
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

}  // namespace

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
        if (resendFlag) return;
        resendFlag = true;
        root = NUVPersistentService::feedbackSubmitionsFolderPath();
        if (root) caseIDs = platform::FileManager::defaultManager().contentsOfDirectory(*root).value_or(caseIDs);
    }
    uploadAllCachedFeedback(root.value_or(""), std::move(caseIDs));
}

// The pass keeps to the folder of the learner it started for: a sign-out or another learner
// meanwhile neither redirects its reads nor its deletions.
void NUVFeedbackNetworkService::uploadAllCachedFeedback(std::string root, std::vector<std::string> caseIDs) {
    platform::DispatchQueue::global()->async([root = std::move(root), caseIDs = std::move(caseIDs)]() mutable {
        while (!caseIDs.empty()) {
            std::string caseID = caseIDs.front();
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
                    uploadAllCachedFeedback(root, caseIDs);
                });
            return;
        }
        endResendPass();
    });
}

void NUVFeedbackNetworkService::uploadFeedbackForCaseID(const std::string& caseID,
                                                        const platform::Dictionary& parameters, Success success,
                                                        Failure failure) {
    uploadCaseFolder(NUVFeedbackPersistentService::feedbackCaseFolderPath(caseID), parameters, std::move(success),
                     std::move(failure));
}

}  // namespace zova
