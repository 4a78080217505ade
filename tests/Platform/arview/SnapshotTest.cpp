/*
 * Takes snapshots of AR views and compares single pixels with the colours the scene should give
 * there. A test starts a scripted world, hangs boxes on an anchor, calls take to wait for the
 * image, and reads pixels with at, at points that the view itself projected. Tight colour
 * distances show that a box is visible, and wide ones that it is not.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/images/Image.hpp"
#include "tests/Platform/arview/ARViewTestSupport.hpp"
#include "tests/support/ImagePixels.hpp"

namespace arviewtest {
namespace {

using platform::Image;
using platform::Point;
using zovatest::distance;
using zovatest::pixelOf;
using zovatest::RGB;

class ARSnapshotTest : public ARViewTest {
protected:
    // The completion writes to these locals by reference, which works because the queue is run to
    // idle before they go out of scope. The result is null when the view gave no image.
    std::shared_ptr<Image> take() {
        std::shared_ptr<Image> taken;
        int calls = 0;
        view->snapshot(false, [&](std::shared_ptr<Image> image) {
            EXPECT_TRUE(platform::isMainThread());
            taken = std::move(image);
            ++calls;
        });
        EXPECT_EQ(calls, 0) << "the completion comes on a later turn";
        driver->runUntilIdle();
        EXPECT_EQ(calls, 1);
        return taken;
    }
    // Converts view points to pixels by the ratio of the widths: at a ratio of 2, point 10 is
    // pixel 20. The same ratio serves both axes.
    RGB at(const Image& image, Point point) const {
        const double scale = image.width() / view->bounds().width();
        return pixelOf(image, int(point.x * scale), int(point.y * scale));
    }
};

TEST_F(ARSnapshotTest, APlacedBoxShowsItsColourAtItsPointAndADisabledOneDoesNotShow) {
    // A 1 m floor under the camera: the middle of the view shows it, the edges the backdrop.
    start(floorBelow(1));
    auto red = box({0.2f, 0.2f, 0.2f}, {0.9f, 0.1f, 0.1f, 1});
    // The box is 0.2 m high about its origin, so y = 0.1 stands it on the floor with its top at
    // 0.2, the height projected below.
    red->setPosition({0.2f, 0.1f, 0.2f});
    auto blue = box({0.2f, 0.2f, 0.2f}, {0.1f, 0.2f, 0.9f, 1}, "FocusEntity");
    blue->setPosition({-0.2f, 0.1f, -0.2f});
    blue->setEnabled(false);
    auto anchor = std::make_shared<AnchorEntity>();
    anchor->addChild(red);
    anchor->addChild(blue);
    view->scene().addAnchor(anchor);

    auto image = take();
    ASSERT_TRUE(image);
    EXPECT_EQ(double(image->width()), view->bounds().width() * window->traitCollection().displayScale);
    const Point redPoint = *view->project({0.2f, 0.2f, 0.2f});
    const Point bluePoint = *view->project({-0.2f, 0.2f, -0.2f});
    // The material's channels times 255: 0.9 gives 229.5, taken as 230, 0.1 gives 26 and 0.2 gives
    // 51. The visible face is expected without shading.
    const RGB redColour{230, 26, 26}, blueColour{26, 51, 230};
    EXPECT_LE(distance(at(*image, redPoint), redColour), 3);
    EXPECT_GT(distance(at(*image, bluePoint), blueColour), 100);
    // The disabled box's place shows the floor as beside it, where nothing stands.
    const Point besideBlue = *view->project({-0.2f, 0, 0.2f});
    EXPECT_LE(distance(at(*image, bluePoint), at(*image, {bluePoint.x, besideBlue.y})), 12);

    // The plane is drawn: inside it the backdrop is lighter than beside it on the same row.
    const Point inside = *view->project({0, 0, 0.35f}), outside{5, inside.y};
    // The first point is 0.35 m from the middle of a floor that reaches 0.5 m, the second close to
    // the view's left edge.
    const RGB in = at(*image, inside), out = at(*image, outside);
    EXPECT_GT(in.r + in.g + in.b, out.r + out.g + out.b + 30);

    blue->setEnabled(true);
    image = take();
    EXPECT_LE(distance(at(*image, bluePoint), blueColour), 3);
    // Disabling the anchor hides both.
    anchor->setEnabled(false);
    image = take();
    EXPECT_GT(distance(at(*image, redPoint), redColour), 100);
    EXPECT_GT(distance(at(*image, bluePoint), blueColour), 100);
}

TEST_F(ARSnapshotTest, TheNearerBoxCoversTheFartherAndPartsBehindTheCameraAreCut) {
    start(floorBelow());
    auto far = box({0.4f, 0.1f, 0.4f}, {0.1f, 0.8f, 0.1f, 1});
    far->setPosition({0, 0.05f, 0});
    auto near = box({0.1f, 0.1f, 0.1f}, {0.9f, 0.9f, 0.1f, 1});
    near->setPosition({0, 0.8f, 0});
    // A tall post through the camera's height: only its part below the camera shows.
    auto post = box({0.1f, 4, 0.1f}, {0.6f, 0.1f, 0.7f, 1});
    // 4 m about a middle at 1.5 m: the post reaches from -0.5 to 3.5 m.
    post->setPosition({0.3f, 1.5f, 0});
    auto anchor = std::make_shared<AnchorEntity>();
    // The nearer box is added first, so painting in the order of adding would put the farther one
    // over it.
    anchor->addChild(near);
    anchor->addChild(far);
    anchor->addChild(post);
    view->scene().addAnchor(anchor);

    auto image = take();
    ASSERT_TRUE(image);
    EXPECT_LE(distance(at(*image, centre()), {230, 230, 26}), 3);
    EXPECT_LE(distance(at(*image, *view->project({0.15f, 0.1f, 0.15f})), {26, 204, 26}), 3);
    EXPECT_LE(distance(at(*image, *view->project({0.3f, 0.5f, 0.05f})), {153, 26, 179}), 3);
}

TEST_F(ARSnapshotTest, AnEmptyViewGivesNoImage) {
    start(floorBelow());
    // With no height there are no pixels to draw, yet the completion must still run.
    view->setFrame({20, 100, 300, 0});
    // Starts as true, so that only a completion with a null image can turn it false.
    bool gotImage = true;
    int calls = 0;
    view->snapshot(true, [&](std::shared_ptr<Image> image) {
        gotImage = image != nullptr;
        ++calls;
    });
    driver->runUntilIdle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(gotImage);
}

}  // namespace
}  // namespace arviewtest
