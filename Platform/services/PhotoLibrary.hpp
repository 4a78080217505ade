#pragma once
// The learner's photo library: a folder of picture files, each one photo whose local identifier
// ("<file stem>/L0/001") stays the same for as long as the file does. Reading needs read-write
// access from PhotoLibraryAuthorization; adding needs add-only or read-write. Image data is
// delivered asynchronously on the library's own serial queue. Any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/services/PhotoLibraryAuthorization.hpp"

namespace platform {

class DispatchQueue;

struct PhotoAsset {
    std::string localIdentifier;
};

class PhotoLibrary {
public:
    static constexpr const char* QueueLabel = "platform.photolibrary.queue";
    // The info of an answer without data: {ErrorKey: the reason}.
    static constexpr const char* ErrorKey = "PHImageErrorKey";

    using ImageDataHandler = std::function<void(const std::optional<Data>& data, const Dictionary& info)>;

    static PhotoLibrary& sharedPhotoLibrary();

    // The folder the photos live in (created with owner-only access when a photo is added);
    // "<home>/Pictures/ZovaPhotos" until one is set.
    void setFolder(std::string folder);
    std::string folder() const;

    static PhotoLibraryAuthorization::Status authorizationStatus();
    static void requestAuthorization(std::function<void(PhotoLibraryAuthorization::Status status)> completion);

    // The photos that exist among the identifiers, in the order asked; empty without read access.
    [[nodiscard]] std::vector<PhotoAsset> fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers) const;
    // Every photo, ordered by file name; empty without read access.
    [[nodiscard]] std::vector<PhotoAsset> fetchAllAssets() const;
    // The file's bytes, read when the queue gets to it: a photo removed meanwhile (or read access
    // withdrawn) answers without data.
    void requestImageDataForAsset(const PhotoAsset& asset, ImageDataHandler handler) const;

    // Adds the encoded picture (extension such as "jpg"); its identifier, nothing without access
    // or when the file could not be written.
    [[nodiscard]] std::optional<std::string> addImageData(const Data& data, const std::string& extension);
    bool removeAsset(const std::string& localIdentifier);

private:
    PhotoLibrary();
    [[nodiscard]] std::optional<std::string> pathForIdentifier(const std::string& localIdentifier) const;

    mutable std::mutex mutex_;
    std::string folder_;
    std::shared_ptr<DispatchQueue> queue_;
};

}  // namespace platform
