#pragma once
// One file of a media upload, from the moment it is attached until the back end lists it: the
// value the screens, the upload manager and the stored task rows trade. Also the text that names
// its transfer (the task description), the sections files are sorted into by extension, and the
// attachment sources.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {
class BackgroundUploadTask;
}

namespace zova {

enum class FileUploadStatus { completed, initiated, failed };

namespace FileUploadStatuses {
// Exact, case-sensitive raw values.
[[nodiscard]] std::optional<FileUploadStatus> fromRawValue(std::string_view text);
const char* rawValue(FileUploadStatus status);
}  // namespace FileUploadStatuses

// Raw values as the back end and the stored rows code them; listed in displayOrder.
enum class UploadSectionCategory : std::int64_t { files = 0, images = 1, movies = 2, related = 3 };

namespace UploadSectionCategories {
[[nodiscard]] std::optional<UploadSectionCategory> fromRawValue(std::int64_t raw);
const std::vector<UploadSectionCategory>& allCases();
// images, movies, files, related.
const std::vector<UploadSectionCategory>& displayOrder();
const char* titleKey(UploadSectionCategory category);
std::string title(UploadSectionCategory category);
}  // namespace UploadSectionCategories

enum class MenuItems : std::int64_t { capture = 0, gallery = 1, file = 2 };

namespace MenuItemsCases {
[[nodiscard]] std::optional<MenuItems> fromRawValue(std::int64_t raw);
const std::vector<MenuItems>& allCases();
const char* titleKey(MenuItems item);
std::string title(MenuItems item);
// The system symbol's name.
const char* image(MenuItems item);
}  // namespace MenuItemsCases

struct UploadItem {
    std::string fileName;
    std::optional<std::int64_t> fileSize;
    std::optional<std::string> fileUUID;
    std::optional<std::string> fileExtension;
    std::optional<platform::URL> localFileURL;
    std::optional<platform::URL> uploadLocalFileURL;
    std::optional<std::int64_t> uploadInitiatedDate;
    std::optional<std::string> uploadPreSignedURL;
    std::optional<std::string> localIdentifier;
    std::optional<FileUploadStatus> fileUploadStatus;                 // not coded
    std::shared_ptr<platform::BackgroundUploadTask> uploadTask;       // not coded
    std::optional<std::int64_t> uploadCompletedDate;
    std::optional<std::int64_t> uploadTaskIdentifier;                 // "taskIdentifier"
    std::optional<std::int64_t> uploadLinkID;                         // "uploadLinkId"
    std::optional<UploadSectionCategory> sectionCategory;             // not coded
    std::optional<std::string> uploadLinkTitle;                       // "userFacingTitle"
    std::optional<std::int64_t> submissionEndDate;
    std::optional<std::string> fileCategory;
    std::optional<std::string> thumbnailURL;                          // "thumbnailUrl"

    // The JSON form: "fileName" always, every other coded field only when it holds a value.
    [[nodiscard]] platform::Dictionary jsonObject() const;
    [[nodiscard]] std::optional<std::string> jsonText() const;
    // "fileName" must be text; other keys may be missing or null. A key of another type, or a URL
    // key that forms no URL, fails the whole read.
    [[nodiscard]] static std::optional<UploadItem> fromJSONObject(const platform::Value& json, platform::Error* error = nullptr);
    [[nodiscard]] static std::optional<UploadItem> fromJSONText(std::string_view text, platform::Error* error = nullptr);
    // The dictionary is written as JSON text first (a value with no JSON form fails there), then
    // read as above.
    [[nodiscard]] static std::optional<UploadItem> initWithDictionary(const platform::Dictionary& dictionary,
                                                                      platform::Error* error = nullptr);

    // images or movies by the lower-cased path extension found in the configured lists; files
    // otherwise, also without a URL.
    [[nodiscard]] static UploadSectionCategory sectionCategoryFor(const std::optional<platform::URL>& url);
    // The same rule over the lists given.
    [[nodiscard]] static UploadSectionCategory sectionCategoryFor(const std::optional<platform::URL>& url,
                                                                  const std::vector<std::string>& images,
                                                                  const std::vector<std::string>& movies);

    // In order: the items whose localIdentifier equals identifier (no identifier matches only none).
    [[nodiscard]] static std::vector<UploadItem> itemsWithLocalIdentifier(const std::vector<UploadItem>& items,
                                                                          const std::optional<std::string>& identifier);
    // In order: the items whose fileUUID (the empty text without one) is one of the texts.
    [[nodiscard]] static std::vector<UploadItem> itemsWithFileUUIDs(const std::vector<UploadItem>& items,
                                                                    const std::vector<std::string>& fileUUIDs);
};

// "<link>_<fileUUID, else localIdentifier, else nothing>". Read by its first piece (a decimal
// link ID) and its last piece (the file identifier; the whole text without an underscore).
struct UploadTaskDescription {
    std::int64_t uploadLinkID = 0;
    std::string fileUUID;

    [[nodiscard]] static std::string make(std::int64_t uploadLinkID, const UploadItem& item);
    [[nodiscard]] static std::optional<UploadTaskDescription> parse(const std::optional<std::string>& description);
};

// The configuration's comma-separated lists, read once per process; pieces are kept exactly.
struct UploadExtensions {
    static constexpr const char* ImageExtensionsKey = "IMAGE_EXTENSIONS";
    static constexpr const char* MovieExtensionsKey = "MOVIE_EXTENSIONS";
    static constexpr const char* FileExtensionsKey = "FILE_EXTENSIONS";

    static const std::vector<std::string>& imageExtensions();
    static const std::vector<std::string>& movieExtensions();
    static const std::vector<std::string>& fileExtensions();
    // The reading rule: no text gives an empty list; otherwise the pieces between commas.
    [[nodiscard]] static std::vector<std::string> listFromValue(const std::optional<platform::Value>& value);
};

}  // namespace zova
