// The account information's least form keeps the list style it is made with and is titled.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/profile/ui/AccountInformationViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace accountinformationtest {
namespace {

using Style = platform::ListView::Style;

class AccountInformationViewControllerTest : public UITest {};

TEST_F(AccountInformationViewControllerTest, TheListHasTheStyleItWasMadeWithAndTheScreenItsTitle) {
    // With two different styles, a screen that ignored its argument would fail in at least one
    // round.
    for (Style style : {Style::Grouped, Style::InsetGrouped}) {
        SCOPED_TRACE(static_cast<int>(style));
        auto screen = std::make_shared<zova::AccountInformationViewController>(style);
        window->setRootViewController(platform::NavigationController::withRoot(screen));
        // The checks below need the screen shown, so the window has to settle first.
        driver->settle();
        EXPECT_EQ(screen->listView()->style(), style);
        // The expected title comes through the localizer, so the test does not depend on the
        // wording.
        EXPECT_EQ(screen->title(),
                  zova::NUVLocalization::sharedLocalizer().localizedValueForKey(zova::AccountInformationViewController::TitleKey));
        // Also looks for the title on the screen, since the property could be right without being
        // shown.
        EXPECT_TRUE(driver->findByText(screen->title())) << driver->lastFailure();
    }
}

}  // namespace
}  // namespace accountinformationtest
