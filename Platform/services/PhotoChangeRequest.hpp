#pragma once
// What a performChanges block asks for: assets to create from a picture (stored as JPEG) or from
// a video file (copied in), and assets to delete. Nothing happens until the block returns and the
// library commits the whole change, or none of it. Used only inside the block.

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Image;

class PhotoChangeRequest {
public:
    struct Creation {
        std::string identifier;
        std::shared_ptr<const Image> image;
        std::string videoPath;
    };

    // The identifier the asset will have once committed.
    std::string creationRequestForAssetFromImage(std::shared_ptr<const Image> image);
    std::string creationRequestForAssetFromVideo(const std::string& videoPath);
    void deleteAssets(const std::vector<std::string>& localIdentifiers);

    const std::vector<Creation>& creations() const { return creations_; }
    const std::vector<std::string>& deletions() const { return deletions_; }

private:
    std::vector<Creation> creations_;
    std::vector<std::string> deletions_;
};

}  // namespace platform
