/*
 * Stores a feedback case on disk until it is removed: its parameters as an XML property list and
 * its attachments as reduced JPEG files, side by side in one folder. Saving takes the case ID from
 * the parameters, and each file path is built through feedbackCaseFolderPath, which checks the ID
 * and creates the folder on the way. Write failures are logged and do not stop the remaining
 * files.
 */
#include "Zova/archive/NUVFeedbackPersistentService.hpp"

#include <algorithm>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"

namespace zova {

namespace {

constexpr double AttachmentJPEGQuality = 0.5;

// IDs and file names are joined into paths, so each must be exactly one path component. A name of
// ".." would otherwise lead to the parent folder, which matters most for the recursive kind of
// removal a case folder needs.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

NUVPersistentService::Path NUVFeedbackPersistentService::feedbackCaseFolderPath(const std::string& caseID) {
    if (!isPlainName(caseID)) return std::nullopt;
    auto root = feedbackSubmitionsFolderPath();
    if (!root) return std::nullopt;
    // The result of the creation is dropped; if the folder is not there, the later write into it
    // fails and is logged by saveFeedbackParams.
    std::string folder = *root + "/" + caseID;
    (void)platform::FileManager::defaultManager().createDirectory(folder, true);
    return folder;
}

NUVPersistentService::Path NUVFeedbackPersistentService::paramsFilePathForCase(const std::string& caseID) {
    return imageFilePathForCase(caseID, ParamsFileName);
}

NUVPersistentService::Path NUVFeedbackPersistentService::imageFilePathForCase(const std::string& caseID,
                                                                              const std::string& fileName) {
    if (!isPlainName(fileName)) return std::nullopt;
    auto folder = feedbackCaseFolderPath(caseID);
    if (!folder) return std::nullopt;
    return *folder + "/" + fileName;
}

// The key "photos/1" becomes "photos-1.JPG". Without the replacement, imageFilePathForCase would
// refuse the name because of its slash.
std::string NUVFeedbackPersistentService::attachmentFileName(const std::string& key) {
    std::string name = key + ".JPG";
    std::replace(name.begin(), name.end(), '/', '-');
    // A NUL would end the name early in the file system; it cannot stand in a file name.
    std::replace(name.begin(), name.end(), '\0', '-');
    return name;
}

void NUVFeedbackPersistentService::saveFeedbackParams(const platform::Dictionary& parameters,
                                                      const Attachments& attachments) {
    auto caseID = parameters[CaseIDKey].textValue();
    // Without a textual case ID there is no folder to write to, so the attachments are skipped as
    // well.
    if (!caseID) return;
    platform::Error error;
    if (auto path = paramsFilePathForCase(*caseID);
        path && !platform::PropertyList::writeFile(*path, parameters, platform::PropertyList::Format::XML, &error))
        platform::Log::error("feedback", "the case's parameters were not kept: " + error.localizedDescription());
    for (const auto& [key, image] : attachments) {
        if (!image) continue;
        // Half the pixels on every screen: the size in points is over the screen's scale.
        double points = 2 * NUVImageAdditions::screenScale();
        // On a screen of scale 2 the divisor is 4: a 1200 x 800 pixel image is asked for at 300 x
        // 200 points and comes back as 600 x 400 pixels.
        auto half = NUVImageAdditions::resizeImage(*image, image->width() / points, image->height() / points);
        // An attachment too small or too large to draw is passed over, and the loop goes on with
        // the next.
        if (!half) continue;
        auto jpeg = half->jpegData(AttachmentJPEGQuality);
        auto path = imageFilePathForCase(*caseID, attachmentFileName(key));
        if (jpeg && path && !platform::writeFileAtomically(*path, *jpeg, &error))
            platform::Log::error("feedback", "an attachment was not kept: " + error.localizedDescription());
    }
}

void NUVFeedbackPersistentService::deleteFeedbackCaseID(const std::string& caseID) {
    if (!isPlainName(caseID)) return;
    auto root = feedbackSubmitionsFolderPath();
    // The path is joined by hand because feedbackCaseFolderPath would create the folder just
    // before its removal.
    if (root) detail::removeIfPresent(*root + "/" + caseID);
}

}  // namespace zova
