// The quiz-available banner's layout connects its outlets to pieces of its own, kept clear of the
// bottom safe area.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/ui/NUVCourseQSPAvailableView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace events_qspviewtest {
namespace {

using zova::NUVCourseQSPAvailableView;

class NUVCourseQSPAvailableViewTest : public UITest {
protected:
    // The base fixture comes up first and goes down last. The layout registration is static state,
    // so it is reset after each test and made anew before the next.
    void SetUp() override {
        UITest::SetUp();
        NUVCourseQSPAvailableView::registerLayout();
    }
    void TearDown() override {
        platform::LayoutResource::reset();
        UITest::TearDown();
    }
};

TEST_F(NUVCourseQSPAvailableViewTest, TheLayoutFillsTheTitleAndTheButton) {
    auto banner = NUVCourseQSPAvailableView::load();
    ASSERT_TRUE(banner);
    ASSERT_TRUE(banner->titleLabel());
    ASSERT_TRUE(banner->tapHereButton());
    // The label outlet exists from loading on, while the banner's own title stays unset until
    // someone gives it one.
    EXPECT_FALSE(banner->title());
    auto other = NUVCourseQSPAvailableView::load();
    ASSERT_TRUE(other);
    EXPECT_NE(other->tapHereButton(), banner->tapHereButton()) << "each load makes its own pieces";
}

TEST_F(NUVCourseQSPAvailableViewTest, TheTextsStayAboveTheBottomSafeArea) {
    auto banner = NUVCourseQSPAvailableView::load();
    ASSERT_TRUE(banner);
    banner->titleLabel()->setText("A quiz is available (Store Opening Essentials)");
    banner->tapHereButton()->setTitle("Tap here to open it");
    // Across the bottom of the window, as the root controller places it.
    double bottomInset = window->safeAreaInsets().bottom;
    ASSERT_GT(bottomInset, 0) << "the phone profile has a bottom safe area";
    // The inset is added to the banner's own height, and the frame's top is the window height less
    // this sum, so the banner's lower edge meets the window's and the extra strip lies in the safe
    // area.
    double height = NUVCourseQSPAvailableView::Height + bottomInset;
    banner->setFrame({0, window->bounds().height() - height, window->bounds().width(), height});
    window->addSubview(banner);
    banner->layoutIfNeeded();
    // Both frames are converted to the banner's coordinates, so they compare correctly however
    // deep the pieces are nested.
    auto button = banner->tapHereButton()->convertRect(banner->tapHereButton()->bounds(), banner.get());
    auto title = banner->titleLabel()->convertRect(banner->titleLabel()->bounds(), banner.get());
    EXPECT_EQ(title.minY(), NUVCourseQSPAvailableView::Padding);
    EXPECT_GE(button.minY(), title.maxY());
    // height less bottomInset is Height again, so the button must end one Padding above the safe
    // area. The half point allows for rounding.
    EXPECT_LE(button.maxY(), height - bottomInset - NUVCourseQSPAvailableView::Padding + 0.5);
    EXPECT_EQ(title.minX(), NUVCourseQSPAvailableView::Padding);
}

TEST_F(NUVCourseQSPAvailableViewTest, TheTextsAreCentredOnATabletAndLeadingOnAPhone) {
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        bool centred;
    };
    for (const Case& c : {Case{"phone", platform::DeviceProfile::phone(), false},
                          Case{"tablet", platform::DeviceProfile::tablet(), true}}) {
        SCOPED_TRACE(c.name);
        // The profile is applied before the banner is loaded and laid out, so both happen under
        // the device being tested.
        driver->applyProfile(c.profile);
        auto banner = NUVCourseQSPAvailableView::load();
        ASSERT_TRUE(banner);
        banner->titleLabel()->setText("A poll is available");
        banner->tapHereButton()->setTitle("Tap here");
        // No inset is added this time, since only the horizontal placing is checked.
        banner->setFrame({0, 0, window->bounds().width(), NUVCourseQSPAvailableView::Height});
        window->addSubview(banner);
        banner->layoutIfNeeded();
        // The label and the button are cast to View so that one loop can hold both to the same
        // rule.
        for (const std::shared_ptr<platform::View>& piece :
             {std::static_pointer_cast<platform::View>(banner->titleLabel()),
              std::static_pointer_cast<platform::View>(banner->tapHereButton())}) {
            auto frame = piece->convertRect(piece->bounds(), banner.get());
            // Centring may land on a fraction of a point, hence the tolerance. The leading edge is
            // exactly Padding.
            if (c.centred)
                EXPECT_NEAR(frame.midX(), banner->bounds().midX(), 0.5) << piece->className();
            else
                EXPECT_EQ(frame.minX(), NUVCourseQSPAvailableView::Padding) << piece->className();
        }
        // The window is shared by both passes, so the phone's banner is taken out before the
        // tablet's is added.
        banner->removeFromSuperview();
    }
}

}  // namespace
}  // namespace events_qspviewtest
