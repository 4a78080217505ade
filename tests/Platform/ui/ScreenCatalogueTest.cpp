/*
 * Checks that gallery screens can be built by name, described as text and written as a PNG with
 * the text beside it, and that root views passed to a window can be recorded to a folder. The
 * tests compare the returned description with the files on disk, with a live window's describe()
 * or with expected fragments. The catalogue and the recorder are shared objects whose state
 * outlives a test, so the fixture registers the gallery before each test and resets the recorder's
 * folder after it. A window built by hand has to be run idle and laid out before it is described.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/testing/ScreenRecorder.hpp"
#include "UITestFixture.hpp"

namespace ui_screencataloguetest {

using namespace platform;

// The process id in the folder name keeps test processes that run side by side apart. Tests within
// one process get the same path in turn, which works because TearDown deletes it.
class ScreenCatalogueTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("zova-screens-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The catalogue is shared, so when several tests run in one process this registers the
        // same pages again. That must not add names twice: the list page test compares the number
        // of names with its own number of cases.
        registerToolkitGallery(ScreenCatalogue::shared());
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT never reaches its own reset of the recorder, so the
        // reset is repeated here. It comes before the folder is deleted, while the path the
        // recorder holds still exists.
        ScreenRecorder::shared().setFolder("");
        std::filesystem::remove_all(folder);
        UITest::TearDown();
    }
    std::filesystem::path folder;
};

TEST_F(ScreenCatalogueTest, AScreenIsWrittenAtTheProfilesPixelSizeWithItsDescriptionBeside) {
    auto& catalogue = ScreenCatalogue::shared();
    for (const char* name : {"gallery.text", "gallery.buttons", "gallery.buttons.shapes", "gallery.controls", "gallery.images"})
        EXPECT_TRUE(catalogue.contains(name)) << name;

    // The expected sizes are pixels, not points: the phone is 375 x 812 points at scale 3, hence
    // 1125 x 2436. The tablet case is turned to landscape, so its width is the larger number,
    // which shows that the orientation reaches the picture.
    struct Case {
        const char* name;
        DeviceProfile profile;
        InterfaceOrientation orientation;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {"gallery.controls", DeviceProfile::phone(), InterfaceOrientation::Portrait, 1125, 2436},
        {"gallery.text", DeviceProfile::tablet(), InterfaceOrientation::LandscapeLeft, 2048, 1536},
    };
    for (const auto& c : cases) {
        std::string png = (folder / (std::string(c.name) + ".png")).string();
        ScreenCatalogue::Options options;
        options.profile = c.profile;
        options.orientation = c.orientation;
        Error error;
        // write() gives its result in two ways: the description is returned, and the picture goes
        // to the path. An empty result means failure, and the error then supplies the message for
        // the assertion.
        auto text = catalogue.write(c.name, options, png, &error);
        ASSERT_TRUE(text) << c.name << ": " << error.localizedDescription();
        auto bytes = readFile(png);
        ASSERT_TRUE(bytes) << png;
        auto image = Image::imageWithData(*bytes);
        ASSERT_TRUE(image) << "the PNG decodes";
        EXPECT_EQ(image->width(), c.width) << c.name;
        EXPECT_EQ(image->height(), c.height) << c.name;
        // The text file must equal the returned description byte for byte, so even an added line
        // break at its end would fail here.
        auto written = readFile(ScreenCatalogue::textPathFor(png));
        ASSERT_TRUE(written);
        EXPECT_EQ(std::string(written->begin(), written->end()), *text);

        // The same screen built in a window of the same profile describes the same.
        app->setInterfaceOrientation(c.orientation);
        app->applyProfile(c.profile);
        auto again = std::make_shared<Window>();
        again->makeKeyAndVisible();
        ASSERT_TRUE(catalogue.build(c.name, *again));
        // The description is taken after pending work has run and layout is done, the state in
        // which the catalogue's own text has to match it.
        driver->runUntilIdle();
        again->layoutIfNeeded();
        EXPECT_EQ(describe(*again), *text) << c.name;
        // Each pass makes another key window. This one is hidden and the shared accessibility
        // state reset, so that the next case does not start with what this one left.
        again->setHidden(true);
        Accessibility::shared().reset();
    }
    EXPECT_EQ(ScreenCatalogue::textPathFor("/a/b.png"), "/a/b.txt");

    Error error;
    // An unknown name has to fail without side effects: no description is returned and no picture
    // is left at the path.
    EXPECT_FALSE(catalogue.write("no.such.screen", {}, (folder / "x.png").string(), &error));
    EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
    EXPECT_FALSE(catalogue.build("no.such.screen", *window));
}

// Writes each page twice to the same path, first one screen high and then at full height. The
// second picture replaces the first, so the size checks at the end measure the full-height one.
TEST_F(ScreenCatalogueTest, AFullHeightPictureShowsThePageToItsEndAtTheLargestText) {
    struct Case {
        const char* name;
        const char* last;  // what the screen-high picture leaves out
    } cases[] = {
        {"gallery.text", "Crème brûlée"},
        {"gallery.lists.plain", "\"Store closing\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenCatalogue::Options options;
        // The largest text size makes the page outgrow the screen. At a smaller size the last item
        // could already fit, and the check that it is cut off would fail.
        options.profile.contentSizeCategory = ContentSizeCategory::AccessibilityExtraExtraExtraLarge;
        std::string png = (folder / "page.png").string();
        auto screenHigh = ScreenCatalogue::shared().write(c.name, options, png);
        ASSERT_TRUE(screenHigh);
        // The description follows the picture: an item below the lower edge is missing from the
        // text too, which is how a cut-off page can be recognised without looking at pixels.
        EXPECT_EQ(screenHigh->find(c.last), std::string::npos) << "cut off: " << *screenHigh;
        options.fullHeight = true;
        auto full = ScreenCatalogue::shared().write(c.name, options, png);
        ASSERT_TRUE(full);
        EXPECT_NE(full->find(c.last), std::string::npos) << *full;
        auto bytes = readFile(png);
        ASSERT_TRUE(bytes);
        auto image = Image::imageWithData(*bytes);
        ASSERT_TRUE(image);
        // 2436 is the pixel height of the phone's screen, so anything above it shows that the
        // picture grew. The width has to stay at 1125, since only the height may follow the
        // content.
        EXPECT_GT(image->height(), 2436u);
        EXPECT_EQ(image->width(), 1125u);
    }
}

// Every presentation page shows what it presents on both kinds of device: a broken page would
// otherwise draw only its presenter.
TEST_F(ScreenCatalogueTest, EveryPresentationPageShowsItsPresentationOnPhoneAndTablet) {
    // The two fragments differ where a presentation adapts to the device: a form sheet is a plain
    // sheet on the phone but 540x620 on the tablet, and an action sheet is a dialog on the phone
    // but a popover on the tablet.
    struct Case {
        const char* name;
        const char* phone;
        const char* tablet;
    } cases[] = {
        {"sheet", "presented sheet", "presented sheet"},
        {"formSheet", "presented sheet", "presented formSheet 540x620"},
        {"popover.up", "presented popover arrow=up", "presented popover arrow=up"},
        {"popover.down", "presented popover arrow=down", "presented popover arrow=down"},
        {"popover.left", "presented popover arrow=left", "presented popover arrow=left"},
        {"popover.right", "presented popover arrow=right", "presented popover arrow=right"},
        {"halfHeight", "presented custom", "presented custom"},
        {"alert", "actions=[\"Cancel\",\"Retry\"*] presented overFullScreen", "presented overFullScreen"},
        {"alert.stacked", "\"Discard photos\"", "\"Discard photos\""},
        {"actionSheet", "AlertDialog \"Add a file\"", "presented popover arrow=up"},
        {"menu", "MenuItem \"Share\"", "MenuItem \"Share\""},
        {"editMenu", "EditMenu items=[\"Copy\"", "EditMenu items=[\"Copy\""},
        {"shareSheet", "ShareSheet activities=[", "ShareSheet activities=["},
        {"shareSheet.everyActivity", "ShareSheet activities=[", "ShareSheet activities=["},
        {"declarative", "Button \"Keep learning\"", "Button \"Keep learning\""},
    };
    auto& catalogue = ScreenCatalogue::shared();
    for (const auto& c : cases) {
        for (bool tablet : {false, true}) {
            std::string name = std::string("gallery.presentations.") + c.name;
            SCOPED_TRACE(name + (tablet ? " on a tablet" : " on a phone"));
            ScreenCatalogue::Options options;
            options.profile = tablet ? DeviceProfile::tablet() : DeviceProfile::phone();
            // Tying dark to the tablet and light to the phone runs both appearances without
            // doubling the work: 15 pages on two devices make 30 writes.
            options.profile.appearance = tablet ? UserInterfaceStyle::Dark : UserInterfaceStyle::Light;
            Error error;
            auto text = catalogue.write(name, options, (folder / "page.png").string(), &error);
            ASSERT_TRUE(text) << error.localizedDescription();
            EXPECT_NE(text->find(tablet ? c.tablet : c.phone), std::string::npos) << *text;
        }
    }
}

// The lists and grids in a tree, depth first.
void collectLists(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<ListBase>>& out) {
    // The search goes on below a list it has found, so a list inside another list's cell is
    // collected as well, after the outer one. The view must not be null, because its subviews are
    // read without a check.
    if (auto list = std::dynamic_pointer_cast<ListBase>(view)) out.push_back(list);
    for (auto& subview : view->subviews()) collectLists(subview, out);
}

TEST_F(ScreenCatalogueTest, EveryListPageBuildsOnPhoneAndTabletWithWhatItShows) {
    // Each part is searched for on its own, so the order of the parts does not matter and the rest
    // of the description may change freely.
    struct Case {
        const char* name;
        std::vector<std::string> shows;  // parts of its description
    } cases[] = {
        {"gallery.lists.plain", {"ListView plain sections=5 rows=[2,3,2,2,3]", "SectionIndexView [\"A\",\"C\",\"F\",\"R\",\"S\"]",
                                 "\"Aisle displays\" \"6 lessons\" accessory=disclosure"}},
        {"gallery.lists.grouped", {"ListView grouped sections=3 rows=[3,3,2]", "\"Name\" \"Robin Lee\""}},
        {"gallery.lists.insetGrouped", {"ListView inset-grouped sections=3 rows=[3,3,2]", "accessory=checkmark"}},
        {"gallery.lists.swipe", {"swipe [0,1] trailing [\"Unsave\",\"Share\"]"}},
        {"gallery.lists.editing", {"editing circle", "ListCell [0,2] selected \"Fire safety\""}},
        {"gallery.lists.refreshing", {"PullToRefresh \"Checking for new courses\" refreshing"}},
        {"gallery.lists.grid", {"GridView sections=3 items=[3,4,2]"}},
        {"gallery.lists.compositional", {"GridView sections=2 items=[4,4]", "ScrollView offset=(0,0)"}},
        {"gallery.lists.outline", {"GridView sections=1 items=[8]", "outline=expanded"}},
        {"gallery.lists.outline.collapsed", {"GridView sections=1 items=[3]", "outline=collapsed"}},
        {"gallery.lists.search", {"SearchScreen presented", "SearchField \"rob\"", "\"Roberta Diaz\""}},
        {"gallery.lists.empty", {"ListView plain sections=0 rows=[]", "Label \"No saved courses\""}},
    };
    auto& catalogue = ScreenCatalogue::shared();
    std::size_t listed = 0;
    // rfind with position 0 can match only at the start, so this counts the names with that
    // prefix, adding 1 or 0 for each.
    for (auto& name : catalogue.names()) listed += name.rfind("gallery.lists.", 0) == 0;
    // A page registered without a case makes the counts differ. A case whose name is not
    // registered is caught below, where build() has to succeed.
    EXPECT_EQ(listed, std::size(cases)) << "every list page has a case";
    for (const auto& profile : {DeviceProfile::phone(), DeviceProfile::tablet()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(profile.screenSize.width)));
            // The profile is applied before the window is made, so that the page is built at this
            // device's size.
            app->applyProfile(profile);
            auto page = std::make_shared<Window>();
            page->makeKeyAndVisible();
            ASSERT_TRUE(catalogue.build(c.name, *page));
            driver->runUntilIdle();
            page->layoutIfNeeded();
            std::string text = describe(*page);
            for (auto& part : c.shows) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
            // Its lists fill the window's width and their own cells stay inside it.
            std::vector<std::shared_ptr<ListBase>> lists;
            collectLists(page, lists);
            ASSERT_FALSE(lists.empty());
            double width = page->bounds().width();
            for (auto& list : lists) {
                // Skips a list whose superview sits directly in another list, as one inside a cell
                // does: it is as wide as its cell allows, not as wide as the window. If there is
                // no view further up, the cast yields null and the list is checked.
                if (list->superview() && std::dynamic_pointer_cast<ListBase>(list->superview()->superview())) continue;
                Rect shown = list->convertRect(list->bounds(), page.get());
                EXPECT_EQ(shown.width(), width);
                for (auto& cell : list->subviews()) {
                    // Only visible reusable views count as cells here. Other subviews, and cells
                    // that are hidden, may lie anywhere.
                    if (!std::dynamic_pointer_cast<ReusableView>(cell) || cell->isHidden()) continue;
                    Rect r = cell->convertRect(cell->bounds(), page.get());
                    // Half a point of slack on either side allows for rounding in the layout.
                    EXPECT_GE(r.minX(), -0.5) << describe(*cell);
                    EXPECT_LE(r.maxX(), width + 0.5) << describe(*cell);
                }
            }
            page->setHidden(true);
            Accessibility::shared().reset();
        }
    }
}

// Setting a root view only queues the screen, and the files appear once the loop has run. The
// label is therefore added after setRootView and must still be in the text.
TEST_F(ScreenCatalogueTest, TheRecorderWritesEachScreenPassedOnceLaidOut) {
    auto& recorder = ScreenRecorder::shared();
    std::string out = (folder / "passed").string();
    recorder.setFolder(out);
    // Nothing has created this subfolder, so its existence shows that setFolder makes it.
    ASSERT_TRUE(std::filesystem::is_directory(out));
    // Filled after it was passed: what is written is the screen as the next turn shows it.
    auto first = std::make_shared<View>();
    window->setRootView(first);
    auto label = std::make_shared<Label>();
    label->setText("First screen");
    label->setFrame({20, 100, 200, 30});
    first->addSubview(label);
    EXPECT_EQ(recorder.written(), 0) << "written on the next turn";
    driver->runUntilIdle();
    EXPECT_EQ(recorder.written(), 1);
    window->setRootView(std::make_shared<Label>());
    driver->runUntilIdle();
    EXPECT_EQ(recorder.written(), 2);
    // File names join a three-digit running number to the type of the root view, so the plain View
    // is 001-View and the Label that follows is 002-Label.
    auto text = readFile(out + "/001-View.txt");
    ASSERT_TRUE(text);
    EXPECT_NE(std::string(text->begin(), text->end()).find("Label \"First screen\""), std::string::npos);
    auto png = readFile(out + "/002-Label.png");
    ASSERT_TRUE(png);
    auto image = Image::imageWithData(*png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 1125u) << "at the window's scale";
    recorder.setFolder("");
    window->setRootView(std::make_shared<View>());
    driver->runUntilIdle();
    // A third screen would have been number 003, so its absence shows that the recorder stopped
    // after the folder was reset.
    EXPECT_FALSE(std::filesystem::exists(out + "/003-View.png")) << "off";
}

// A profile or category is looked up by name, and an unknown name gives an empty result, not a
// default. A category can be given in a short form such as axxxL or as hyphenated words.
TEST_F(ScreenCatalogueTest, OptionNamesGiveProfilesAndCategories) {
    EXPECT_EQ(ScreenCatalogue::profileNamed("tablet")->screenSize, DeviceProfile::tablet().screenSize);
    EXPECT_FALSE(ScreenCatalogue::profileNamed("watch"));
    EXPECT_EQ(ScreenCatalogue::categoryNamed("axxxL"), ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    EXPECT_EQ(ScreenCatalogue::categoryNamed("accessibility-medium"), ContentSizeCategory::AccessibilityMedium);
    EXPECT_EQ(ScreenCatalogue::categoryNamed("large"), ContentSizeCategory::Large);
    EXPECT_FALSE(ScreenCatalogue::categoryNamed("huge"));
}

}  // namespace ui_screencataloguetest
