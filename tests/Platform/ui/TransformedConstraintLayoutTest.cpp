// A view placed by constraints while it is turned or scaled: the constraints describe it
// untransformed, so its bounds take the solved size and its centre the solved place, and the
// transform acts around that centre (a bar turned upright in a column keeps its length).

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "Platform/ui/geometry/AffineTransform.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "UITestFixture.hpp"

namespace ui_transformedconstraintlayouttest {

using namespace platform;

using TransformedConstraintLayoutTest = UITest;

TEST_F(TransformedConstraintLayoutTest, ATransformedViewTakesItsSolvedSizeAsBoundsAndItsCentreAsPlace) {
    struct Case {
        const char* name;
        AffineTransform transform;
        Rect frame;  // the bounding box around the centre, in the column
    } cases[] = {
        {"turned a quarter", AffineTransform::makeRotation(-std::numbers::pi / 2), {0, 0, 10, 60}},
        {"scaled", AffineTransform::makeScale(0.5, 0.5), {-10, 27.5, 30, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto column = std::make_shared<View>();
        column->setFrame({100, 100, 10, 60});
        window->addSubview(column);
        auto bar = std::make_shared<View>();
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        column->addSubview(bar);
        // Turned before its first layout, as a view waking from a layout file is.
        bar->setTransform(c.transform);
        auto length = bar->widthAnchor().constraintEqualTo(column->heightAnchor());
        LayoutConstraint::activate({bar->centerXAnchor().constraintEqualTo(column->centerXAnchor()),
                                    bar->centerYAnchor().constraintEqualTo(column->centerYAnchor()), length,
                                    bar->heightAnchor().constraintEqualTo(column->widthAnchor())});
        window->layoutIfNeeded();
        EXPECT_EQ(bar->bounds().size, (Size{60, 10}));
        EXPECT_EQ(bar->center(), (Point{5, 30}));
        const Rect frame = bar->frame();
        EXPECT_NEAR(frame.minX(), c.frame.minX(), 1e-9);
        EXPECT_NEAR(frame.minY(), c.frame.minY(), 1e-9);
        EXPECT_NEAR(frame.width(), c.frame.width(), 1e-9);
        EXPECT_NEAR(frame.height(), c.frame.height(), 1e-9);

        // A later change of the solved size reaches the bounds again.
        column->setFrame({100, 100, 10, 80});
        window->layoutIfNeeded();
        EXPECT_EQ(bar->bounds().size, (Size{80, 10}));
        EXPECT_EQ(bar->center(), (Point{5, 40}));
        column->removeFromSuperview();
    }
}

}  // namespace ui_transformedconstraintlayouttest
