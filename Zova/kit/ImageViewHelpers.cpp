#include "Zova/kit/ImageViewHelpers.hpp"

#include <functional>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/kit/ImageHelpers.hpp"

namespace zova {

namespace {

void loadOffMain(std::shared_ptr<platform::ImageView> imageView, std::function<std::shared_ptr<platform::Image>()> load) {
    if (!imageView) return;
    platform::DispatchQueue::global()->async([imageView = std::move(imageView), load = std::move(load)]() mutable {
        auto image = load();
        platform::DispatchQueue::main()->async(
            [imageView = std::move(imageView), image = std::move(image)] { imageView->setImage(image); });
    });
}

}  // namespace

void ImageViewHelpers::setAnimatedGIFContentsOfFile(const std::shared_ptr<platform::ImageView>& imageView, std::string path) {
    loadOffMain(imageView, [path = std::move(path)] { return ImageHelpers::animatedGIFContentsOfFile(path); });
}

void ImageViewHelpers::setAnimatedGIFDataAsset(const std::shared_ptr<platform::ImageView>& imageView, std::string name) {
    loadOffMain(imageView, [name = std::move(name)] { return ImageHelpers::animatedGIFDataAsset(name); });
}

}  // namespace zova
