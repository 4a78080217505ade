#pragma once
// The shared web content on the device: its folder (the environment's "sharedContentURL"), the
// ETag of the archive last unpacked there, and the "shared" links through which packages reach it.
// Shared by every learner on the device.

#include <cstdint>
#include <optional>
#include <string>

#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVSharedContentPersistentService : public NUVPersistentService {
public:
    static constexpr const char* ETagKey = "ZOVASharedContentETag";
    // Written by earlier builds; removed at every write and never read.
    static constexpr const char* LegacyETagKey = "NUVSharedContentETag";
    static constexpr const char* LinkName = "shared";

    NUVSharedContentPersistentService() = delete;

    [[nodiscard]] static std::optional<std::string> etag();
    // None removes the stored one.
    static void saveETag(const std::optional<std::string>& etag);
    static void deleteETag();
    // The shared folder (errors ignored) and its ETag.
    static void deleteSharedContent();

    // Replaces whatever is at "shared" in the asset's package folder (a learn asset's or a
    // communication's) with a link to the shared folder; false when it could not be made (logged).
    static bool recreateSharedContentSymLinkForAsset(std::int64_t assetID, bool isLearnAsset);
    // The same in the QSP folder.
    static bool recreateSharedContentSymLinkForCourse();
    static bool createSharedContentSymLinkAt(const std::string& linkPath, const std::string& destinationPath);
};

}  // namespace zova
