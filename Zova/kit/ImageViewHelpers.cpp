/*
 * Puts pictures into image views without decoding GIFs on the main thread. A spotlight's picture
 * is looked up as a stored file first; if there is none, a URL is chosen and fetched, and the
 * completion shows the file from the same path. Stored and downloaded pictures both go through
 * show, which picks the animated or still route. View updates after background work return to the
 * main queue.
 */
#include "Zova/kit/ImageViewHelpers.hpp"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/kit/ImageHelpers.hpp"

namespace zova {

namespace {

void loadOffMain(std::shared_ptr<platform::ImageView> imageView, std::function<std::shared_ptr<platform::Image>()> load) {
    if (!imageView) return;
    // The block holds the view strongly, so it lives until the picture is set. Moving the captures
    // onward, which needs `mutable`, leaves the worker without a reference to the view, so the
    // worker is not the one to release it.
    platform::DispatchQueue::global()->async([imageView = std::move(imageView), load = std::move(load)]() mutable {
        auto image = load();
        platform::DispatchQueue::main()->async(
            [imageView = std::move(imageView), image = std::move(image)] { imageView->setImage(image); });
    });
}

// The fetcher's kinds of a spotlight's picture.
constexpr std::int64_t SpotlightImage = 0;
constexpr std::int64_t SpotlightDarkImage = 1;

// An empty URL counts as missing, so the search goes on to the next candidate.
bool present(const std::optional<std::string>& url) { return url && !url->empty(); }

bool animates(bool asked, std::string_view url) {
    // The suffix test is case-sensitive and looks at the end of the whole URL.
    return asked && !platform::Accessibility::shared().settings().reduceMotion && url.ends_with(".gif");
}

// The file at the path into the view: animated, or as a still picture (nothing while it is missing).
void show(const std::shared_ptr<platform::ImageView>& imageView, const std::string& path, bool animated) {
    if (animated) return ImageViewHelpers::setAnimatedGIFContentsOfFile(imageView, path);
    // The memory cache first: every layout pass fills fresh sizing cells, which would decode the
    // file each time.
    if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(path, NUVSpotlight::ImageCache))
        imageView->setImage(std::make_shared<platform::Image>(*image));
}

}  // namespace

void ImageViewHelpers::setSpotlightImage(const std::shared_ptr<platform::ImageView>& imageView, const NUVSpotlight& spotlight,
                                         bool animated) {
    if (!imageView) return;
    // A spotlight without an ID is looked up and fetched as 0.
    const std::int64_t assetID = spotlight.spotlightID().value_or(0);
    const std::string imageURL = spotlight.imageURL().value_or("");
    const bool video = NUVCommonContent::isVideoFile(imageURL);
    auto style = imageView->traitCollection().userInterfaceStyle;
    // A view with no style of its own yet takes the current one, so the light or dark choice is
    // still made.
    if (style == platform::UserInterfaceStyle::Unspecified) style = platform::TraitCollection::current().userInterfaceStyle;
    const bool dark = style == platform::UserInterfaceStyle::Dark;
    // The kind goes into both the path lookup and the fetch, so the two must use the same value.
    const std::int64_t type = dark ? SpotlightDarkImage : SpotlightImage;

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    auto path = fetcher.imagePathForType(type, assetID);
    if (!path) return;
    if (platform::FileManager::defaultManager().fileExists(*path)) return show(imageView, *path, animates(animated, imageURL));

    using Text = std::optional<std::string>;
    const Text alternate = spotlight.alternateImageURL();
    std::optional<std::string> url;
    // The first usable URL wins. In dark mode, with no dark URL but an alternate dark one, the
    // alternate dark picture is taken before the light ones are considered.
    const auto order = dark ? std::vector<Text>{spotlight.darkImageURL(), spotlight.alternateDarkImageURL(),
                                                spotlight.imageURL(), alternate}
                            : std::vector<Text>{spotlight.imageURL(), alternate};
    for (const auto& candidate : order)
        if (present(candidate)) {
            url = candidate;
            break;
        }
    // A video's spotlight shows its alternate picture, whatever the appearance chose.
    if (video) url = present(alternate) ? alternate : std::nullopt;
    if (!url) return;

    // A download may take long, so it does not keep the view alive; a view gone by then is
    // skipped.
    std::weak_ptr<platform::ImageView> weakView = imageView;
    const bool animate = animates(animated, *url);
    // The completion ignores the image it receives and shows the file at the path instead, so a
    // GIF can still be read as an animation. An absent or different item ID ends it without
    // touching the view.
    fetcher.fetchImageURL(*url, type, assetID,
                          [weakView, assetID, path = *path, animate](const std::optional<std::int64_t>& itemID,
                                                                     const std::shared_ptr<platform::Image>&) {
                              if (!itemID || *itemID != assetID) return;
                              platform::DispatchQueue::main()->async([weakView, path, animate] {
                                  if (auto view = weakView.lock()) show(view, path, animate);
                              });
                          });
}

void ImageViewHelpers::setAnimatedGIFContentsOfFile(const std::shared_ptr<platform::ImageView>& imageView, std::string path) {
    // The path is moved into the loader, which runs after this call has returned.
    loadOffMain(imageView, [path = std::move(path)] { return ImageHelpers::animatedGIFContentsOfFile(path); });
}

void ImageViewHelpers::setAnimatedGIFDataAsset(const std::shared_ptr<platform::ImageView>& imageView, std::string name) {
    loadOffMain(imageView, [name = std::move(name)] { return ImageHelpers::animatedGIFDataAsset(name); });
}

}  // namespace zova
