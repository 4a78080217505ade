#include "Platform/services/PhotoLibrary.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/FileManager.hpp"

namespace platform {

namespace {

constexpr const char* IdentifierSuffix = "/L0/001";

std::string defaultPhotoFolder() {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/Pictures/ZovaPhotos";
}

// A file stem without path separators, or nothing.
std::optional<std::string> stemOfIdentifier(const std::string& identifier) {
    std::string suffix = IdentifierSuffix;
    if (identifier.size() <= suffix.size() || identifier.compare(identifier.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    std::string stem = identifier.substr(0, identifier.size() - suffix.size());
    if (stem.find('/') != std::string::npos || stem == "." || stem == ".." || stem.empty()) return std::nullopt;
    return stem;
}

std::string stemOfFile(const std::string& name) {
    auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool canRead() {
    auto status = PhotoLibraryAuthorization::authorizationStatus(PhotoLibraryAuthorization::AccessLevel::ReadWrite);
    return status == PhotoLibraryAuthorization::Status::Authorized ||
           status == PhotoLibraryAuthorization::Status::Limited;
}

bool canAdd() {
    using Auth = PhotoLibraryAuthorization;
    auto granted = [](Auth::Status status) {
        return status == Auth::Status::Authorized || status == Auth::Status::Limited;
    };
    return granted(Auth::authorizationStatus(Auth::AccessLevel::AddOnly)) ||
           granted(Auth::authorizationStatus(Auth::AccessLevel::ReadWrite));
}

}  // namespace

PhotoLibrary& PhotoLibrary::sharedPhotoLibrary() {
    static PhotoLibrary* library = new PhotoLibrary();  // lives for the process
    return *library;
}

PhotoLibrary::PhotoLibrary() : folder_(defaultPhotoFolder()), queue_(DispatchQueue::serial(QueueLabel)) {}

void PhotoLibrary::setFolder(std::string folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
}

std::string PhotoLibrary::folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

PhotoLibraryAuthorization::Status PhotoLibrary::authorizationStatus() {
    return PhotoLibraryAuthorization::authorizationStatus(PhotoLibraryAuthorization::AccessLevel::ReadWrite);
}

void PhotoLibrary::requestAuthorization(std::function<void(PhotoLibraryAuthorization::Status status)> completion) {
    PhotoLibraryAuthorization::requestAuthorization(PhotoLibraryAuthorization::AccessLevel::ReadWrite,
                                                    std::move(completion));
}

std::optional<std::string> PhotoLibrary::pathForIdentifier(const std::string& localIdentifier) const {
    auto stem = stemOfIdentifier(localIdentifier);
    if (!stem) return std::nullopt;
    std::string directory = folder();
    auto entries = FileManager::defaultManager().contentsOfDirectory(directory);
    if (!entries) return std::nullopt;
    for (const std::string& entry : *entries)
        if (stemOfFile(entry) == *stem) return directory + "/" + entry;
    return std::nullopt;
}

std::vector<PhotoAsset> PhotoLibrary::fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers) const {
    std::vector<PhotoAsset> found;
    if (!canRead()) return found;
    for (const std::string& identifier : identifiers)
        if (pathForIdentifier(identifier)) found.push_back({identifier});
    return found;
}

std::vector<PhotoAsset> PhotoLibrary::fetchAllAssets() const {
    std::vector<PhotoAsset> found;
    if (!canRead()) return found;
    auto entries = FileManager::defaultManager().contentsOfDirectory(folder()).value_or(std::vector<std::string>{});
    std::sort(entries.begin(), entries.end());
    for (const std::string& entry : entries)
        if (entry.front() != '.') found.push_back({stemOfFile(entry) + IdentifierSuffix});
    return found;
}

void PhotoLibrary::requestImageDataForAsset(const PhotoAsset& asset, ImageDataHandler handler) const {
    queue_->async([this, asset, handler = std::move(handler)] {
        if (!handler) return;
        if (!canRead()) return handler(std::nullopt, Dictionary{{ErrorKey, "not authorized"}});
        auto path = pathForIdentifier(asset.localIdentifier);
        std::optional<Data> data = path ? readFile(*path) : std::nullopt;
        if (!data) return handler(std::nullopt, Dictionary{{ErrorKey, "no such photo"}});
        handler(data, Dictionary{});
    });
}

std::optional<std::string> PhotoLibrary::addImageData(const Data& data, const std::string& extension) {
    if (!canAdd() || extension.empty() || extension.find('/') != std::string::npos) return std::nullopt;
    std::string directory = folder();
    if (!FileManager::defaultManager().createDirectory(directory, true)) return std::nullopt;
    std::string stem = UUID().uuidString();
    if (!writeFileAtomically(directory + "/" + stem + "." + extension, data, 0600)) return std::nullopt;
    return stem + IdentifierSuffix;
}

bool PhotoLibrary::removeAsset(const std::string& localIdentifier) {
    auto path = pathForIdentifier(localIdentifier);
    return path && FileManager::defaultManager().removeItem(*path);
}

}  // namespace platform
