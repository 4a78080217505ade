#pragma once
// The learner's photo library: a folder of picture and video files with an index beside them
// (".index.json", 0600) that keeps each asset's media type, creation date, pixel size, duration
// and accessibility label. A file that appears in the folder behind the library's back joins at
// the next fetch (dated by its birth or modification time); one that vanishes drops out; both are
// told to the change observers. A fetch lists the folder only when the folder's modification time
// moved since the last listing, or that listing came within 3 s of it. A damaged index is set
// aside and rebuilt from the files.
//
// Reading needs read-write access from PhotoLibraryAuthorization; with limited access a fetch
// returns only the assets of the limited set (which the assets the app creates join). Changes
// need add-only or read-write access (deleting needs read-write). Observers and image data answer
// on the library's own serial queue. Any thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/services/PhotoAsset.hpp"
#include "Platform/services/PhotoAssetResource.hpp"
#include "Platform/services/PhotoContentEditingInput.hpp"
#include "Platform/services/PhotoFetchOptions.hpp"
#include "Platform/services/PhotoLibraryAuthorization.hpp"
#include "Platform/services/PhotoLibraryChange.hpp"

namespace platform {

class DispatchQueue;
class Image;
class PhotoChangeRequest;
class PhotoLibraryChangeObserver;

class PhotoLibrary {
public:
    static constexpr const char* QueueLabel = "platform.photolibrary.queue";
    static constexpr const char* IndexFileName = ".index.json";
    // The info of an answer without data: {ErrorKey: the reason}.
    static constexpr const char* ErrorKey = "PHImageErrorKey";
    static constexpr const char* ErrorDomain = "platform.PhotoLibrary";
    enum ErrorCode : std::int64_t {
        AccessDenied = 1,   // no add (or, to delete, read-write) access
        NoSuchAsset = 2,    // deleting an asset the library does not have (or may not see)
        InvalidInput = 3,   // a video file that cannot be read, a picture without pixels
        WriteFailed = 4,    // the folder, a file or the index could not be written
    };
    // Bounds on what the library reads from its folder.
    static constexpr std::size_t MaximumIndexBytes = 32 * 1024 * 1024;

    using ImageDataHandler = std::function<void(const std::optional<Data>& data, const Dictionary& info)>;
    using ChangeBlock = std::function<void(PhotoChangeRequest& request)>;
    using ChangeCompletion = std::function<void(bool success, const std::optional<Error>& error)>;
    using SaveCompletion = std::function<void(const std::optional<Error>& error)>;
    using EditingInputCompletion = std::function<void(const std::optional<PhotoContentEditingInput>& input)>;

    static PhotoLibrary& sharedPhotoLibrary();

    // The folder the photos live in (created with owner-only access when a photo is added);
    // "<home>/Pictures/ZovaPhotos" until one is set. Setting one forgets the limited set.
    void setFolder(std::string folder);
    std::string folder() const;

    static PhotoLibraryAuthorization::Status authorizationStatus();
    static void requestAuthorization(std::function<void(PhotoLibraryAuthorization::Status status)> completion);

    // The assets that exist among the identifiers, in the order asked; empty without read access.
    [[nodiscard]] std::vector<PhotoAsset> fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers) const;
    // Every asset of the media type (any without one) in the options' order, at most the limit.
    [[nodiscard]] std::vector<PhotoAsset> fetchAssets(const PhotoFetchOptions& options = {}) const;
    // Every asset, ordered by file name; empty without read access.
    [[nodiscard]] std::vector<PhotoAsset> fetchAllAssets() const;
    // Every asset of the folder whatever the access, newest first (ties by file name): what the
    // pickers offer.
    [[nodiscard]] std::vector<PhotoAsset> fetchAssetsIgnoringAccess() const;
    // The file of an asset the caller may read; nothing otherwise.
    [[nodiscard]] std::optional<std::string> filePathForAsset(const PhotoAsset& asset) const;
    // The file's bytes, read when the queue gets to it: a photo removed meanwhile (or read access
    // withdrawn) answers without data.
    void requestImageDataForAsset(const PhotoAsset& asset, ImageDataHandler handler) const;
    // The asset's file: empty when it is gone or not readable.
    [[nodiscard]] std::vector<PhotoAssetResource> assetResources(const PhotoAsset& asset) const;
    // On a global queue; nothing for an asset the caller may not read.
    void requestContentEditingInput(const PhotoAsset& asset, EditingInputCompletion completion) const;

    // Runs the block on the library's queue, then commits all it asked for or nothing; the
    // observers hear the change, then the completion runs on a global queue.
    void performChanges(ChangeBlock block, ChangeCompletion completion);
    // A picture saved as a new asset; the completion (optional) runs on the main queue.
    void saveImage(std::shared_ptr<const Image> image, SaveCompletion completion = {});

    // Adds the encoded picture (extension such as "jpg"); its identifier, nothing without access
    // or when the file could not be written.
    [[nodiscard]] std::optional<std::string> addImageData(const Data& data, const std::string& extension);
    bool removeAsset(const std::string& localIdentifier);
    // Sets (empty: back to the file stem) the label an asset reads out; false for an unknown one.
    bool setAccessibilityLabel(const std::string& localIdentifier, const std::string& label);

    // Held weakly; an observer that went away is dropped.
    void registerChangeObserver(const std::shared_ptr<PhotoLibraryChangeObserver>& observer);
    void unregisterChangeObserver(const std::shared_ptr<PhotoLibraryChangeObserver>& observer);

    // The assets limited access may see (a test scripts it; the limited-library picker adds to it).
    std::set<std::string> limitedIdentifiers() const;
    void setLimitedIdentifiers(std::set<std::string> identifiers);
    void addLimitedIdentifiers(const std::vector<std::string>& identifiers);

    // The serial queue observers and image data answer on.
    const std::shared_ptr<DispatchQueue>& queue() const { return queue_; }

private:
    PhotoLibrary();
    struct Entries;
    enum class Scope { Readable, All };

    // Brings the index in line with the folder; the caller holds the mutex.
    PhotoLibraryChange reconcileLocked() const;
    // In no particular order; valid while the caller holds the mutex.
    std::vector<const PhotoAsset*> visibleLocked(Scope scope) const;
    std::optional<PhotoAsset> findLocked(const std::string& identifier, Scope scope) const;
    std::optional<PhotoLibraryChange> commitLocked(const PhotoChangeRequest& request, Error* error);
    bool writeIndexLocked(Error* error) const;
    void announce(PhotoLibraryChange change) const;

    mutable std::mutex mutex_;
    std::string folder_;
    std::unique_ptr<Entries> entries_;
    std::set<std::string> limited_;
    mutable std::mutex observersMutex_;
    std::vector<std::weak_ptr<PhotoLibraryChangeObserver>> observers_;
    std::shared_ptr<DispatchQueue> queue_;
};

}  // namespace platform
