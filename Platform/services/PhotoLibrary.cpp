/*
 * Keeps a folder of pictures and videos as a photo library, with a JSON index beside the files for
 * dates, sizes and labels. The folder decides what exists: reconcileLocked compares it with the
 * entries in memory, drops what went, measures what came and writes the index again. Fetches,
 * commits and label changes start from that step, then read or change the entries while holding
 * mutex_. Methods ending in Locked need that mutex held by their caller. Changes go to observers
 * through announce, which queues them on the serial queue_, so observers run without the mutex.
 */
#include "Platform/services/PhotoLibrary.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <utility>

#include <sys/stat.h>

#include "Platform/foundation/ContentType.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/media/internal/LibavProbe.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/thumbnails/AssetImageGenerator.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/services/PhotoChangeRequest.hpp"
#include "Platform/services/PhotoLibraryChangeObserver.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/images/Image.hpp"

namespace platform {

// An asset as the index keeps it.
struct PhotoLibraryIndexedAsset {
    // Its filename is relative to the library's folder and its localIdentifier repeats the key it
    // has in the map.
    PhotoAsset asset;
    // True when the label was given and not derived from the file name. The index stores the label
    // just for these, so after a reload a derived label is built from the name again.
    bool labelSet = false;
};

// The folder as it stood just before a listing: while it stands the same, no name came or went.
struct PhotoLibraryFolderStamp {
    // Device and inode tell apart another folder put at the same path, even when both have the
    // same modification time.
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};

    // Compares down to the nanosecond, because two changes within one second differ in tv_nsec
    // alone where the file system keeps it.
    bool operator==(const PhotoLibraryFolderStamp& o) const {
        return device == o.device && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

// What is known of the current folder, guarded by the library's mutex_. setFolder replaces it
// whole, which also makes the next reconcile load the new folder's index.
struct PhotoLibrary::Entries {
    bool loaded = false;
    // Keyed by the file's stem plus IdentifierSuffix. Pointers to the assets in it stay valid
    // until their own entry is erased, and visibleLocked builds on that.
    std::map<std::string, PhotoLibraryIndexedAsset> byIdentifier;
    // The stamp of the last listing that can be relied on. Empty means the next reconcile must
    // list the folder again.
    std::optional<PhotoLibraryFolderStamp> listed;
};

namespace {

constexpr const char* IdentifierSuffix = PhotoAsset::IdentifierSuffix;
constexpr const char* LogChannel = "photos";

std::string defaultPhotoFolder() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/Pictures/ZovaPhotos";
}

// Cuts at the last dot: "a.b.jpg" gives "a.b". A name without a dot, or with its one dot in front
// as in ".jpg", comes back whole, so a stem is empty only for an empty name.
std::string stemOfFile(const std::string& name) {
    auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// "Clip.MOV" gives "mov" and a name without a dot gives an empty string. The cast to unsigned char
// is needed because tolower is undefined for negative char values.
std::string lowerExtension(const std::string& name) {
    auto dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The folder's files the library takes: pictures and videos, by the content type of their extension.
std::optional<PhotoAsset::MediaType> mediaTypeOfFile(const std::string& name) {
    if (ContentType::forFileName(name, ContentType::image())) return PhotoAsset::MediaType::Image;
    if (ContentType::forFileName(name, ContentType::movie())) return PhotoAsset::MediaType::Video;
    return std::nullopt;
}

const char* mediaTypeName(PhotoAsset::MediaType type) {
    return type == PhotoAsset::MediaType::Video ? "video" : "image";
}

// The reverse of mediaTypeName for reading the index; for another word it gives nothing, and
// readIndex then skips the record.
std::optional<PhotoAsset::MediaType> mediaTypeNamed(const std::string& name) {
    if (name == "image") return PhotoAsset::MediaType::Image;
    if (name == "video") return PhotoAsset::MediaType::Video;
    return std::nullopt;
}

// Pixel size and duration read from the file; zeros for what cannot be read.
void measure(const std::string& path, PhotoAsset& asset) {
    // Opening pictures and decoding frames is slow and reconcileLocked does it with the mutex
    // held, so it measures just the files it has no entry for. The index keeps the results for the
    // next start.
    if (asset.mediaType == PhotoAsset::MediaType::Image) {
        auto image = Image::imageWithContentsOfFile(path);
        if (!image) return;
        asset.pixelWidth = image->width();
        asset.pixelHeight = image->height();
        return;
    }
    // Duration and size of a video are read separately, so one can succeed where the other stays
    // zero. The size is that of the frame at time zero.
    if (auto probed = media_detail::probeMediaFile(path); probed && probed->description.duration.isNumeric())
        asset.duration = probed->description.duration.seconds();
    if (auto generator = AssetImageGenerator::make(MediaAsset::make(URL::fileURL(path)))) {
        if (auto frame = generator->copyImage(MediaTime::zero())) {
            asset.pixelWidth = frame->width();
            asset.pixelHeight = frame->height();
        }
    }
}

// Nothing when the folder cannot be examined, for example before it is first created;
// reconcileLocked then lists without keeping a stamp.
std::optional<PhotoLibraryFolderStamp> folderStamp(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return std::nullopt;
    return PhotoLibraryFolderStamp{info.st_dev, info.st_ino, info.st_mtim};
}

// A folder's modification time comes from a coarse clock, on some file systems in whole or even
// seconds: a stamp this close to the listing could be shared by a change made just after it.
bool stampOlderThanListing(const PhotoLibraryFolderStamp& stamp, const timespec& listedAt) {
    // Three seconds. With a listing at 100 s, a folder modified at 96 s gives a stamp that may be
    // kept, while one modified at 98 s, or at exactly 97 s, does not, and the next look lists
    // again.
    constexpr long long marginNanoseconds = 3'000'000'000LL;
    auto nanoseconds = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; };
    return nanoseconds(stamp.modified) < nanoseconds(listedAt) - marginNanoseconds;
}

// Sets what follows from the name, type and date. Sizes and duration are left for measure or
// readIndex to fill. Since the identifier comes from the stem, renaming a file makes it another
// asset.
PhotoAsset newAsset(const std::string& file, PhotoAsset::MediaType type, Date created) {
    PhotoAsset asset;
    asset.localIdentifier = stemOfFile(file) + IdentifierSuffix;
    asset.mediaType = type;
    asset.creationDate = created;
    asset.accessibilityLabel = stemOfFile(file);
    asset.filename = file;
    return asset;
}

// Limited counts as access here; which assets it opens is decided by limited_ in visibleLocked and
// findLocked.
bool readAccess(PhotoLibraryAuthorization::Status status) {
    return status == PhotoLibraryAuthorization::Status::Authorized || status == PhotoLibraryAuthorization::Status::Limited;
}

PhotoLibraryAuthorization::Status readStatus() {
    return PhotoLibraryAuthorization::authorizationStatus(PhotoLibraryAuthorization::AccessLevel::ReadWrite);
}

// Access to read the library, even limited, is enough to add to it; the add-only level matters for
// those without it.
bool canAdd() {
    using Auth = PhotoLibraryAuthorization;
    return readAccess(Auth::authorizationStatus(Auth::AccessLevel::AddOnly)) || readAccess(readStatus());
}

Error libraryError(PhotoLibrary::ErrorCode code, const std::string& description) {
    return makeError(PhotoLibrary::ErrorDomain, code, description);
}

}  // namespace

// Keys other than these two give an empty Value.
Value PhotoAsset::valueForKey(const std::string& key) const {
    if (key == "filename") return filename;
    if (key == "mediaType") return mediaTypeName(mediaType);
    return Value();
}

// Minutes and two-digit seconds, rounded to the nearest second first: 65.4 becomes 65 and then
// "1:05". Rounding before the split keeps 59.6 from reading "0:60"; it gives "1:00". Minutes are
// not turned into hours, so 3600 gives "60:00".
std::string PhotoAsset::durationText() const {
    const long whole = std::lround(duration);
    const std::string rest = std::to_string(whole % 60);
    return std::to_string(whole / 60) + ":" + (rest.size() < 2 ? "0" + rest : rest);
}

// Blocks on the queues hold a plain pointer to the library. As this object is not destroyed, they
// stay valid even while the process exits.
PhotoLibrary& PhotoLibrary::sharedPhotoLibrary() {
    static PhotoLibrary* library = new PhotoLibrary();  // lives for the process
    return *library;
}

// Does not touch the disk; the index is read at the first reconcile.
PhotoLibrary::PhotoLibrary()
    : folder_(defaultPhotoFolder()), entries_(std::make_unique<Entries>()), queue_(DispatchQueue::serial(QueueLabel)) {}

// The entries and the limited selection belong to the old folder, so both go. Nothing is
// announced, and the new folder's assets are loaded by the next call that reconciles.
void PhotoLibrary::setFolder(std::string folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
    *entries_ = Entries{};
    limited_.clear();
}

std::string PhotoLibrary::folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

PhotoLibraryAuthorization::Status PhotoLibrary::authorizationStatus() { return readStatus(); }

void PhotoLibrary::requestAuthorization(std::function<void(PhotoLibraryAuthorization::Status status)> completion) {
    PhotoLibraryAuthorization::requestAuthorization(PhotoLibraryAuthorization::AccessLevel::ReadWrite,
                                                    std::move(completion));
}

// Writes all entries anew, with the mutex held by the caller. The text is complete before the disk
// is touched, so a failure to build it leaves the existing index as it was. Returns false on the
// first step that fails, with the reason in error.
bool PhotoLibrary::writeIndexLocked(Error* error) const {
    Array assets;
    for (const auto& [identifier, entry] : entries_->byIdentifier) {
        const PhotoAsset& asset = entry.asset;
        Dictionary record{{"identifier", identifier},
                          {"file", asset.filename},
                          {"mediaType", mediaTypeName(asset.mediaType)},
                          {"creationDate", asset.creationDate.timeIntervalSince1970},
                          {"pixelWidth", static_cast<std::int64_t>(asset.pixelWidth)},
                          {"pixelHeight", static_cast<std::int64_t>(asset.pixelHeight)},
                          {"duration", asset.duration}};
        // Leaving the key out is what tells readIndex that the label was not set by hand.
        if (entry.labelSet) record.set("accessibilityLabel", asset.accessibilityLabel);
        assets.push_back(std::move(record));
    }
    auto text = JSON::write(Dictionary{{"version", 1}, {"assets", std::move(assets)}}, true, error);
    if (!text) return false;
    if (!FileManager::defaultManager().createDirectory(folder_, true, error)) return false;
    // Mode 0600, as for the photos themselves: readable and writable by the owner alone.
    return writeFileAtomically(folder_ + "/" + IndexFileName, Data(text->begin(), text->end()), 0600, error);
}

namespace {

// The index's records, or nothing when the file is damaged; a record that does not fit its file
// is left for the folder scan to find again.
std::optional<std::map<std::string, PhotoLibraryIndexedAsset>> readIndex(const std::string& path,
                                                                             std::string& problem);

}  // namespace

// Brings the entries in line with the folder and returns what came and went since the last look.
// It loads the index once, leaves early if the folder's stamp is unchanged, and otherwise lists
// the names, erases entries without their file and adds files without an entry. The caller holds
// mutex_ and passes the result to announce if observers are to hear of it.
PhotoLibraryChange PhotoLibrary::reconcileLocked() const {
    auto& files = FileManager::defaultManager();
    const std::string indexPath = folder_ + "/" + IndexFileName;
    // The first look at a folder without an index, or a rebuilt one, is no change.
    bool recovering = false;
    // Forces the index to be written even if the folder turns out empty, since the damaged one has
    // just been moved away.
    bool dirty = false;
    if (!entries_->loaded) {
        // Set before reading, so a damaged index is dealt with once and not again on each call.
        entries_->loaded = true;
        recovering = !files.fileExists(indexPath);
        if (!recovering) {
            std::string problem;
            if (auto read = readIndex(indexPath, problem)) {
                entries_->byIdentifier = std::move(*read);
            } else {
                // Set aside for whoever looks into it; the files themselves are all still there.
                const std::string aside = folder_ + "/.index.damaged.json";
                (void)files.removeItem(aside);
                (void)files.moveItem(indexPath, aside);
                Log::error(LogChannel, "the photo index was damaged (" + problem + "); rebuilt from the files");
                recovering = true;
                dirty = true;
            }
        }
    }
    // Unchanged since a listing that can be trusted: the same names, so the same assets.
    timespec listedAt{};
    ::clock_gettime(CLOCK_REALTIME, &listedAt);
    // The order matters: clock, then stamp, then listing. A name added after the stamp was taken
    // changes the folder's time and shows at the next comparison; a stamp taken after the listing
    // would hide it.
    std::optional<PhotoLibraryFolderStamp> stamp = folderStamp(folder_);
    // Cannot hold on the first pass, when listed is still empty, so a freshly loaded index is
    // checked against the folder at least once. A file rewritten in place under its own name does
    // not change the folder's time and goes unnoticed here.
    if (stamp && entries_->listed == stamp) return {};
    entries_->listed = stamp && stampOlderThanListing(*stamp, listedAt) ? stamp : std::nullopt;
    // A listing that gives nothing counts as an empty folder, and the entries known so far come
    // out as removed.
    auto names = files.contentsOfDirectory(folder_).value_or(std::vector<std::string>{});
    // Sorted so that the choice between files with the same stem does not depend on the order the
    // file system lists them in.
    std::sort(names.begin(), names.end());
    std::map<std::string, std::string> present;  // identifier -> file
    for (const std::string& name : names) {
        // Names with a leading dot are passed over, which also keeps the damaged index that was
        // set aside out of the library.
        if (name.empty() || name.front() == '.' || !mediaTypeOfFile(name)) continue;
        // The first name keeps the identifier: of "a.jpg" and "a.mov" the library shows "a.jpg",
        // and "a.mov" appears once the other is gone.
        present.try_emplace(stemOfFile(name) + IdentifierSuffix, name);
    }
    PhotoLibraryChange change;
    for (auto it = entries_->byIdentifier.begin(); it != entries_->byIdentifier.end();) {
        auto found = present.find(it->first);
        // The second test catches a file that returned with another extension: "a.jpg" replaced by
        // "a.png" keeps its identifier but must be measured anew, so the old entry goes and the
        // loop below adds the new one.
        if (found == present.end() || found->second != it->second.asset.filename) {
            change.removedIdentifiers.push_back(it->first);
            it = entries_->byIdentifier.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [identifier, name] : present) {
        if (entries_->byIdentifier.contains(identifier)) continue;
        const std::string path = folder_ + "/" + name;
        auto attributes = files.attributesOfItem(path);
        // A folder named like a picture, or a file that vanished since the listing, is passed over
        // without an entry.
        if (!attributes || attributes->type != FileAttributes::Type::Regular) continue;
        // The type is known to be there, because names without one were left out of present. Where
        // no creation date is given, the modification date stands in.
        PhotoAsset asset = newAsset(name, *mediaTypeOfFile(name), attributes->creationDate.value_or(attributes->modificationDate));
        measure(path, asset);
        entries_->byIdentifier[identifier] = {asset, false};
        change.insertedIdentifiers.push_back(identifier);
    }
    // A file replaced under the same stem is one removal and one insertion, told as both.
    if (!change.empty() || dirty) {
        Error error;
        if (!writeIndexLocked(&error))
            Log::error(LogChannel, "the photo index could not be written: " + error.localizedDescription());
    }
    // The entries are filled and the index is written by now; just the report is held back, so
    // observers are not told that a whole library was inserted.
    if (recovering) return {};
    return change;
}

// The pointers lead into the entries, so callers copy the assets before they release the mutex.
// Scope::Readable applies the access status, and under limited access the selection in limited_;
// another scope gives everything.
std::vector<const PhotoAsset*> PhotoLibrary::visibleLocked(Scope scope) const {
    std::vector<const PhotoAsset*> found;
    const auto status = readStatus();
    if (scope == Scope::Readable && !readAccess(status)) return found;
    const bool onlyLimited = scope == Scope::Readable && status == PhotoLibraryAuthorization::Status::Limited;
    found.reserve(entries_->byIdentifier.size());
    for (const auto& [identifier, entry] : entries_->byIdentifier)
        if (!onlyLimited || limited_.contains(identifier)) found.push_back(&entry.asset);
    return found;
}

// The same access rules as visibleLocked for a single asset, but returned as a copy. An asset that
// exists and may not be read looks the same to the caller as one that does not exist.
std::optional<PhotoAsset> PhotoLibrary::findLocked(const std::string& identifier, Scope scope) const {
    auto found = entries_->byIdentifier.find(identifier);
    if (found == entries_->byIdentifier.end()) return std::nullopt;
    if (scope == Scope::Readable) {
        const auto status = readStatus();
        if (!readAccess(status)) return std::nullopt;
        if (status == PhotoLibraryAuthorization::Status::Limited && !limited_.contains(identifier)) return std::nullopt;
    }
    return found->second.asset;
}

std::vector<PhotoAsset> PhotoLibrary::fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers) const {
    std::vector<PhotoAsset> found;
    PhotoLibraryChange change;
    {
        std::lock_guard lock(mutex_);
        change = reconcileLocked();
        // The result follows the order asked for. Unknown or unreadable identifiers are left out,
        // so it can be shorter than the request, and an identifier given twice appears twice.
        for (const std::string& identifier : identifiers)
            if (auto asset = findLocked(identifier, Scope::Readable)) found.push_back(*asset);
    }
    announce(std::move(change));
    return found;
}

namespace {

// File names are unique in the folder, so ties of date fall back to the name order.
bool fetchOrderLess(PhotoFetchOptions::Sort sort, const PhotoAsset& a, const PhotoAsset& b) {
    // Equal dates must fall through to the name. Answering from the date alone would leave the
    // order of such assets to the sort, and a limited fetch could keep different ones from call to
    // call.
    if (sort == PhotoFetchOptions::Sort::CreationDateAscending && a.creationDate != b.creationDate)
        return a.creationDate < b.creationDate;
    if (sort == PhotoFetchOptions::Sort::CreationDateDescending && a.creationDate != b.creationDate)
        return b.creationDate < a.creationDate;
    return a.filename < b.filename;
}

}  // namespace

// Reconciles, filters by access and then by type, and sorts pointers so that assets are copied
// just once, at the end. A fetchLimit of 0 means no limit.
std::vector<PhotoAsset> PhotoLibrary::fetchAssets(const PhotoFetchOptions& options) const {
    std::vector<PhotoAsset> found;
    PhotoLibraryChange change;
    {
        std::lock_guard lock(mutex_);
        change = reconcileLocked();
        std::vector<const PhotoAsset*> chosen = visibleLocked(Scope::Readable);
        if (options.mediaType)
            std::erase_if(chosen, [&](const PhotoAsset* asset) { return asset->mediaType != *options.mediaType; });
        auto less = [sort = options.sort](const PhotoAsset* a, const PhotoAsset* b) { return fetchOrderLess(sort, *a, *b); };
        // A limit orders only the assets it keeps: the newest of thousands is one pass.
        if (options.fetchLimit > 0 && chosen.size() > options.fetchLimit) {
            auto kept = chosen.begin() + static_cast<std::ptrdiff_t>(options.fetchLimit);
            // Puts the first fetchLimit assets in order at the front and leaves the rest unsorted,
            // to be cut off on the next line. With 5000 assets and a limit of 1, the first in
            // order is found without sorting the others.
            std::partial_sort(chosen.begin(), kept, chosen.end(), less);
            chosen.erase(kept, chosen.end());
        } else {
            std::sort(chosen.begin(), chosen.end(), less);
        }
        found.reserve(chosen.size());
        for (const PhotoAsset* asset : chosen) found.push_back(*asset);
    }
    announce(std::move(change));
    return found;
}

std::vector<PhotoAsset> PhotoLibrary::fetchAllAssets() const { return fetchAssets({}); }

// For callers that must see the whole library whatever the access status, such as one that lets
// the user choose assets; newest first.
std::vector<PhotoAsset> PhotoLibrary::fetchAssetsIgnoringAccess() const {
    std::vector<PhotoAsset> found;
    PhotoLibraryChange change;
    {
        std::lock_guard lock(mutex_);
        change = reconcileLocked();
        std::vector<const PhotoAsset*> chosen = visibleLocked(Scope::All);
        std::sort(chosen.begin(), chosen.end(), [](const PhotoAsset* a, const PhotoAsset* b) {
            return fetchOrderLess(PhotoFetchOptions::Sort::CreationDateDescending, *a, *b);
        });
        found.reserve(chosen.size());
        for (const PhotoAsset* asset : chosen) found.push_back(*asset);
    }
    announce(std::move(change));
    return found;
}

// Uses just the identifier of the asset passed in and takes the file name from the index, so an
// old copy of an asset still leads to the current file.
std::optional<std::string> PhotoLibrary::filePathForAsset(const PhotoAsset& asset) const {
    std::lock_guard lock(mutex_);
    // Reconciles just when nothing was loaded yet, which keeps repeated lookups cheap. A file
    // removed since the last listing is caught by the check for existence below.
    if (!entries_->loaded) (void)reconcileLocked();
    auto found = findLocked(asset.localIdentifier, Scope::Readable);
    if (!found) return std::nullopt;
    std::string path = folder_ + "/" + found->filename;
    if (!FileManager::defaultManager().fileExists(path)) return std::nullopt;
    return path;
}

void PhotoLibrary::requestImageDataForAsset(const PhotoAsset& asset, ImageDataHandler handler) const {
    queue_->async([this, asset, handler = std::move(handler)] {
        if (!handler) return;
        // Asked before the path, because filePathForAsset gives nothing for both a missing asset
        // and missing access, and the handler should hear which it was.
        if (!readAccess(readStatus())) return handler(std::nullopt, Dictionary{{ErrorKey, "not authorized"}});
        auto path = filePathForAsset(asset);
        if (!path) return handler(std::nullopt, Dictionary{{ErrorKey, "no such photo"}});
        Error error;
        // The mutex is free again by now, so a slow read holds up this queue but not the callers
        // that need the mutex. A file above the size limit comes back as EFBIG and gets its own
        // reason.
        auto data = readFile(*path, Image::MaximumFileBytes, &error);
        if (!data)
            return handler(std::nullopt, Dictionary{{ErrorKey, error.code == EFBIG ? "the file is too large" : "no such photo"}});
        handler(data, Dictionary{});
    });
}

std::vector<PhotoAssetResource> PhotoLibrary::assetResources(const PhotoAsset& asset) const {
    auto path = filePathForAsset(asset);
    if (!path) return {};
    auto attributes = FileManager::defaultManager().attributesOfItem(*path);
    if (!attributes) return {};
    // The path was joined with a slash, so rfind finds one and the rest is the bare file name.
    return {PhotoAssetResource{path->substr(path->rfind('/') + 1), attributes->size}};
}

// Runs on the global queue, so it does not wait for changes or reads on queue_. A missing or
// unreadable asset completes with nothing; a video gives an input without a URL.
void PhotoLibrary::requestContentEditingInput(const PhotoAsset& asset, EditingInputCompletion completion) const {
    DispatchQueue::global()->async([this, asset, completion = std::move(completion)] {
        if (!completion) return;
        auto path = filePathForAsset(asset);
        if (!path) return completion(std::nullopt);
        PhotoContentEditingInput input;
        input.mediaType = asset.mediaType;
        if (asset.mediaType == PhotoAsset::MediaType::Image) input.fullSizeImageURL = URL::fileURL(*path);
        completion(input);
    });
}

// Carries out one request with mutex_ held by the caller. Access, deletions and inputs are checked
// before anything is written; then files are created, old ones deleted and the index written.
// Creations come first because they can fail and be taken back, while a deleted file cannot be
// restored. Returns this request's change, or nothing with the reason in error, which may be null.
std::optional<PhotoLibraryChange> PhotoLibrary::commitLocked(const PhotoChangeRequest& request, Error* error) {
    auto fail = [&](ErrorCode code, const std::string& description) -> std::optional<PhotoLibraryChange> {
        if (error) *error = libraryError(code, description);
        return std::nullopt;
    };
    if (!request.creations().empty() && !canAdd()) return fail(AccessDenied, "no access to add to the photo library");
    if (!request.deletions().empty() && !readAccess(readStatus()))
        return fail(AccessDenied, "no access to change the photo library");
    PhotoLibraryChange change = reconcileLocked();
    // What others did to the folder is announced apart and at once, so observers hear of it even
    // if the request fails. Clearing change afterwards keeps those identifiers out of the result.
    announce(change);
    change = {};
    for (const std::string& identifier : request.deletions())
        if (!findLocked(identifier, Scope::Readable)) return fail(NoSuchAsset, "no such asset: " + identifier);
    for (const auto& creation : request.creations()) {
        if (creation.image && !creation.image->hasBitmap()) return fail(InvalidInput, "a picture without pixels");
        if (!creation.image && !mediaTypeOfFile(creation.videoPath))
            return fail(InvalidInput, "not a video file: " + creation.videoPath);
        if (!creation.image && !FileManager::defaultManager().fileExists(creation.videoPath))
            return fail(InvalidInput, "no video at " + creation.videoPath);
    }
    auto& files = FileManager::defaultManager();
    Error written;
    if (!files.createDirectory(folder_, true, &written)) return fail(WriteFailed, written.localizedDescription());
    // Files first; the first failure takes back what this change wrote.
    std::vector<std::pair<std::string, PhotoAsset>> made;
    auto undo = [&] {
        for (const auto& [path, asset] : made) (void)files.removeItem(path);
    };
    for (const auto& creation : request.creations()) {
        // Takes the suffix off, so the identifier must end with it. newAsset puts it back on the
        // stem of the file name, and the stored asset has the identifier the request gave out
        // beforehand.
        const std::string stem = creation.identifier.substr(0, creation.identifier.size() - std::strlen(IdentifierSuffix));
        std::string name;
        bool ok = false;
        if (creation.image) {
            name = stem + ".jpg";
            auto jpeg = creation.image->jpegData(1.0, &written);
            ok = jpeg && writeFileAtomically(folder_ + "/" + name, *jpeg, 0600, &written);
        } else {
            name = stem + "." + lowerExtension(creation.videoPath);
            ok = files.copyItem(creation.videoPath, folder_ + "/" + name, &written) &&
                 ::chmod((folder_ + "/" + name).c_str(), 0600) == 0;
        }
        if (!ok) {
            // made holds finished files; the one that just failed may be half written and is not
            // in it yet, so it is removed separately.
            undo();
            (void)files.removeItem(folder_ + "/" + name);
            return fail(WriteFailed, written.localizedDescription());
        }
        PhotoAsset asset = newAsset(name, creation.image ? PhotoAsset::MediaType::Image : PhotoAsset::MediaType::Video,
                                    Clock::shared().now());
        measure(folder_ + "/" + name, asset);
        made.emplace_back(folder_ + "/" + name, std::move(asset));
    }
    for (const std::string& identifier : request.deletions()) {
        // Found earlier for each identifier, but a repeated one was already erased by its first
        // turn in this loop.
        auto found = entries_->byIdentifier.find(identifier);
        if (found == entries_->byIdentifier.end()) continue;  // named twice
        (void)files.removeItem(folder_ + "/" + found->second.asset.filename);
        entries_->byIdentifier.erase(found);
        limited_.erase(identifier);
        change.removedIdentifiers.push_back(identifier);
    }
    const bool limitedNow = readStatus() == PhotoLibraryAuthorization::Status::Limited;
    for (auto& [path, asset] : made) {
        change.insertedIdentifiers.push_back(asset.localIdentifier);
        // What the app adds it may see again.
        if (limitedNow) limited_.insert(asset.localIdentifier);
        // Copied before the move: in an assignment the right side is evaluated first, so a key
        // taken from asset itself would be read after its string was moved away.
        std::string identifier = asset.localIdentifier;
        entries_->byIdentifier[identifier] = {std::move(asset), false};
    }
    // Not a failure of the change, since the files and entries are already in place. The next
    // successful write stores the full list, and after a restart the folder scan finds the files
    // again.
    if (!writeIndexLocked(&written))
        Log::error(LogChannel, "the photo index could not be written: " + written.localizedDescription());
    return change;
}

// The block fills the request on queue_ without the mutex, so it may call the library's fetches
// itself. The commit alone holds the mutex. A null block gives an empty request and a null
// completion is allowed.
void PhotoLibrary::performChanges(ChangeBlock block, ChangeCompletion completion) {
    queue_->async([this, block = std::move(block), completion = std::move(completion)] {
        PhotoChangeRequest request;
        if (block) block(request);
        Error error;
        std::optional<PhotoLibraryChange> change;
        {
            std::lock_guard lock(mutex_);
            change = commitLocked(request, &error);
        }
        if (change) announce(std::move(*change));
        if (!completion) return;
        // After the observers, which the announcement queued on this queue.
        queue_->async([completion, ok = change.has_value(), error] {
            // The global queue runs the completion, so a slow one does not hold up later changes
            // on queue_.
            DispatchQueue::global()->async([completion, ok, error] {
                completion(ok, ok ? std::nullopt : std::optional<Error>(error));
            });
        });
    });
}

// The completion runs on the main queue and gets no error when the image was saved.
void PhotoLibrary::saveImage(std::shared_ptr<const Image> image, SaveCompletion completion) {
    performChanges([image = std::move(image)](PhotoChangeRequest& request) { (void)request.creationRequestForAssetFromImage(image); },
                   [completion = std::move(completion)](bool, const std::optional<Error>& error) {
                       if (!completion) return;
                       DispatchQueue::main()->async([completion, error] { completion(error); });
                   });
}

// Stores the bytes as they are, without encoding them again, on the caller's thread. The fresh
// UUID keeps the name from meeting an existing file, and an extension with a slash is refused
// because it would lead out of the folder. Returns the new identifier, or nothing when access is
// missing or the file cannot be written.
std::optional<std::string> PhotoLibrary::addImageData(const Data& data, const std::string& extension) {
    if (!canAdd() || extension.empty() || extension.find('/') != std::string::npos) return std::nullopt;
    const std::string stem = UUID().uuidString();
    const std::string name = stem + "." + extension;
    PhotoLibraryChange change;
    {
        std::lock_guard lock(mutex_);
        // Told separately, so the change announced at the end names just the new asset.
        announce(reconcileLocked());
        if (!FileManager::defaultManager().createDirectory(folder_, true)) return std::nullopt;
        if (!writeFileAtomically(folder_ + "/" + name, data, 0600)) return std::nullopt;
        auto type = mediaTypeOfFile(name).value_or(PhotoAsset::MediaType::Image);
        PhotoAsset asset = newAsset(name, type, Clock::shared().now());
        measure(folder_ + "/" + name, asset);
        // Without this, an app with limited access could not fetch the picture it has just added.
        if (readStatus() == PhotoLibraryAuthorization::Status::Limited) limited_.insert(asset.localIdentifier);
        change.insertedIdentifiers.push_back(asset.localIdentifier);
        const std::string identifier = asset.localIdentifier;
        entries_->byIdentifier[identifier] = {std::move(asset), false};
        Error error;
        if (!writeIndexLocked(&error))
            Log::error(LogChannel, "the photo index could not be written: " + error.localizedDescription());
    }
    announce(change);
    return stem + IdentifierSuffix;
}

// Goes through commitLocked for the same access check and bookkeeping as performChanges, but
// synchronously. False when access is missing or there is no such readable asset.
bool PhotoLibrary::removeAsset(const std::string& localIdentifier) {
    PhotoChangeRequest request;
    request.deleteAssets({localIdentifier});
    std::optional<PhotoLibraryChange> change;
    {
        std::lock_guard lock(mutex_);
        change = commitLocked(request, nullptr);
    }
    if (change) announce(std::move(*change));
    return change.has_value();
}

bool PhotoLibrary::setAccessibilityLabel(const std::string& localIdentifier, const std::string& label) {
    std::lock_guard lock(mutex_);
    announce(reconcileLocked());
    auto found = entries_->byIdentifier.find(localIdentifier);
    if (found == entries_->byIdentifier.end()) return false;
    // An empty label takes the given one back: the label falls to the file's stem again and is no
    // longer stored.
    found->second.labelSet = !label.empty();
    found->second.asset.accessibilityLabel = label.empty() ? stemOfFile(found->second.asset.filename) : label;
    Error error;
    // The result tells whether the label reached the disk; in memory it is changed either way.
    // Observers are not told of labels.
    return writeIndexLocked(&error);
}

// Holds observers weakly, so registering does not keep one alive; those already gone are cleared
// out here. One registered twice is called twice.
void PhotoLibrary::registerChangeObserver(const std::shared_ptr<PhotoLibraryChangeObserver>& observer) {
    std::lock_guard lock(observersMutex_);
    std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
    observers_.push_back(observer);
}

// Removes every registration of the observer, and the expired ones along with it.
void PhotoLibrary::unregisterChangeObserver(const std::shared_ptr<PhotoLibraryChangeObserver>& observer) {
    std::lock_guard lock(observersMutex_);
    std::erase_if(observers_, [&](const auto& weak) {
        auto held = weak.lock();
        return !held || held == observer;
    });
}

// Copies the list and delivers later on queue_, in the order of the announcements. An observer
// destroyed before its turn is skipped, while one unregistered after the copy was made can still
// get this change.
void PhotoLibrary::announce(PhotoLibraryChange change) const {
    if (change.empty()) return;
    std::vector<std::weak_ptr<PhotoLibraryChangeObserver>> observers;
    {
        // A lock of its own: commits announce while they hold the library's.
        std::lock_guard lock(observersMutex_);
        observers = observers_;
    }
    queue_->async([observers = std::move(observers), change = std::move(change)] {
        for (const auto& weak : observers)
            if (auto observer = weak.lock()) observer->photoLibraryDidChange(change);
    });
}

std::set<std::string> PhotoLibrary::limitedIdentifiers() const {
    std::lock_guard lock(mutex_);
    return limited_;
}

// Taken without a check against the entries; an identifier without an asset has no effect until a
// file with that stem appears.
void PhotoLibrary::setLimitedIdentifiers(std::set<std::string> identifiers) {
    std::lock_guard lock(mutex_);
    limited_ = std::move(identifiers);
}

void PhotoLibrary::addLimitedIdentifiers(const std::vector<std::string>& identifiers) {
    std::lock_guard lock(mutex_);
    limited_.insert(identifiers.begin(), identifiers.end());
}

namespace {

// A file too large, unreadable or without a list of assets is rejected whole, with the reason in
// problem. A single bad record is just skipped.
std::optional<std::map<std::string, PhotoLibraryIndexedAsset>> readIndex(const std::string& path, std::string& problem) {
    auto attributes = FileManager::defaultManager().attributesOfItem(path);
    if (!attributes || attributes->size > PhotoLibrary::MaximumIndexBytes) {
        problem = "larger than " + std::to_string(PhotoLibrary::MaximumIndexBytes) + " bytes";
        return std::nullopt;
    }
    auto bytes = readFile(path);
    Error error;
    auto root = bytes ? JSON::parse(*bytes, &error) : std::nullopt;
    const Value* assets = root ? root->find("assets") : nullptr;
    if (!assets || !assets->array()) {
        problem = root ? "no list of assets" : error.localizedDescription();
        return std::nullopt;
    }
    std::map<std::string, PhotoLibraryIndexedAsset> entries;
    for (const Value& record : *assets->array()) {
        auto identifier = record["identifier"].textValue();
        auto file = record["file"].textValue();
        auto type = mediaTypeNamed(record["mediaType"].textValue().value_or(""));
        auto created = record["creationDate"].numberValue();
        // The slash test keeps the name inside the folder, and the identifier must match the stem:
        // "cat.jpg" needs "cat" plus the suffix. A skipped record whose file exists is found by
        // the scan, measured again and given its date from the file, but loses its label.
        if (!identifier || !file || !type || !created || file->find('/') != std::string::npos ||
            *identifier != stemOfFile(*file) + IdentifierSuffix)
            continue;
        PhotoAsset asset = newAsset(*file, *type, Date{*created});
        auto dimension = [&](const char* key) {
            auto value = record[key].wholeNumberValue().value_or(0);
            // Sizes from 1 to 1,000,000 are kept. Anything else, such as -5 or 2,000,000, becomes
            // 0, the same as a size that could not be measured.
            return value > 0 && value <= 1'000'000 ? static_cast<std::uint32_t>(value) : 0U;
        };
        asset.pixelWidth = dimension("pixelWidth");
        asset.pixelHeight = dimension("pixelHeight");
        asset.duration = std::max(0.0, record["duration"].numberValue().value_or(0));
        auto label = record["accessibilityLabel"].textValue();
        if (label) asset.accessibilityLabel = *label;
        // If two records have the same identifier, the later one stays.
        entries[*identifier] = {std::move(asset), label.has_value()};
    }
    return entries;
}

}  // namespace

}  // namespace platform
