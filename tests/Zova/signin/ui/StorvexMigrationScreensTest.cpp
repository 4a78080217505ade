/*
 * Drives the update, update-required and delete screens in a test window and checks what the user
 * sees and what leaves the app. The fixture sets up the surroundings: a list of URL schemes
 * answers which editions are installed, a hook records openings, a catalogue sells one product and
 * a call list collects analytics. A case builds a screen, through the factory or directly, makes
 * it the window's root or presents it over one, lets the driver settle, then finds views by label,
 * text, class or image name. The surroundings are shared static state, so the fixture puts them
 * back after a test, and a case that goes through several situations resets what it reuses in
 * between.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/services/MarketingAnalytics.hpp"
#include "Platform/storefront/StoreCatalogue.hpp"
#include "Platform/storefront/StoreProductViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/declarative/HostingController.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/signin/ui/PortraitHostingController.hpp"
#include "Zova/signin/ui/StorvexDeleteZOVAView.hpp"
#include "Zova/signin/ui/StorvexForceUpdateView.hpp"
#include "Zova/signin/ui/StorvexMigrationLayout.hpp"
#include "Zova/signin/ui/StorvexMigrationViewFactory.hpp"
#include "Zova/signin/ui/UpdateRequiredView.hpp"
#include "Zova/signin/ui/gallery/StorvexEditionBundle.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace storvexmigrationtest {
namespace {

namespace dc = platform::declarative;
using platform::ExternalURLOpener;
using platform::StoreCatalogue;
using zova::StorvexDeleteZOVAView;
using zova::StorvexEditionBundle;
using zova::StorvexForceUpdateView;
using zova::StorvexMigrationViewFactory;
using zova::UpdateRequiredView;

constexpr const char* StorePage = "https://store.example/zova";
// SetUp puts this same product in the catalogue, so a sheet asked for it can load; cases compare
// the sheet's item identifier with it.
constexpr std::int32_t Product = 7;
// Passes both edition tests, the factory's and the delete screen's; the first test below has
// identifiers for which the two disagree.
constexpr const char* EnterpriseIdentifier = "com.qum.trelby.zova.app";
constexpr const char* StoreIdentifier = "com.zova.app";

// Fetches the string by the key the screens use, so a case finds a button or title without
// depending on its wording.
std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The screens under the app's own opener: the installed editions are the schemes a case sets,
// opening one records it, and the store sells product 7.
class StorvexMigrationTest : public UITest {
protected:
    // The two hooks work as a pair: the first answers whether an address can be opened, the second
    // receives the opening. Without the first the installed schemes would not reach the probes,
    // and without the second nothing would be recorded.
    void SetUp() override {
        UITest::SetUp();
        platform::Application::externalCanOpenHook().install(ExternalURLOpener::canOpen);
        platform::Application::externalOpenerHook().install(ExternalURLOpener::open);
        // An empty list says that no edition is installed. That differs from the nullopt passed in
        // TearDown, which sets no list at all.
        installEditions({});
        ExternalURLOpener::resetInstalledAppOpens();
        StoreCatalogue::setProducts({{Product, "Zova", StoreCatalogue::Answer::Loads}});
        platform::MarketingAnalytics::clearCalls();
        // No learner counts as no consent, so a screen shown by the other cases reports no state.
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    }
    // The screen leaves the window first, and the settle lets its removal finish while the hooks,
    // catalogue and session it may still use are in place. The base class goes last because the
    // window and driver come from it.
    void TearDown() override {
        window->setRootViewController(nullptr);
        driver->settle();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        platform::MarketingAnalytics::clearCalls();
        StoreCatalogue::reset();
        ExternalURLOpener::setInstalledURLSchemes(std::nullopt);
        ExternalURLOpener::resetInstalledAppOpens();
        platform::Application::externalCanOpenHook().reset();
        platform::Application::externalOpenerHook().reset();
        UITest::TearDown();
    }

    // Replaces the whole list and adds nothing to it: after both schemes, passing
    // {"zovaenterprise"} takes the store edition away.
    static void installEditions(std::vector<std::string> schemes) { ExternalURLOpener::setInstalledURLSchemes(std::move(schemes)); }

    // A device never changes kind under a screen: the last one goes first.
    void useDevice(bool tablet) {
        window->setRootViewController(nullptr);
        driver->settle();
        // Runs with an empty window, so a caller has to show its screen after this call, and that
        // screen then meets the new device from the start.
        driver->applyProfile(tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
    }
    // Settling here means that lookups made right after the call see a finished tree, and that
    // work started by appearing is done.
    void show(const std::shared_ptr<platform::ViewController>& screen) {
        window->setRootViewController(screen);
        driver->settle();
    }
    // Presented over a plain root, as the root controller presents the migration screens.
    std::shared_ptr<platform::ViewController> presentOverRoot(const std::shared_ptr<platform::ViewController>& screen) {
        // The root is returned so that a case can ask it what is presented, and can dismiss and
        // present again.
        auto root = std::make_shared<platform::ViewController>();
        // The root has to be in the window before it presents something.
        show(root);
        screen->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
        root->present(screen, false);
        driver->settle();
        return root;
    }
    // False both when no view has the label and when the driver cannot tap it. After a successful
    // tap it settles, so a sheet or a closing caused by the tap is complete when the caller looks.
    bool tap(const std::string& label) {
        auto button = driver->findByLabel(label);
        if (!button || !driver->tap(button)) return false;
        driver->settle();
        return true;
    }
    // Goes through the whole view tree from the window, parents before children. A match does not
    // stop the walk, so with two image views of the same name the later one is returned; with
    // none, null.
    std::shared_ptr<platform::ImageView> imageNamed(const std::string& name) const {
        std::shared_ptr<platform::ImageView> found;
        // A std::function because the lambda calls itself; it captures its own variable by
        // reference, which is fine while the walk stays inside this method.
        std::function<void(const std::shared_ptr<platform::View>&)> walk = [&](const std::shared_ptr<platform::View>& view) {
            // The order of the conditions matters: an image view that holds no image yet is passed
            // over before its name is read.
            if (auto image = std::dynamic_pointer_cast<platform::ImageView>(view); image && image->image() && image->image()->name() == name)
                found = image;
            for (const auto& child : view->subviews()) walk(child);
        };
        walk(window);
        return found;
    }
    // The driver returns a plain view; the cast gives access to contentSize and yields null when
    // nothing of that class is found.
    std::shared_ptr<platform::ScrollView> scrollView() { return std::dynamic_pointer_cast<platform::ScrollView>(driver->findByClass("ScrollView")); }
    // Brings frames into one common space, so views with different parents can be measured against
    // each other, as the steps column test does with two origins.
    platform::Rect inWindow(const std::shared_ptr<platform::View>& view) const { return view->convertRect(view->bounds(), nullptr); }
    // Streamed into the assertions, so that a failure prints the tree the lookup went through.
    std::string described() const { return platform::describe(*window); }

    // Keeps the order of the calls and drops the other kinds, so a case can compare the whole list
    // and notice a report too many as well as one too few.
    static std::vector<std::string> reportedStates() {
        std::vector<std::string> states;
        for (const auto& call : platform::MarketingAnalytics::calls())
            if (call.kind == platform::MarketingAnalytics::Kind::State) states.push_back(call.name);
        return states;
    }
};

TEST_F(StorvexMigrationTest, TheBundleIdentifierDecidesTheEditionOfBothScreens) {
    struct Case {
        std::optional<std::string> identifier;
        bool enterpriseEdition;  // the factory's test: the two steps
        bool openNewApp;         // the delete screen's shorter test: its button opens the store edition
    };
    // The last two rows separate the tests. "com.qum.trelby.other" passes the delete screen's test
    // but not the factory's, and "com.qum.trelby.zova.storvex" passes neither, so the prefix they
    // share is not enough for either one.
    const Case cases[] = {
        {std::nullopt, false, false},
        {StoreIdentifier, false, false},
        {EnterpriseIdentifier, true, true},
        {"com.qum.trelby.zova.storvex", false, false},
        {"com.qum.trelby.other", false, true},
    };
    // Both have to answer, or the factory would return null for the delete screen shown further
    // down.
    installEditions({"zovapublic", "zovaenterprise"});
    for (const auto& test : cases) {
        SCOPED_TRACE(test.identifier.value_or("no identifier"));
        // Puts the row's identifier in place of the real one. It has to exist before the screens
        // are built and stay alive through the checks of this pass.
        StorvexEditionBundle edition(test.identifier);
        // If the replacement had not taken hold, the rows would be testing the identifier of the
        // test program itself.
        ASSERT_TRUE(edition.isActive());
        EXPECT_EQ(StorvexMigrationViewFactory::isEnterpriseZOVABuild(), test.enterpriseEdition);
        EXPECT_EQ(StorvexDeleteZOVAView::isEnterpriseBuild(), test.openNewApp);

        show(StorvexMigrationViewFactory::createStorvexAppUpdateViewControllerWithStorvexURL(StorePage, Product));
        // "1." is the number of the first step, so finding it tells the two-step screen from the
        // plain one, which is recognised by its title. The two checks are exact opposites: one
        // screen or the other, not both.
        EXPECT_EQ(driver->findByText("1.") != nullptr, test.enterpriseEdition) << described();
        EXPECT_EQ(driver->findByText(text(UpdateRequiredView::TitleKey)) != nullptr, !test.enterpriseEdition) << described();
        // The two variants share this button key, so the check holds for all rows.
        EXPECT_TRUE(driver->findByLabel(text(StorvexForceUpdateView::ButtonKey)));

        show(StorvexMigrationViewFactory::createDeleteEnterpriseZOVAAppViewControllerWithStorvexURL(StorePage, Product));
        // Here too one button excludes the other: opening the new app, or closing the screen.
        EXPECT_EQ(driver->findByLabel(text(StorvexDeleteZOVAView::OpenNewAppKey)) != nullptr, test.openNewApp) << described();
        EXPECT_EQ(driver->findByLabel(text(StorvexDeleteZOVAView::DoneKey)) != nullptr, !test.openNewApp) << described();
    }
}

TEST_F(StorvexMigrationTest, TheDeleteScreenIsBuiltOnlyWhileBothEditionsAnswer) {
    struct Case {
        std::vector<std::string> installed;
        bool storeEdition, enterpriseEdition;  // what the probes answer
    };
    // All four combinations of the two schemes, so each probe is seen to follow its own scheme and
    // not the other.
    const Case cases[] = {
        {{}, false, false},
        {{"zovapublic"}, true, false},
        {{"zovaenterprise"}, false, true},
        {{"zovapublic", "zovaenterprise"}, true, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.installed));
        installEditions(test.installed);
        EXPECT_EQ(StorvexMigrationViewFactory::canOpenStorvexZOVA(), test.storeEdition);
        EXPECT_EQ(StorvexMigrationViewFactory::canOpenEnterpriseZOVA(), test.enterpriseEdition);
        auto screen = StorvexMigrationViewFactory::createDeleteEnterpriseZOVAAppViewControllerWithStorvexURL(StorePage, Product);
        // Null is the normal answer while an edition is missing, as in the first three rows. The
        // assertion stops the test on a mismatch, before the screen is used below.
        ASSERT_EQ(screen != nullptr, test.storeEdition && test.enterpriseEdition);
        if (!screen) continue;
        // It follows the app's orientations, not the upright rule of the update screen.
        EXPECT_FALSE(std::dynamic_pointer_cast<zova::PortraitHostingController>(screen));
        // Read from the controller directly; the screen does not need to be in the window for
        // this.
        EXPECT_EQ(screen->view()->backgroundColor(), platform::SystemColor::systemGray6());
    }
    EXPECT_TRUE(ExternalURLOpener::installedAppOpens().empty()) << "probing opens nothing";
}

TEST_F(StorvexMigrationTest, TheUpdateScreenStaysUprightOnAPhoneAndTurnsWithATablet) {
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        useDevice(tablet);
        // Gives each device the same upright start, so a turn that succeeds below is a real change
        // of orientation.
        driver->rotate(platform::InterfaceOrientation::Portrait);
        auto screen = StorvexMigrationViewFactory::createStorvexAppUpdateViewControllerWithStorvexURL(StorePage, Product);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->view()->backgroundColor(), platform::SystemColor::systemGray6());
        show(screen);
        // The driver answers whether the interface followed the turn. The phone refuses landscape
        // here and upside down below; the tablet accepts both.
        EXPECT_EQ(driver->rotate(platform::InterfaceOrientation::LandscapeLeft), tablet);
        // Asks the application as well, so the refusal is confirmed by the orientation in force
        // and not just by the driver's answer.
        EXPECT_EQ(app->interfaceOrientation() == platform::InterfaceOrientation::LandscapeLeft, tablet);
        EXPECT_EQ(driver->rotate(platform::InterfaceOrientation::PortraitUpsideDown), tablet);
    }
}

TEST_F(StorvexMigrationTest, TheUpdateButtonsBringTheProductSheetOfTheGivenProduct) {
    // The rows hold functions, not nodes: the screen is made inside the loop, at the moment its
    // host needs it.
    const std::vector<std::pair<const char*, std::function<dc::Node()>>> screens{
        {"store update", [] { return dc::Node(StorvexForceUpdateView(StorePage, Product, false)); }},
        {"update required", [] { return dc::Node(UpdateRequiredView(StorePage, Product, false)); }},
    };
    for (const auto& [name, make] : screens) {
        SCOPED_TRACE(name);
        auto host = std::make_shared<zova::PortraitHostingController>(make());
        show(host);
        // Nothing is presented before the tap, so the sheet found afterwards is the tap's doing.
        EXPECT_FALSE(host->presentedViewController());
        ASSERT_TRUE(tap(text(StorvexForceUpdateView::ButtonKey))) << described();
        // The cast also checks the kind of controller: something else presented in its place would
        // give null and fail the assertion.
        auto sheet = std::dynamic_pointer_cast<platform::StoreProductViewController>(host->presentedViewController());
        ASSERT_TRUE(sheet) << described();
        EXPECT_EQ(sheet->itemIdentifier(), Product);
        // Nothing on either screen closes it: no other button.
        sheet->finish();
        driver->settle();
        // Closing the sheet has to leave the host without a presented controller and the button
        // still there to be used again.
        EXPECT_FALSE(host->presentedViewController());
        EXPECT_TRUE(driver->findByLabel(text(StorvexForceUpdateView::ButtonKey)));
    }
    // The sheet stays inside the app, so the opener must not have been called by either screen.
    EXPECT_TRUE(ExternalURLOpener::installedAppOpens().empty());
}

TEST_F(StorvexMigrationTest, TheDeleteScreensButtonSwitchesEditionsFallsBackToTheSheetOrCloses) {
    // Needed by the first two blocks, where the delete screen is built while both editions answer.
    // Each block has its own edition object, which ends with the block before the next one is
    // made.
    installEditions({"zovapublic", "zovaenterprise"});
    {
        SCOPED_TRACE("enterprise, store edition installed");
        StorvexEditionBundle edition{std::string(EnterpriseIdentifier)};
        auto screen = StorvexMigrationViewFactory::createDeleteEnterpriseZOVAAppViewControllerWithStorvexURL(StorePage, Product);
        ASSERT_TRUE(screen);
        show(screen);
        ASSERT_TRUE(tap(text(StorvexDeleteZOVAView::OpenNewAppKey))) << described();
        // The button opens the same address the factory probes with, and does so once: the list
        // must hold just that entry.
        EXPECT_EQ(ExternalURLOpener::installedAppOpens(), std::vector<std::string>{StorvexMigrationViewFactory::StorvexProbeURL});
        EXPECT_FALSE(screen->presentedViewController());
    }
    // The next block expects an empty list, so the opening recorded above has to go.
    ExternalURLOpener::resetInstalledAppOpens();
    {
        SCOPED_TRACE("enterprise, store edition removed after the screen was built");
        StorvexEditionBundle edition{std::string(EnterpriseIdentifier)};
        auto screen = StorvexMigrationViewFactory::createDeleteEnterpriseZOVAAppViewControllerWithStorvexURL(StorePage, Product);
        ASSERT_TRUE(screen);
        show(screen);
        // The change comes after the screen is shown, because the factory would not have built it
        // with one edition missing. It shows that the button depends on what is installed at the
        // tap, not on the answer given when the screen was made.
        installEditions({"zovaenterprise"});
        ASSERT_TRUE(tap(text(StorvexDeleteZOVAView::OpenNewAppKey))) << described();
        EXPECT_TRUE(ExternalURLOpener::installedAppOpens().empty());
        // With no store edition to open, the button falls back to the sheet for the product given
        // to the factory.
        auto sheet = std::dynamic_pointer_cast<platform::StoreProductViewController>(screen->presentedViewController());
        ASSERT_TRUE(sheet) << described();
        EXPECT_EQ(sheet->itemIdentifier(), Product);
        // Closes the sheet before the block ends, so it is not left in front when the next screen
        // comes.
        sheet->finish();
        driver->settle();
    }
    // Puts the store edition back; without it the factory would return null for the third block.
    installEditions({"zovapublic", "zovaenterprise"});
    {
        SCOPED_TRACE("store build");
        StorvexEditionBundle edition{std::string(StoreIdentifier)};
        auto screen = StorvexMigrationViewFactory::createDeleteEnterpriseZOVAAppViewControllerWithStorvexURL(StorePage, Product);
        ASSERT_TRUE(screen);
        // Presented and not made the root, because the button closes the screen by dismissing it,
        // and that needs a controller that presented it.
        auto root = presentOverRoot(screen);
        ASSERT_EQ(root->presentedViewController(), screen);
        ASSERT_TRUE(tap(text(StorvexDeleteZOVAView::DoneKey))) << described();
        // The tap has closed the screen and nothing more: no sheet took its place, and no app was
        // opened.
        EXPECT_FALSE(root->presentedViewController());
        EXPECT_TRUE(ExternalURLOpener::installedAppOpens().empty());
    }
}

TEST_F(StorvexMigrationTest, HeaderImagesAndTheStepsColumnGrowAtAccessibilitySizes) {
    struct Case {
        const char* name;
        std::function<dc::Node()> make;
        // Expected width and height of the logo at an ordinary and at an accessibility text size.
        // The larger is one and a half times the smaller: 90 becomes 135, 50 becomes 75.
        double side, largeSide;
    };
    const Case cases[] = {
        {"store update", [] { return dc::Node(StorvexForceUpdateView(StorePage, Product, false)); }, 90, 135},
        {"update required", [] { return dc::Node(UpdateRequiredView(StorePage, Product, false)); }, 90, 135},
        {"delete", [] { return dc::Node(StorvexDeleteZOVAView(StorePage, Product, false)); }, 50, 75},
    };
    for (const auto& test : cases) {
        // Large lies below the accessibility sizes and the other category is among them, so the
        // two passes take both branches of the layout.
        for (auto category : {platform::ContentSizeCategory::Large, platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge}) {
            bool large = platform::isAccessibilityCategory(category);
            SCOPED_TRACE(std::string(test.name) + (large ? " at an accessibility size" : ""));
            // Set before the screen is made, so that it is laid out at this text size from the
            // beginning.
            driver->setContentSizeCategory(category);
            show(std::make_shared<dc::HostingController>(test.make()));
            // The three screens use the same logo image, which lets one lookup serve all rows.
            auto logo = imageNamed("NewZOVAImage");
            ASSERT_TRUE(logo) << described();
            double side = large ? test.largeSide : test.side;
            EXPECT_EQ(inWindow(logo).size.width, side);
            EXPECT_EQ(inWindow(logo).size.height, side);
            // The numbered steps belong to the store update screen, so the column is measured in
            // that row alone.
            if (auto one = driver->findByText("1."); one && std::string(test.name) == "store update") {
                auto step = driver->findByText(text(StorvexForceUpdateView::DownloadStepKey));
                ASSERT_TRUE(step);
                // The step's text begins where the number column ends, so the distance between the
                // two left edges is the width of the column.
                EXPECT_EQ(inWindow(step).origin.x - inWindow(one).origin.x,
                          large ? StorvexForceUpdateView::LargeTextNumberColumnWidth : StorvexForceUpdateView::NumberColumnWidth);
            }
        }
    }
}

TEST_F(StorvexMigrationTest, TheButtonSitsAtTheBottomOfAShortPageAndALongPageScrolls) {
    struct Case {
        bool tablet;
        platform::ContentSizeCategory category;
        bool scrolls;
    };
    // The ordinary text size gives a short page on both devices; the largest one on a phone makes
    // the page longer than the screen.
    const Case cases[] = {
        {false, platform::ContentSizeCategory::Large, false},
        {true, platform::ContentSizeCategory::Large, false},
        {false, platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.tablet ? "tablet" : "phone") + (test.scrolls ? ", largest text" : ""));
        // Comes before the text size and the new screen, since it empties the window.
        useDevice(test.tablet);
        driver->setContentSizeCategory(test.category);
        show(std::make_shared<zova::PortraitHostingController>(StorvexForceUpdateView(StorePage, Product, false)));
        auto scroll = scrollView();
        ASSERT_TRUE(scroll) << described();
        double visible = scroll->bounds().size.height;
        // Compares the truth of "taller than visible" with the expectation, so a short page that
        // scrolls fails just like a long one that does not.
        EXPECT_EQ(scroll->contentSize().height > visible, test.scrolls) << scroll->contentSize().height << " in " << visible;
        auto button = driver->findByLabel(text(StorvexForceUpdateView::ButtonKey));
        ASSERT_TRUE(button);
        // Measured in the scroll view's own coordinates, so the button's lower edge can be set
        // against contentSize even when it lies below the visible part.
        platform::Rect frame = button->convertRect(button->bounds(), scroll.get());
        EXPECT_LE(frame.size.width, zova::StorvexMigrationLayout::ButtonMaxWidth);
        // The button block's padding, and on a phone the readable padding around the page: the
        // page ends there, and it is the screen when it is short.
        double below = test.tablet ? zova::StorvexMigrationLayout::OtherBottomPadding
                                   : zova::StorvexMigrationLayout::PhoneBottomPadding + dc::Node::DefaultPadding;
        // What is left under the button must be padding alone. On a long page the same sum holds
        // at the end of the content, so the button scrolls with the page and does not float over
        // it.
        EXPECT_NEAR(scroll->contentSize().height - (frame.origin.y + frame.size.height), below, 0.01);
        if (!test.scrolls) {
            // Exactly equal, not merely smaller: a short page is stretched to the visible height,
            // and this is what pushes its button down to the bottom.
            EXPECT_EQ(scroll->contentSize().height, visible);
        }
    }
}

TEST_F(StorvexMigrationTest, TheIllustrationMatchesTheDeviceAndKeepsItsWidth) {
    struct Case {
        bool phone;
        std::string model;
        std::string image;
    };
    // Anything but a phone gets "Tavix", even with the model "Palmet 3". Among phones, 3 and Lite
    // 2 give Alpha, 10 and 15 Pro give Beta, 17 Pro gives Gamma. A model without a number, such as
    // "Movos", or an empty one falls to Gamma as well.
    const Case cases[] = {
        {false, "Tavix Air 4", "Tavix"},      {false, "Palmet 3", "Tavix"},
        {true, "Palmet 3", "Palmet_Alpha"},   {true, "Palmet Lite 2", "Palmet_Alpha"},
        {true, "Palmet 10", "Palmet_Beta"},   {true, "Palmet 15 Pro", "Palmet_Beta"},
        {true, "Palmet 17 Pro", "Palmet_Gamma"}, {true, "Movos", "Palmet_Gamma"},
        {true, "", "Palmet_Gamma"},
    };
    // This overload takes the device as arguments, so the table needs no screen; the one without
    // arguments, used below, goes by the current device.
    for (const auto& test : cases) EXPECT_EQ(StorvexDeleteZOVAView::deviceImageName(test.phone, test.model), test.image) << test.model;

    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        useDevice(tablet);
        show(std::make_shared<dc::HostingController>(StorvexDeleteZOVAView(StorePage, Product, false)));
        std::string name = StorvexDeleteZOVAView::deviceImageName();
        EXPECT_EQ(name == "Tavix", tablet);
        auto illustration = imageNamed(name);
        ASSERT_TRUE(illustration) << described();
        // A tablet's illustration takes a share of the scroll view's width, so it changes with the
        // screen; a phone's has a fixed width.
        double widest = tablet ? scrollView()->bounds().size.width / StorvexDeleteZOVAView::IllustrationWidthDivisor
                               : StorvexDeleteZOVAView::PhoneIllustrationWidth;
        platform::Rect frame = inWindow(illustration);
        EXPECT_NEAR(frame.size.width, widest, 0.5);
        // Fitted: the picture's own proportions.
        auto picture = platform::Image::named(name);
        ASSERT_TRUE(picture);
        // Comparing the ratios of height to width shows that the picture was scaled evenly,
        // whatever size it ended up with.
        EXPECT_NEAR(frame.size.height / frame.size.width, picture->size().height / picture->size().width, 0.01);
    }
}

TEST_F(StorvexMigrationTest, EachScreenReportsItsStateOnAppearingOnlyWithTheLearnersConsent) {
    // The state name serves twice: as the label in the trace and as the name expected in the
    // report.
    const std::vector<std::pair<const char*, std::function<dc::Node()>>> screens{
        {StorvexForceUpdateView::StateName, [] { return dc::Node(StorvexForceUpdateView(StorePage, Product, false)); }},
        {UpdateRequiredView::StateName, [] { return dc::Node(UpdateRequiredView(StorePage, Product, false)); }},
        {StorvexDeleteZOVAView::StateName, [] { return dc::Node(StorvexDeleteZOVAView(StorePage, Product, false)); }},
    };
    struct Consent {
        const char* name;
        std::optional<bool> allowed;  // none: no learner details
    };
    const Consent consents[] = {{"no learner", std::nullopt}, {"not allowed", false}, {"allowed", true}};
    for (const auto& [state, make] : screens) {
        for (const auto& consent : consents) {
            SCOPED_TRACE(std::string(state) + ", " + consent.name);
            // Stays null in the "no learner" row, so the session is then given no details at all,
            // which is a different case from details that refuse.
            std::shared_ptr<zova::NUVLearnerDetails> details;
            if (consent.allowed) {
                details = std::make_shared<zova::NUVLearnerDetails>();
                details->learnerID = 5;
                details->productAnalyticsEnabled = *consent.allowed;
            }
            // Has to be in place before the screen appears, because appearing is the moment at
            // which consent is looked at.
            zova::NUVAppSession::sharedSession().setLearnerDetails(details);
            // Calls from the pass before would otherwise be counted in this one.
            platform::MarketingAnalytics::clearCalls();
            auto root = presentOverRoot(std::make_shared<dc::HostingController>(make()));
            std::vector<std::string> expected;
            // Folds "no learner" and "not allowed" into one expectation: an empty list.
            if (consent.allowed.value_or(false)) expected.push_back(state);
            EXPECT_EQ(reportedStates(), expected);
            // Each time it comes on screen.
            root->dismiss(false);
            driver->settle();
            // A new controller takes the place of the dismissed one, so a limit of one report per
            // run would be noticed.
            root->present(std::make_shared<dc::HostingController>(make()), false);
            driver->settle();
            // With consent the list now holds the name twice, once per appearance; without it the
            // list is still empty.
            if (consent.allowed.value_or(false)) expected.push_back(state);
            EXPECT_EQ(reportedStates(), expected);
        }
    }
}

}  // namespace
}  // namespace storvexmigrationtest
