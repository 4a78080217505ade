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

class NUVSpotlight;

struct ImageViewHelpers {
    static void setAnimatedGIFContentsOfFile(const std::shared_ptr<platform::ImageView>& imageView, std::string path);
    static void setAnimatedGIFDataAsset(const std::shared_ptr<platform::ImageView>& imageView, std::string name);
    // The spotlight's picture for the view's appearance (light or dark): the stored file at once,
    // else the first URL of the appearance's order downloaded through the shared image fetcher and
    // shown when it completes for this spotlight (a reused view's late answer changes nothing). A
    // video's picture is its alternate image. GIFs animate when asked and motion is not reduced.
    // Main thread.
    static void setSpotlightImage(const std::shared_ptr<platform::ImageView>& imageView, const NUVSpotlight& spotlight,
                                  bool animated);
};

}  // namespace zova
