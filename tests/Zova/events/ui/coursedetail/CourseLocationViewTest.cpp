// The location row of the older course detail on both devices, and the row cell's kind.
#include <gtest/gtest.h>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseLocationView.hpp"
#include "Zova/events/ui/coursedetail/NUVTrainingCourseCell.hpp"
#include "tests/Zova/events/ui/coursedetail/CourseDetailTestSupport.hpp"

namespace coursedetailtest {
namespace {

using zova::NUVCourseLocationView;

// Checks the row twice per device: first as the screen sets it up, where phone and tablet differ,
// then as the check-in button, where they must look the same.
TEST_F(OlderCourseDetailTest, TheLocationRowIsTintedOnATabletAndBecomesTheCheckInButtonOnBothDevices) {
    storeEvents({eventWith(7101, "Classroom", "registered", Array{sessionWith(7111, courseWith(7121, {}, {}))})});
    const struct {
        const char* name;
        platform::DeviceProfile profile;
        bool tablet;
    } devices[] = {{"phone", platform::DeviceProfile::phone(), false}, {"tablet", platform::DeviceProfile::tablet(), true}};
    for (const auto& device : devices) {
        SCOPED_TRACE(device.name);
        // Applied before the screen is opened, so that its views are built and configured under
        // this device's profile.
        driver->applyProfile(device.profile);
        auto screen = open(7101, 7111, false);
        ASSERT_TRUE(screen);
        auto row = screen->locationView();
        // The pieces are dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(row && row->courseLocationTitleLabel() && row->chevron() && row->heightConstraint());
        EXPECT_EQ(row->chevron()->isHidden(), device.tablet);
        // Comparing the result with the tablet flag checks both directions: the title is tinted on
        // the tablet and must not be on the phone.
        EXPECT_EQ(row->courseLocationTitleLabel()->textColor() == zova::NUVColorAdditions::globalTintColor(), device.tablet);
        if (device.tablet) { EXPECT_EQ(row->backgroundColor(), platform::Color::clear()); }
        EXPECT_EQ(row->courseLocationTitleLabel()->text(), std::optional<std::string>("Room 1"));

        // From here on no expectation depends on the device: the phone's visible chevron must
        // become hidden, and the tablet's clear background must turn into the tint colour.
        row->configureForOnlineCheckIn();
        auto title = row->courseLocationTitleLabel();
        EXPECT_EQ(title->text(), std::optional<std::string>(text(NUVCourseLocationView::CheckInTitleKey)));
        EXPECT_EQ(title->textColor(), platform::Color::white());
        EXPECT_EQ(title->textAlignment(), platform::TextAlignment::Center);
        EXPECT_TRUE(title->adjustsFontSizeToFitWidth());
        EXPECT_DOUBLE_EQ(title->font().pointSize(), 18);
        EXPECT_EQ(row->backgroundColor(), zova::NUVColorAdditions::globalTintColor());
        EXPECT_TRUE(row->chevron()->isHidden());
        EXPECT_DOUBLE_EQ(row->layer()->cornerRadius(), 5);
        EXPECT_DOUBLE_EQ(row->heightConstraint()->constant(), 36);
        // Removes the screen so the other device gets a newly built one, not this row already
        // turned into a button.
        navigation->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(OlderCourseDetailTest, ANewRowHasNoKindUntilTheScreenConfiguresIt) {
    // The layout is registered first because the cell is loaded from it without any screen having
    // been opened.
    zova::NUVTrainingCourseCell::registerLayout();
    auto cell = zova::NUVTrainingCourseCell::loadFromLayout();
    ASSERT_TRUE(cell && cell->titleLabel() && cell->count());
    // The kind is empty and not some first value, so an unconfigured cell cannot pass for a real
    // row; the count stays hidden along with it.
    EXPECT_FALSE(cell->courseMaterialType);
    EXPECT_TRUE(cell->count()->isHidden());
}

}  // namespace
}  // namespace coursedetailtest
