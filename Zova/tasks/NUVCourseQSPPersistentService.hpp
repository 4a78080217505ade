#pragma once
// The course QSP package on the device: the QSP folder in the media folder and the ETag of the
// archive last unpacked there. Shared by every learner on the device.

#include <functional>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVCourseQSPPersistentService : public NUVPersistentService {
public:
    static constexpr const char* ETagKey = "ZOVACourseQSPContentETag";

    using UnzipCompletion = std::function<void(const std::optional<platform::Error>& error)>;

    NUVCourseQSPPersistentService() = delete;

    [[nodiscard]] static std::optional<std::string> etag();
    // None removes the stored one.
    static void saveETag(const std::optional<std::string>& etag);
    static void deleteETag();
    // The QSP folder as a file URL.
    static std::string courseQSPFilePathUrl();
    // Unpacks the archive into the QSP folder; the completion (on the caller's thread) gets the
    // unpacking error or none.
    static void unzipQSPPackage(const std::string& archivePath, UnzipCompletion completion);
};

}  // namespace zova
