// The recorder's upload pass and what it does with each answer.

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/files/AppFolder.hpp"
#include "Trackline/files/FileEventFormatter.hpp"
#include "Trackline/files/FileHandler.hpp"
#include "Trackline/files/Folder.hpp"
#include "Trackline/recorder/EventRecorder.hpp"
#include "Trackline/support/AttributeMaps.hpp"
#include "Trackline/support/Console.hpp"
#include "Trackline/upload/UploadManager.hpp"

namespace trackline {

namespace {

// The answers that refuse the credentials.
bool asksForCredentials(const std::string& statusCode) {
    return statusCode == "10000002" || statusCode == "10000003" || statusCode == "10000008";
}

// The text after the last slash, or all of it when there is none: "/a/b/x.zip" gives "x.zip".
// upload() needs it because archives are listed as paths, while isInProgress() is asked by file
// name.
std::string lastPathComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Nothing of the application is left to send: no archive, no finished or current records.
bool holdsNothingToSend(const AppFolder& folder) {
    // All three folders count: log files that did not end up in an archive must still keep the
    // application from being forgotten.
    return Folder::zipFiles(folder.backupFolder()).empty() && Folder::logFiles(folder.uploadFolder()).empty() &&
           Folder::logFiles(folder.eventsFolder()).empty();
}

}  // namespace

MultipartRequest::Parameters EventRecorder::parameters(const ApplicationInfo& appInfo) const {
    MultipartRequest::Parameters parameters;
    // The device attributes go in first, so the fields assigned below win on a shared key.
    for (auto& [key, value] : textKeyed(deviceAttributes())) parameters.insert_or_assign(key, value);
    const auto credentials = authenticationInfo();
    parameters["appName"] = appInfo.appName();
    parameters["appid"] = appInfo.appId();
    parameters["bizarea"] = appInfo.bizArea();
    parameters["bizareaid"] = appInfo.bizAreaId();
    parameters["userId"] = credentials->userId();
    parameters["authtoken"] = credentials->authenticationToken();
    parameters["delimeter"] = std::string(FileEventFormatter::RecordSeparator);
    return parameters;
}

// One pass for one application, the current or an earlier one. Zipping comes before the listing,
// so records finished just now go out together with archives already in the backup folder.
void EventRecorder::upload(const std::shared_ptr<AppFolder>& folder, const std::shared_ptr<FileHandler>& writer) {
    writer->zipFilesForUpload();
    const auto archives = Folder::zipFiles(folder->backupFolder());
    if (archives.empty()) {
        // An earlier application is forgotten once nothing of it is left.
        if (folder->appName() != appInfo()->appName() && holdsNothingToSend(*folder)) {
            Console::print("Empty folder app name " + folder->appName());
            removeApplication(*folder->appInfo());
            folder->deleteAppFolder();
        }
        // The current application also ends here when it has nothing to send, but keeps its folder
        // and its stored record.
        return;
    }
    Console::print("Uploading logs for applicaton " + folder->appName());
    // Built once, so each archive of the pass carries the same credentials; renewed ones reach
    // only a later pass. The application fields come from the folder, so an earlier application's
    // leftovers go out under its own name, though with the present user.
    const auto fields = parameters(*folder->appInfo());
    Console::print("************************************Request Info Begin************************************");
    Console::print("url is: " + uploadManager_->uploadPath().value_or("NA"));
    platform::Dictionary shown;
    // The token is sent with the request but left out of this printed copy.
    for (const auto& [key, value] : fields)
        if (key != "authtoken") shown.set(key, value);
    if (auto text = platform::JSON::write(platform::Value(std::move(shown)), false))
        Console::print("Body parameters: " + *text);
    Console::print("************************************Request Info End *************************************");
    for (const auto& archive : archives) {
        // An archive still being sent by an earlier pass is skipped, or it would go out twice.
        // That pass's own completion deals with its answer.
        if (uploadManager_->isInProgress(lastPathComponent(archive))) continue;
        // The writer is held strongly, so an answer that arrives after an application switch still
        // restores files through the writer they came from. The recorder is held weakly: once it
        // is gone, the answer is dropped.
        uploadManager_->upload(archive, fields, [weak = weak_from_this(), archive, writer](UploadOutcome outcome) {
            if (const auto self = weak.lock()) self->handleUploadResult(outcome, archive, writer);
        });
    }
}

// Only an answer that neither refuses the credentials nor lists failed files deletes the archive;
// the other outcomes go through restoreFiles(). No retry starts here, so restored records wait for
// a later pass.
void EventRecorder::handleUploadResult(const UploadOutcome& outcome, const std::string& archive,
                                       const std::shared_ptr<FileHandler>& writer) {
    const auto* results = std::get_if<std::vector<UploadResult>>(&outcome);
    // An outcome without a result list and an empty list are treated alike: no file is named as
    // received. The check also makes front() below valid.
    if (!results || results->empty()) {
        writer->restoreFiles(archive, {});
        return;
    }
    const auto& first = results->front();
    Console::print("Reponse Code is: " + first.statusCode);
    if (asksForCredentials(first.statusCode)) {
        writer->restoreFiles(archive, {});
        renewCredentials();
        return;
    }
    if (first.failure && !first.failure->empty()) {
        // The names that did arrive are passed along: with success {a} and failure {b}, the call
        // gets {a}. A missing success list counts as empty.
        writer->restoreFiles(archive, first.success.value_or(std::vector<std::string>{}));
        return;
    }
    (void)Folder::deleteFile(archive);
}

// Goes from the recorder's queue to a global one for the handler, then back to store the result,
// since the recorder's state changes only on its own queue.
void EventRecorder::renewCredentials() {
    // The host's handler may log, which waits for this queue: it runs elsewhere.
    platform::DispatchQueue::global()->async([weak = weak_from_this(), handler = authenticationHandler_] {
        // The handler was copied into the block, so a slow one runs without keeping the recorder
        // alive.
        auto credentials = std::make_shared<const Authentication>(handler());
        const auto self = weak.lock();
        if (!self) return;
        self->queue_->async([weak, credentials] {
            const auto self = weak.lock();
            if (!self) return;
            {
                // Other threads read the credentials, so the swap needs the lock. The braces end
                // it before checkUser(), which reads them back through authenticationInfo().
                std::lock_guard lock(self->mutex_);
                self->authenticationInfo_ = credentials;
            }
            self->checkUser();
        });
    });
}

// Clears the log folders when the user differs from the stored one. Stored "u1" and new "u2"
// removes them and stores "u2"; with nothing stored, the id is only saved.
void EventRecorder::checkUser() {
    auto& defaults = platform::UserDefaults::standard();
    const auto userId = authenticationInfo()->userId();
    const auto stored = defaults.string(UserKey);
    // Removal comes before the new id is stored: if the process stops in between, the next check
    // still sees the difference.
    if (stored && *stored != userId) fileHandler_->removeAllFolders();
    (void)defaults.set(UserKey, platform::Value(userId));
}

}  // namespace trackline
