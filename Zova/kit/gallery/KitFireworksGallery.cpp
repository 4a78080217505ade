/*
 * Shows a like button on a dark frame with a burst of sparks under way. The order of steps
 * matters: the screen is laid out, the shared random source is seeded, the fireworks are added,
 * the source is handed back to the system, and the shared clock is moved on by 0.15 s. Both the
 * random source and the clock are shared state, so other code that uses them is affected too.
 */
#include "Zova/kit/gallery/KitFireworksGallery.hpp"

#include <memory>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/Random.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/fireworks/ClassicFireworkController.hpp"

namespace zova {

namespace {

constexpr std::uint64_t FireworksGallerySeed = 55;
constexpr double FireworksGalleryMoment = 0.15;

// A stand-in for a full-screen video: a dark frame with the like button on the right.
class FireworksGalleryScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::Color{0.08, 0.09, 0.12});
        likeImage_ = std::make_shared<platform::ImageView>(
            platform::systemImageNamed("hand.thumbsup.fill", platform::SymbolConfiguration::withPointSize(30)));
        likeImage_->setContentMode(platform::ContentMode::Center);
        likeImage_->setTintColor(platform::Color::white());
        view()->addSubview(likeImage_);
    }
    void viewDidLayoutSubviews() override {
        auto bounds = view()->bounds();
        // On a frame 390 wide and 800 high the button sits at x 310, y 480, with 36 free on its
        // right.
        likeImage_->setFrame({bounds.size.width - 80, bounds.size.height * 0.6, 44, 44});
    }
    const std::shared_ptr<platform::ImageView>& likeImage() const { return likeImage_; }

private:
    std::shared_ptr<platform::ImageView> likeImage_;
};

}  // namespace

void registerKitFireworksScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.fireworks", [](platform::Window& window) {
        auto screen = std::make_shared<FireworksGalleryScreen>();
        window.setRootViewController(screen);
        // The like image gets its frame only in layout, and it is handed to the burst just below,
        // so the layout cannot wait for the next pass.
        window.layoutIfNeeded();
        auto& random = platform::Random::shared();
        random.seed(FireworksGallerySeed);
        ClassicFireworkController().addFireworks(4, 8, screen->likeImage(), true, {4, 4}, 45, 10, 0.3);
        // Comes after the burst has drawn its numbers; any later, and other users of the shared
        // source would draw from the fixed seed as well.
        random.useSystemSource();
        platform::Clock::shared().advance(FireworksGalleryMoment);
    });
}

}  // namespace zova
