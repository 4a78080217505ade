/*
 * Collects creations and deletions in call order without touching any file. A creation gets its
 * identifier here, so the caller can keep it before the commit.
 */
#include "Platform/services/PhotoChangeRequest.hpp"

#include <utility>

#include "Platform/foundation/UUID.hpp"
#include "Platform/services/PhotoAsset.hpp"

namespace platform {

std::string PhotoChangeRequest::creationRequestForAssetFromImage(std::shared_ptr<const Image> image) {
    creations_.push_back({UUID().uuidString() + PhotoAsset::IdentifierSuffix, std::move(image), {}});
    return creations_.back().identifier;
}

std::string PhotoChangeRequest::creationRequestForAssetFromVideo(const std::string& videoPath) {
    creations_.push_back({UUID().uuidString() + PhotoAsset::IdentifierSuffix, nullptr, videoPath});
    return creations_.back().identifier;
}

void PhotoChangeRequest::deleteAssets(const std::vector<std::string>& localIdentifiers) {
    // Repeated calls add up; duplicates and unknown identifiers are stored as given, unchecked.
    deletions_.insert(deletions_.end(), localIdentifiers.begin(), localIdentifiers.end());
}

}  // namespace platform
