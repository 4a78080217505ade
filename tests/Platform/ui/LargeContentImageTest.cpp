/*
 * Checks that the large content picture and the large content image name are stored independently,
 * and that a view, a button and a layer can each carry a picture. One rendered circle is shared by
 * all three objects.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UITestFixture.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"

namespace largecontentimagetest {
namespace {

class LargeContentImageTest : public UITest {};

// A rendered picture stands beside the name: any object keeps it, a button's own reads go through
// the same fact, and clearing one leaves the other.
TEST_F(LargeContentImageTest, AnyObjectKeepsARenderedPictureBesideTheName) {
    // At scale 1 the picture is 36 pixels and 36 points a side, the size read back from the layer
    // at the end.
    platform::ImageRenderer renderer({36, 36}, 1);
    auto picture = renderer.image([](platform::GraphicsContext& g) {
        g.setFillColor(platform::Color::red());
        g.fillEllipse({0, 0, 36, 36});
    });
    ASSERT_TRUE(picture);

    auto view = std::make_shared<platform::View>(platform::Rect{0, 0, 23, 23});
    EXPECT_FALSE(view->largeContentImage());
    EXPECT_FALSE(view->showsLargeContentViewer());
    view->setLargeContentImageName("star");
    view->setLargeContentImage(picture);
    view->setShowsLargeContentViewer(true);
    // Compares pointers: the view returns the very picture it was given, not an equal copy.
    EXPECT_EQ(view->largeContentImage(), picture);
    EXPECT_EQ(view->largeContentImageName(), "star");
    view->setLargeContentImage(nullptr);
    EXPECT_FALSE(view->largeContentImage());
    EXPECT_EQ(view->largeContentImageName(), "star");

    auto button = std::make_shared<platform::Button>(platform::Button::Type::System);
    button->setLargeContentImage(picture);
    button->setShowsLargeContentViewer(true);
    // Reading through the base class shows that the button keeps no separate picture that only its
    // own type would see.
    platform::Object& asObject = *button;
    EXPECT_EQ(asObject.largeContentImage(), picture);
    EXPECT_TRUE(button->showsLargeContentViewer());

    auto layer = std::make_shared<platform::Layer>();
    layer->setLargeContentImage(picture);
    EXPECT_EQ(layer->largeContentImage()->size(), (platform::Size{36, 36}));
}

}  // namespace
}  // namespace largecontentimagetest
