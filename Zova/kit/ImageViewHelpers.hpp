#pragma once
// Image-view loaders that decode an animated GIF off the main thread and set the result (none
// clears the image) on the main queue; the view is kept until then.

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class ImageView;
}

namespace zova {

struct ImageViewHelpers {
    static void setAnimatedGIFContentsOfFile(const std::shared_ptr<platform::ImageView>& imageView, std::string path);
    static void setAnimatedGIFDataAsset(const std::shared_ptr<platform::ImageView>& imageView, std::string name);
};

}  // namespace zova
