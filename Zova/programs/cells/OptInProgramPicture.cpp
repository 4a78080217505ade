/*
 * Fills an image view with a level's picture in up to two attempts: from the stored file at once,
 * or from that same file after a fetch by address. The path worked out at the start serves both
 * attempts and is also what the caller's check receives. The image the fetcher hands over is
 * ignored, so both attempts read and name the picture alike.
 */
#include "Zova/programs/cells/OptInProgramPicture.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"

namespace zova {

std::string OptInProgramPicture::path() const {
    return NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, levelID).value_or("");
}

std::shared_ptr<platform::Image> OptInProgramPicture::fromFile(const std::string& path) {
    if (path.empty()) return nullptr;
    // The memory cache first: Discover fills fresh sizing cards on every layout pass.
    auto image = NUVImageAdditions::cachedImageOrContentsOfFile(path, NUVImageAdditions::ContentImageCache);
    if (!image) return nullptr;
    // For "a/b/7.png" the name is "7.png". Without a slash, npos + 1 wraps to 0 and the whole path
    // is the name.
    return image->withName(path.substr(path.find_last_of('/') + 1));
}

void OptInProgramPicture::load(const std::shared_ptr<platform::ImageView>& view,
                               std::function<bool(const std::string& path)> stillWanted) const {
    if (!view) return;
    const std::string file = path();
    if (auto image = fromFile(file)) {
        view->setImage(image);
        return;
    }
    if (!url) return;
    std::weak_ptr<platform::ImageView> weakView = view;
    const std::int64_t asked = levelID;
    NUVNetworkImageFetcher::sharedInstance().fetchImageURL(
        url, kind, levelID,
        [weakView, asked, file, stillWanted = std::move(stillWanted)](const std::optional<std::int64_t>& itemID,
                                                                      const std::shared_ptr<platform::Image>&) {
            // Without a path there is no file to read back, so even the right level's report is
            // dropped.
            if (!itemID || *itemID != asked || file.empty()) return;
            // The view and the caller's check are touched only on the main queue; the weak pointer
            // lets the view go while a fetch is pending.
            platform::DispatchQueue::main()->async([weakView, file, stillWanted] {
                auto shown = weakView.lock();
                if (!shown || !stillWanted(file)) return;
                if (auto image = fromFile(file)) shown->setImage(image);
            });
        });
}

}  // namespace zova
