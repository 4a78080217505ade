/*
 * Keeps the course QSP package's ETag in the user defaults and unpacks its archive into the
 * service's folder. Saving and deleting the ETag go through one function, which synchronizes the
 * defaults after either change. Unpacking does not touch the ETag, so the caller has to save it
 * once the unpack has succeeded.
 */
#include "Zova/tasks/NUVCourseQSPPersistentService.hpp"

#include "Platform/foundation/URL.hpp"
#include "Platform/storage/UserDefaults.hpp"

namespace zova {

std::optional<std::string> NUVCourseQSPPersistentService::etag() {
    return platform::UserDefaults::standard().string(ETagKey);
}

void NUVCourseQSPPersistentService::saveETag(const std::optional<std::string>& etag) {
    auto& defaults = platform::UserDefaults::standard();
    if (etag)
        (void)defaults.set(ETagKey, *etag);
    else
        (void)defaults.remove(ETagKey);
    (void)defaults.synchronize();
}

void NUVCourseQSPPersistentService::deleteETag() { saveETag(std::nullopt); }

std::string NUVCourseQSPPersistentService::courseQSPFilePathUrl() {
    return platform::URL::fileURL(courseQSPPath(), true).absoluteString();
}

// Works synchronously: the completion has run by the time this returns, and it gets the error only
// when unzipContent reported failure.
void NUVCourseQSPPersistentService::unzipQSPPackage(const std::string& archivePath, UnzipCompletion completion) {
    platform::Error error;
    bool unpacked = unzipContent(archivePath, &error);
    if (completion) completion(unpacked ? std::nullopt : std::optional<platform::Error>(error));
}

}  // namespace zova
