#pragma once
// The client of the back end's media endpoints: opening an upload (one pre-signed storage URL per
// file), deleting uploaded files, a link's details (stored), a file's download URL and the upload
// history. Class operations only; every completion gets at most one of result and error, and
// runs on the HTTP completion queue (the details' on the upload private context's queue). A
// reply of the wrong shape is error 9000 "Invalid response object" (or, where said, neither).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/upload/data/NUVUploadLink.hpp"

namespace zova {

class MediaUploadNetworkService : public NUVNetworkService {
public:
    static constexpr const char* UploadPath = "media/upload";
    static constexpr const char* DeletePath = "media/delete";
    static constexpr const char* UploadLinkDetailsPath = "media/upload-link/details?uploadLinkId=";
    static constexpr const char* DownloadPath = "media/download?fileUUID=";
    static constexpr const char* UploadHistoryPath = "media/upload-history";
    static constexpr const char* EntityTypeAsset = "ASSET";
    static constexpr std::int64_t InvalidResponseCode = 9000;
    static constexpr const char* InvalidResponseMessage = "Invalid response object";
    static constexpr const char* FileDetailsMissingMessage = "File details are missing";

    using ListCompletion =
        std::function<void(const std::optional<platform::Array>& result, const std::optional<platform::Error>& error)>;
    using LinkCompletion =
        std::function<void(const std::shared_ptr<NUVUploadLink>& link, const std::optional<platform::Error>& error)>;
    using URLCompletion =
        std::function<void(const std::optional<platform::URL>& url, const std::optional<platform::Error>& error)>;

    // POST: {"uploadLinkId", "entityId", "entityType": "ASSET", "fileDetails"}; an array of
    // objects is the result.
    static void uploadFilesWithUploadLinkID(std::int64_t uploadLinkID, std::int64_t entityID, const std::string& entityType,
                                            const platform::Array& fileDetails, ListCompletion completion);
    // PUT with the JSON array of the UUIDs; the reply's "fileDetails" list of objects is the
    // result, else "File details are missing".
    static void deleteFileWithIdentifers(const std::vector<std::string>& fileUUIDs, ListCompletion completion);
    // GET; an object is imported as the learner's link, which the completion gets on the private
    // context's queue (neither without a learner or a context).
    static void getUploadLinkDetailsWithUploadLinkID(std::int64_t uploadLinkID, LinkCompletion completion);
    // GET; "downloadPreSignedURL" as a URL, else neither.
    static void downloadFileWithIdentiferWithIdentifier(const std::string& fileUUID, URLCompletion completion);
    // GET; "fileDetails" when it is a list of objects, else neither.
    static void getUploadHistory(ListCompletion completion);

    // The paths, the query value percent-encoded (UUIDs and integers stand unchanged).
    static std::string uploadLinkDetailsPath(std::int64_t uploadLinkID);
    static std::string downloadPath(const std::string& fileUUID);
    static platform::Error invalidResponse();
};

}  // namespace zova
