/*
 * Draws a small landscape in a light and a dark version and shows what the image helpers make of
 * it. The screen creates its views once, on loading: four tiles of the light picture, plain and
 * with three effects, then the light and the dark picture with a sample text on each. The layout
 * pass places them two to a row in the order they were added, so the order in viewDidLoad decides
 * the grid.
 */
#include "Zova/kit/gallery/KitImageEffectsGallery.hpp"

#include <memory>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/ImageHelpers.hpp"

namespace zova {

namespace {

using platform::Color;

// A landscape-like picture: sky, sun and hills, in the given light.
std::shared_ptr<platform::Image> effectsPicture(bool light) {
    const int width = 300, height = 200;
    // The bitmap is sized in pixels but drawn in points at a scale of 2, so drawing over 300 by
    // 200 fills 600 by 400 pixels.
    auto bitmap = platform::BitmapContext::make(width * 2, height * 2, platform::BitmapContext::Format::PremultipliedBGRA, 2);
    auto& context = bitmap->context();
    context.setFillColor(light ? Color{0.78, 0.88, 0.98} : Color{0.10, 0.12, 0.25});
    context.fillRect({0, 0, double(width), double(height)});
    context.setFillColor(light ? Color{1.0, 0.85, 0.3} : Color{0.9, 0.9, 0.8});
    context.fillEllipse({210, 30, 50, 50});
    context.setFillColor(light ? Color{0.45, 0.75, 0.4} : Color{0.12, 0.3, 0.18});
    context.fillRect({0, 130, double(width), 70});
    context.setFillColor(light ? Color{0.85, 0.3, 0.25} : Color{0.5, 0.15, 0.15});
    // Painted last, so that its lower edge, from y 130 to 140, stands in front of the ground and
    // is not hidden by it.
    context.fillRect({40, 90, 60, 50});
    return bitmap->makeImage();
}

class ImageEffectsGalleryScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        auto light = effectsPicture(true), dark = effectsPicture(false);
        for (const auto& picture : {light, ImageHelpers::grayscale(light), ImageHelpers::noirImage(light),
                                    ImageHelpers::imageApplyingGaussianBlur(light)})
            pictures_.push_back(addPicture(picture));
        for (const auto& picture : {light, dark}) {
            auto view = addPicture(picture);
            auto sample = std::make_shared<platform::Label>();
            sample->setText("Aa");
            sample->setFont(platform::Font::preferredFont(platform::TextStyle::Title1));
            sample->setTextAlignment(platform::TextAlignment::Center);
            // The colour is worked out from the very picture the text lies on, so the two samples
            // can come out different.
            sample->setTextColor(ImageHelpers::contrastingTextColor(picture));
            // As a subview of the picture the sample is placed in the picture's own coordinates,
            // which is why its frame starts at 0, 0 in the layout.
            view->addSubview(sample);
            samples_.push_back(sample);
            pictures_.push_back(view);
        }
    }
    void viewDidLayoutSubviews() override {
        auto bounds = view()->bounds();
        double top = view()->safeAreaInsets().top + 16, gap = 12;
        // Three gaps: one at each side and one between the columns. With bounds 390 wide a tile is
        // 177 by 118, and the fourth one (i = 3) lies at x 201, y top + 130. The height of two
        // thirds matches the 300 by 200 picture, so aspect fill has nothing to cut from it.
        double width = (bounds.size.width - 3 * gap) / 2, height = width * 2 / 3;
        for (std::size_t i = 0; i < pictures_.size(); ++i) {
            double x = gap + double(i % 2) * (width + gap), y = top + double(i / 2) * (height + gap);
            pictures_[i]->setFrame({x, y, width, height});
        }
        for (const auto& sample : samples_) sample->setFrame({0, 0, width, height});
    }

private:
    std::shared_ptr<platform::ImageView> addPicture(const std::shared_ptr<platform::Image>& picture) {
        auto view = std::make_shared<platform::ImageView>(picture);
        view->setContentMode(platform::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        // The local variable view hides the method of the same name, so the screen's view is
        // reached through this.
        this->view()->addSubview(view);
        return view;
    }
    std::vector<std::shared_ptr<platform::ImageView>> pictures_;
    std::vector<std::shared_ptr<platform::Label>> samples_;
};

}  // namespace

void registerKitImageEffectsScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.image-effects", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<ImageEffectsGalleryScreen>());
    });
}

}  // namespace zova
