// The viewer's options button: the asset value it builds from the learner's record (with the saved
// and liked rows), the sheet's lists for program content, the half-height sheet in compact width
// and the popover at the button on a regular tablet, and which presentation the viewer answers
// for what it presents in its own style.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/PresentationController.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/AssetType.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/discover/data/RowKind.hpp"
#include "Zova/discover/data/SectionKind.hpp"
#include "Zova/kit/ModalProgressViewController.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "tests/Zova/web/ui/WebViewChromeTestSupport.hpp"

namespace webviewchrometest {
namespace {

using zova::Asset;
using zova::RowKind;
using zova::SectionKind;
using zova::WebViewViewController;

// What the sheet factory was handed.
struct OptionsRequest {
    // Weak, so the recorded requests do not keep a viewer alive after its case has taken it off
    // the window.
    std::weak_ptr<WebViewViewController> host;
    Asset asset;
    // No value means the viewer asked for no narrowing, which is different from an empty list.
    std::optional<std::vector<SectionKind>> sections;
    std::optional<std::vector<RowKind>> actions;
};

// An empty screen that takes the place of the options sheet; its class name lets a test recognise
// what was presented.
class OptionsTestSheet : public platform::ViewController {
public:
    std::string_view className() const override { return "OptionsTestSheet"; }
};

// Installs a sheet factory that records its arguments, so tests can check both what the viewer
// asked for and how it presented the result.
class WebViewOptionsTest : public ViewerChromeTest {
protected:
    void SetUp() override {
        ViewerChromeTest::SetUp();
        // The function captures this fixture. The base TearDown resets the hook, which keeps it
        // from being called after the fixture is gone.
        WebViewViewController::optionsSheetHook().install(
            [this](const std::shared_ptr<WebViewViewController>& host, const Asset& asset,
                   const std::optional<std::vector<SectionKind>>& sections,
                   const std::optional<std::vector<RowKind>>& actions) -> std::shared_ptr<platform::ViewController> {
                // Recorded before the check below, so a request counts even when the factory
                // returns no sheet.
                requests.push_back({host, asset, sections, actions});
                if (!makesSheet) return nullptr;
                return std::make_shared<OptionsTestSheet>();
            });
    }

    // The profile is taken by value, so setting the text size changes a copy. Settling lets the
    // new traits arrive before a test makes its viewer.
    void useProfile(platform::DeviceProfile profile, platform::ContentSizeCategory category = platform::ContentSizeCategory::Large) {
        profile.contentSizeCategory = category;
        app->applyProfile(profile);
        driver->settle();
    }
    static void writePNG(const std::string& path) {
        // Two by two pixels at four bytes each need the 16 bytes given here. The width of 2 is
        // what the asset test later looks for.
        auto image = platform::Image::withPixels(2, 2, platform::Data(16, 0x80));
        // On failure this leaves writePNG alone; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(image);
        auto png = image->pngData();
        ASSERT_TRUE(png);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(platform::writeFileAtomically(path, *png));
    }
    // Taps the options button of a pushed viewer.
    std::shared_ptr<platform::ViewController> tapOptions(const std::shared_ptr<WebViewViewController>& viewer) {
        // ASSERT cannot be used in a function that returns a value, so the check is an EXPECT
        // followed by an explicit return.
        EXPECT_TRUE(viewer->optionsBarButtonItem());
        if (!viewer->optionsBarButtonItem()) return nullptr;
        EXPECT_TRUE(viewer->optionsBarButtonItem()->send());
        driver->settle();
        // Null when the tap presented nothing, which the test without a sheet relies on.
        return viewer->presentedViewController();
    }

    // Grows with each request, so tests that loop over cases clear it at the start of a case.
    std::vector<OptionsRequest> requests;
    // When false the factory still records the request but returns null.
    bool makesSheet = true;
};

// Stores a record, cached pictures and learner rows, taps the button twice, and compares the asset
// handed to the factory field by field with what was stored.
TEST_F(WebViewOptionsTest, TheAssetValueComesFromTheRecordWithTheLearnersRows) {
    struct Case {
        const char* name;
        // The dark URL and the dark file are separate switches because the asset carries them in
        // separate fields.
        bool darkURL, darkFile;
        bool saved, liked, disliked;
    };
    // The two rows have opposite values for all five switches, so a field stuck at one value fails
    // in one of them.
    const Case cases[] = {
        {"light picture only, saved and liked", false, false, true, true, false},
        {"both pictures and URLs, disliked", true, true, false, false, true},
    };
    // Raised at the end of a case, giving 2008 and then 2009, so the second case does not meet the
    // rows and picture files of the first.
    std::int64_t assetID = 2008;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        auto record = learnAsset(assetID, "Inventory Counts Simulation");
        auto meta = record->metaData();
        meta->setAssetImageURL("https://img.viewer.test/asset-" + std::to_string(assetID) + ".png");
        if (c.darkURL) meta->setDarkImageURL("https://img.viewer.test/asset-" + std::to_string(assetID) + "-dark.png");
        // Has to match the principal ID that learnAsset sets, for example 12008 for asset 2008, so
        // that the rows and the metadata name the same content.
        const std::int64_t principal = assetID + 10000;
        // The cached pictures of kinds 7 and 8, read only when their files exist.
        auto light = zova::NUVImageFiles::imagePathForType(zova::NUVImageTypeResources, assetID);
        auto dark = zova::NUVImageFiles::imagePathForType(zova::NUVImageTypeResourcesDark, assetID);
        // Both paths are dereferenced below, so a missing one has to end the test here.
        ASSERT_TRUE(light && dark);
        writePNG(*light);
        if (c.darkFile) writePNG(*dark);
        // The learner's rows, and another learner's that must not count.
        for (std::int64_t learner : {ChromeLearner, ChromeLearner + 1}) {
            // The other learner, 502, has saved, liked and disliked all true. A lookup that
            // ignored the learner could then pick up a true where the case expects false: disliked
            // in the first case, saved and liked in the second.
            const bool mine = learner == ChromeLearner;
            auto savedRow = main()->insert<zova::NUVSavedContent>();
            savedRow->setLearnerID(learner);
            savedRow->setAssetID(assetID);
            savedRow->setPrincipalAssetID(principal);
            savedRow->setAssetType("ASSET");
            savedRow->setIsSaved(mine ? c.saved : true);
            auto likedRow = main()->insert<zova::NUVLikedContent>();
            likedRow->setLearnerID(learner);
            likedRow->setAssetID(assetID);
            likedRow->setPrincipalAssetID(principal);
            likedRow->setAssetType("ASSET");
            likedRow->setLiked(mine ? c.liked : true);
            likedRow->setDisliked(mine ? c.disliked : true);
        }
        // Saves the image URLs set above together with both learners' rows, before the viewer is
        // made.
        store->saveContext(main());

        auto viewer = viewerFor(record);
        push(viewer);
        ASSERT_TRUE(tapOptions(viewer));
        // The first sheet is dismissed so the button can be tapped again on the same viewer and
        // record, which gives a second asset to compare.
        viewer->dismiss(false);
        driver->settle();
        ASSERT_TRUE(tapOptions(viewer));
        // One request per tap. It must be an ASSERT because both entries are read below.
        ASSERT_EQ(requests.size(), 2u);
        const Asset& asset = requests[0].asset;
        EXPECT_EQ(requests[0].host.lock(), viewer);
        EXPECT_STREQ(zova::assetTypeText(asset.assetType), "ASSET");
        EXPECT_EQ(asset.assetID, assetID);
        EXPECT_EQ(asset.principalAssetID, principal);
        EXPECT_EQ(asset.partNumber, "PN-" + std::to_string(assetID));
        EXPECT_EQ(asset.deepLink, std::optional<std::string>(meta->deepLinkURL()));
        EXPECT_EQ(asset.title, std::optional<std::string>("Inventory Counts Simulation"));
        // Compares pointers, so the asset has to carry the very record the viewer was given and
        // not an equal copy. The cast only brings both sides to one type.
        EXPECT_EQ(asset.asset, std::static_pointer_cast<platform::ManagedObject>(record));
        EXPECT_EQ(asset.imageURL, std::optional<std::string>(*meta->assetImageURL()));
        EXPECT_EQ(asset.darkImageURL, c.darkURL ? std::optional<std::string>(*meta->darkImageURL()) : asset.imageURL)
            << "the dark URL falls back to the light one";
        ASSERT_TRUE(asset.image);
        EXPECT_EQ(asset.image->width(), 2u);
        // Unlike the dark URL, the dark picture has no fallback: without its file it stays null
        // even though the light picture is there.
        EXPECT_EQ(asset.darkImage != nullptr, c.darkFile);
        EXPECT_EQ(asset.isSaved, c.saved);
        EXPECT_EQ(asset.isLiked, c.liked);
        EXPECT_EQ(asset.isDisliked, c.disliked);
        // The saved time stays empty in both cases, including the one where the content is saved.
        EXPECT_EQ(asset.savedTimestamp, std::nullopt);
        EXPECT_EQ(asset.primaryCollectionID, std::nullopt);
        // Both assets come from the same unchanged record, so the identifier cannot be derived
        // from the record alone.
        EXPECT_FALSE(requests[1].asset.identifier == asset.identifier) << "each build is a new item";
        window->setRootViewController(nullptr);
        driver->settle();
        ++assetID;
    }
}

// The viewer's program is the one difference under test; the title and the way the viewer is shown
// are the same in both cases.
TEST_F(WebViewOptionsTest, ProgramContentNarrowsTheSheetOtherContentKeepsItsDefaults) {
    struct Case {
        const char* name;
        bool program;
        // Compared as whole vectors, so the order of the entries counts as well as their presence.
        std::optional<std::vector<SectionKind>> sections;
        std::optional<std::vector<RowKind>> actions;
    };
    const Case cases[] = {
        {"from a program", true, std::vector<SectionKind>{SectionKind::save, SectionKind::reportIssue},
         std::vector<RowKind>{RowKind::like, RowKind::dislike, RowKind::reportIssue}},
        {"without a program", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        auto viewer = viewerFor(learnAsset(c.program ? 2008 : 2009, "Inventory Counts Simulation"));
        // Set before the viewer is shown, so the program is known by the time the button is
        // tapped.
        if (c.program) viewer->setProgram(program("Store Operations Onboarding"));
        push(viewer);
        (void)tapOptions(viewer);
        // The presented sheet is ignored above because the request holds everything this test
        // checks.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].sections, c.sections);
        EXPECT_EQ(requests[0].actions, c.actions);
        window->setRootViewController(nullptr);
        driver->settle();
    }
}

// Covers both ways of having no sheet: a factory that returns null and no factory at all. The
// button can still be tapped in either case and must leave nothing presented.
TEST_F(WebViewOptionsTest, WithoutASheetNothingIsPresented) {
    struct Case {
        const char* name;
        bool installed;
        // Separates the two cases: the installed factory is asked once, while a removed one cannot
        // record anything.
        std::size_t asked;
    };
    // The factory's case first: the other uninstalls it.
    const Case cases[] = {{"the factory makes none", true, 1}, {"no factory installed", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        makesSheet = false;
        // Nothing installs the factory again within this test, so a case that needs it cannot
        // follow this one.
        if (!c.installed) WebViewViewController::optionsSheetHook().reset();
        auto viewer = viewerFor(learnAsset(c.installed ? 2008 : 2009, "Inventory Counts Simulation"));
        push(viewer);
        EXPECT_FALSE(tapOptions(viewer));
        EXPECT_EQ(requests.size(), c.asked);
        window->setRootViewController(nullptr);
        driver->settle();
    }
}

// Uses the fixture's starting device without applying a profile, and checks the style, the
// delegate, the controller and the resulting frame.
TEST_F(WebViewOptionsTest, CompactWidthGetsTheHalfHeightSheet) {
    auto viewer = viewerFor(learnAsset(2008, "Inventory Counts Simulation"));
    push(viewer);
    auto sheet = tapOptions(viewer);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->className(), "OptionsTestSheet");
    EXPECT_EQ(sheet->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Custom);
    // With the custom style the delegate supplies the presentation controller, so the viewer
    // itself decides how its sheet is shown.
    EXPECT_EQ(sheet->transitioningDelegate(), std::static_pointer_cast<platform::TransitioningDelegate>(viewer));
    ASSERT_TRUE(sheet->presentationController());
    EXPECT_EQ(sheet->presentationController()->className(), "HalfModalPresentationController");
    // The lower half of the window.
    const auto frame = sheet->view()->frame();
    const auto bounds = window->bounds();
    // One point of slack allows for rounding: in a window 800 high the sheet may start at 399 or
    // lower down the screen.
    EXPECT_GE(frame.origin.y, bounds.size.height / 2 - 1);
    EXPECT_DOUBLE_EQ(frame.size.width, bounds.size.width);
}

// Runs the same tablet with two text sizes and checks the popover's anchor and its preferred size.
TEST_F(WebViewOptionsTest, ARegularTabletGetsAPopoverAtTheOptionsButtonSizedByTheTextSize) {
    struct Case {
        const char* name;
        platform::ContentSizeCategory category;
    };
    const Case cases[] = {
        {"standard text", platform::ContentSizeCategory::Large},
        {"accessibility text", platform::ContentSizeCategory::AccessibilityExtraLarge},
    };
    std::int64_t assetID = 2008;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Applied before the viewer is made, so the width class and the text size are in force
        // when the button is tapped.
        useProfile(platform::DeviceProfile::tablet(), c.category);
        auto viewer = viewerFor(learnAsset(assetID++, "Inventory Counts Simulation"));
        push(viewer);
        // A precondition: in a compact width the viewer would choose the half-height sheet, and
        // the popover checks would make no sense.
        ASSERT_EQ(viewer->view()->traitCollection().horizontalSizeClass, platform::SizeClass::Regular);
        auto sheet = tapOptions(viewer);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Popover);
        auto popover = sheet->popoverPresentationController();
        ASSERT_TRUE(popover);
        EXPECT_EQ(popover->barButtonItem(), viewer->optionsBarButtonItem());
        EXPECT_TRUE(sheet->isPresentedAsPopover());
        // The expected size is the base of 375 by 350 scaled with the Title1 metrics, the same
        // factor rule for width and height.
        const platform::FontMetrics title1(platform::TextStyle::Title1);
        const auto size = sheet->preferredContentSize();
        EXPECT_DOUBLE_EQ(size.width, title1.scaledValue(375, c.category));
        EXPECT_DOUBLE_EQ(size.height, title1.scaledValue(350, c.category));
        // At the Large size scaling leaves the base unchanged, so plain numbers can be checked.
        // This catches a wrong scale that the comparison above would share.
        if (c.category == platform::ContentSizeCategory::Large) {
            EXPECT_DOUBLE_EQ(size.width, 375);
            EXPECT_DOUBLE_EQ(size.height, 350);
        } else {
            EXPECT_GT(size.width, 375) << "the popover grows with the text";
        }
        // Removes the viewer and its popover before the next case changes the profile.
        window->setRootViewController(nullptr);
        driver->settle();
    }
}

// Asks the viewer directly which controller it gives for two kinds of screen, then presents the
// card for real to show that the same answer is used.
TEST_F(WebViewOptionsTest, TheProgressCardGetsTheAlertPresentationEverythingElseTheHalfSheet) {
    auto viewer = viewerFor(nullptr);
    auto stack = push(viewer);
    auto card = std::make_shared<zova::ModalProgressViewController>();
    auto other = std::make_shared<OptionsTestSheet>();
    // The arguments are the presented screen, the presenting one and the source. The first is what
    // differs between the two calls, so it decides the answer.
    EXPECT_EQ(viewer->presentationControllerFor(card, stack, viewer)->className(), "AlertModalPresentationController");
    EXPECT_EQ(viewer->presentationControllerFor(other, stack, viewer)->className(), "HalfModalPresentationController");

    // And so when the viewer presents the card in its own style.
    card->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Custom);
    // Style and delegate are both set before presenting, since the presentation is chosen from
    // them at that moment.
    card->setTransitioningDelegate(viewer);
    viewer->present(card, false);
    driver->settle();
    ASSERT_EQ(viewer->presentedViewController(), card);
    EXPECT_EQ(card->presentationController()->className(), "AlertModalPresentationController");
}

}  // namespace
}  // namespace webviewchrometest
