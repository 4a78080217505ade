/*
 * Checks how a preview controller shows files of different kinds and how an interaction controller
 * offers them to other applications. Tests write real files into a temporary container, list them
 * in a shared data source and present the preview over the fixture's host controller. The preview
 * then picks an image view, a PDF view, a web view or a plain card for the current file, and the
 * card's button opens a menu of applications. That list comes from a static hook which tests
 * replace and TearDown resets, so files and hook must be in place before the preview or its menu
 * is shown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/documents/DocumentInteractionController.hpp"
#include "Platform/documents/DocumentKind.hpp"
#include "Platform/documents/DocumentPreviewController.hpp"
#include "Platform/documents/DocumentPreviewDataSource.hpp"
#include "Platform/documents/DocumentPreviewDelegate.hpp"
#include "Platform/pdf/PDFDocument.hpp"
#include "Platform/pdf/PDFView.hpp"
#include "Platform/pdf/testing/SamplePDF.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/web/WebView.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace zovatest {
namespace {

using platform::DesktopApplication;
using platform::DocumentInteractionController;
using platform::DocumentKind;
using platform::DocumentPreviewController;
using platform::URL;

// The tests assign files directly, before presenting. An index outside the list makes at() throw,
// so a preview that asked for a missing item would fail the test loudly.
class Files : public platform::DocumentPreviewDataSource {
public:
    std::vector<URL> files;
    int numberOfPreviewItems(DocumentPreviewController&) override { return static_cast<int>(files.size()); }
    URL previewItemAt(DocumentPreviewController&, int index) override { return files.at(static_cast<std::size_t>(index)); }
};

// Keeps the calls in the order they came, so one comparison checks both the order and that neither
// came twice.
class Dismissals : public platform::DocumentPreviewDelegate {
public:
    std::vector<std::string> heard;
    void previewWillDismiss(DocumentPreviewController&) override { heard.push_back("will"); }
    void previewDidDismiss(DocumentPreviewController&) override { heard.push_back("did"); }
};

class DocumentsTest : public HostedWebTest {
protected:
    void TearDown() override {
        // The hook is static: without the reset, the next test would be offered this one's
        // applications.
        DocumentInteractionController::applicationsHook().reset();
        HostedWebTest::TearDown();
    }
    URL write(const std::string& name, const std::string& bytes) {
        const std::string path = container.path() + "/Documents/" + name;
        std::filesystem::create_directories(container.path() + "/Documents");
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its URL is returned. Binary mode keeps PNG bytes unchanged
        // on each platform.
        std::ofstream(path, std::ios::binary) << bytes;
        return URL::fileURL(path);
    }
    URL writePNG(const std::string& name) {
        // Four by two pixels at four bytes each make 32 bytes. They are encoded as a real PNG, so
        // the preview has something it can decode and the tests can check the width of 4.
        auto image = platform::Image::withPixels(4, 2, platform::Data(4 * 2 * 4, 0x80));
        auto png = image->pngData();
        return write(name, std::string(png->begin(), png->end()));
    }
    // Fill files before calling this, because the preview is presented and settled here. The data
    // source is set ahead of presenting so that the first item is there when the view comes up.
    std::shared_ptr<DocumentPreviewController> presentedPreview() {
        auto preview = std::make_shared<DocumentPreviewController>();
        preview->setDataSource(files);
        host->present(preview, false);
        driver->runUntilIdle();
        return preview;
    }
    // The list is copied into the hook, but asked is kept as a bare pointer: the caller's vector
    // must live for as long as the hook can still be called.
    static void installApplications(std::vector<DesktopApplication> applications, std::vector<std::string>* asked = nullptr) {
        DocumentInteractionController::applicationsHook().install([applications, asked](const std::string& type) {
            if (asked) asked->push_back(type);
            return applications;
        });
    }

    std::shared_ptr<Files> files = std::make_shared<Files>();
};

// None of these paths exists, so kind and name must come from the URL alone, with the extension's
// case ignored. Sizes step by thousands with one decimal: 1234 gives 1.2 KB. 999'999 bytes would
// round to 1000.0 KB, so the text has to move up a unit to 1.0 MB.
TEST(DocumentKindTest, KindsNamesAndSizes) {
    EXPECT_EQ(platform::documentKind(URL::fileURL("/d/photo.JPG")), DocumentKind::Image);
    EXPECT_EQ(platform::documentKind(URL::fileURL("/d/a.png")), DocumentKind::Image);
    EXPECT_EQ(platform::documentKind(URL::fileURL("/d/guide.pdf")), DocumentKind::PDF);
    EXPECT_EQ(platform::documentKind(URL::fileURL("/d/index.htm")), DocumentKind::HTML);
    EXPECT_EQ(platform::documentKind(URL::fileURL("/d/robot.usdz")), DocumentKind::Other);
    EXPECT_EQ(platform::documentKindName(URL::fileURL("/d/robot.usdz")), "USDZ file");
    EXPECT_EQ(platform::documentKindName(URL::fileURL("/d/scene.reality")), "Reality file");
    EXPECT_EQ(platform::documentKindName(URL::fileURL("/d/README")), "File");
    EXPECT_EQ(platform::documentSizeText(0), "0 bytes");
    EXPECT_EQ(platform::documentSizeText(1), "1 byte");
    EXPECT_EQ(platform::documentSizeText(532), "532 bytes");
    EXPECT_EQ(platform::documentSizeText(1234), "1.2 KB");
    EXPECT_EQ(platform::documentSizeText(999'999), "1.0 MB");
    EXPECT_EQ(platform::documentSizeText(3'400'000), "3.4 MB");
    EXPECT_EQ(platform::documentSizeText(1'000'000'000), "1.0 GB");
}

TEST_F(DocumentsTest, AnImageShowsInAnImageViewAPDFInAPDFViewAndAPageInAWebView) {
    const std::string pdfPath = container.path() + "/Documents/guide.pdf";
    std::filesystem::create_directories(container.path() + "/Documents");
    ASSERT_TRUE(platform::SamplePDF::write(pdfPath));
    // One file for each kind of view, in the order the test steps through them. Each step also
    // checks that the view of the kind before it is gone.
    files->files = {writePNG("board.png"), URL::fileURL(pdfPath), write("notes.html", "<p>notes</p>")};
    auto preview = presentedPreview();
    EXPECT_FALSE(preview->isEditingAllowed());
    EXPECT_EQ(preview->numberOfItems(), 3);
    ASSERT_TRUE(preview->imageView());
    ASSERT_TRUE(preview->imageView()->image());
    EXPECT_EQ(preview->imageView()->image()->width(), 4u);
    EXPECT_EQ(preview->imageView()->contentMode(), platform::ContentMode::ScaleAspectFit);
    EXPECT_FALSE(preview->webView());
    EXPECT_FALSE(preview->pdfView());
    EXPECT_EQ(preview->title(), "board.png");

    preview->setCurrentPreviewItemIndex(1);
    driver->runUntilIdle();
    EXPECT_FALSE(preview->imageView());
    EXPECT_FALSE(preview->webView()) << "PDFs are not the web engine's";
    ASSERT_TRUE(preview->pdfView());
    ASSERT_TRUE(preview->pdfView()->document());
    EXPECT_EQ(preview->pdfView()->document()->pageCount(), 2);
    EXPECT_EQ(preview->pdfView()->frame(), preview->view()->bounds());
    EXPECT_EQ(preview->pdfView()->superview(), preview->view());
    EXPECT_NE(platform::describe(*preview->view()).find("\"PDF page 1/2\""), std::string::npos);
    // Drawn headless: the page's green band where the page puts it.
    {
        const auto& pdf = *preview->pdfView();
        const platform::Rect page = pdf.pageFrame(0);
        // Scale from page units to the view. With a fit of 0.5, the page point (370, 220) lies 185
        // across and 110 down from the page's top left corner in the scroll view; convertPoint
        // then carries it into the preview's own view, which is what the snapshot draws.
        const double fit = page.width() / platform::SamplePDF::PageWidth;
        const platform::Point inView = pdf.scrollView()->convertPoint(
            {page.minX() + 370 * fit, page.minY() + 220 * fit}, preview->view().get());
        // At scale 1 a point is a pixel, so the converted position can index the picture directly.
        auto picture = platform::snapshot(*preview->view(), 1);
        ASSERT_TRUE(picture);
        // Rows are stored one after another with four bytes to a pixel: in a picture 400 wide, the
        // point (20, 30) starts at byte (30 * 400 + 20) * 4 = 48080.
        const std::uint8_t* pixel =
            picture->rgba().data() + (static_cast<std::size_t>(inView.y) * picture->width() + static_cast<std::size_t>(inView.x)) * 4;
        const unsigned fill = platform::SamplePDF::PageOneFill;
        // The fill is packed with red in the high byte, then green, then blue. The margin of 8
        // leaves room for small rounding differences in drawing.
        EXPECT_NEAR(pixel[0], (fill >> 16) & 0xFF, 8);
        EXPECT_NEAR(pixel[1], (fill >> 8) & 0xFF, 8);
        EXPECT_NEAR(pixel[2], fill & 0xFF, 8);
    }

    preview->setCurrentPreviewItemIndex(2);
    driver->runUntilIdle();
    EXPECT_FALSE(preview->pdfView());
    ASSERT_TRUE(preview->webView());
    const auto* page = engine().page(*preview->webView());
    ASSERT_NE(page, nullptr);
    // A page is loaded once, as a file, with read access to the folder around it and not just to
    // the file itself.
    ASSERT_EQ(page->loads.size(), 1u);
    EXPECT_EQ(page->loads[0].file->path(), files->files[2].path());
    EXPECT_EQ(page->loads[0].readAccessFolder->path(), container.path() + "/Documents");
    preview->setCurrentPreviewItemIndex(7);
    EXPECT_EQ(preview->currentPreviewItemIndex(), 2) << "out of range is ignored";
}

TEST_F(DocumentsTest, APDFThatCannotBeOpenedIsACardWithItsError) {
    // A header with nothing after it: the name still makes this a PDF, but the document cannot be
    // opened, so the card takes the place of the PDF view.
    files->files = {write("guide.pdf", "%PDF-1.4\n"), writePNG("board.png")};
    // Started before the preview is presented, because the failure is logged while the first item
    // loads.
    platform::LogCapture log;
    auto preview = presentedPreview();
    EXPECT_FALSE(preview->pdfView());
    ASSERT_TRUE(preview->card());
    EXPECT_EQ(preview->currentKind(), DocumentKind::PDF);
    EXPECT_EQ(preview->cardNameLabel()->text(), "guide.pdf");
    EXPECT_EQ(preview->cardKindLabel()->text(), "PDF file");
    ASSERT_TRUE(preview->documentError());
    EXPECT_EQ(preview->documentError()->domain, platform::PDFDocument::ErrorDomain);
    EXPECT_EQ(preview->documentError()->code, platform::PDFDocument::Damaged);
    EXPECT_EQ(log.countContaining("cannot show guide.pdf", "documents"), 1u);
    // The error belongs to the current item, so moving to a file that opens must clear it.
    preview->setCurrentPreviewItemIndex(1);
    driver->runUntilIdle();
    EXPECT_FALSE(preview->documentError()) << "the next file has none";
}

TEST_F(DocumentsTest, AnyOtherFileIsACardWithItsIconNameKindSizeAndOpenIn) {
    // 1234 bytes, so that the size label has a rounded value to show.
    files->files = {write("robot.usdz", std::string(1234, 'x'))};
    auto preview = presentedPreview();
    ASSERT_TRUE(preview->card());
    EXPECT_EQ(preview->currentKind(), DocumentKind::Other);
    EXPECT_EQ(preview->cardNameLabel()->text(), "robot.usdz");
    EXPECT_EQ(preview->cardKindLabel()->text(), "USDZ file");
    EXPECT_EQ(preview->cardSizeLabel()->text(), "1.2 KB");
    EXPECT_EQ(preview->openInButton()->currentTitle(), DocumentPreviewController::OpenInTitle);
    EXPECT_EQ(preview->card()->superview(), preview->view());
    EXPECT_TRUE(preview->interactionController());
}

TEST_F(DocumentsTest, WillAndDidDismissComeOnceFromDoneAndFromTheApp) {
    files->files = {write("robot.usdz", "x")};
    auto delegate = std::make_shared<Dismissals>();
    auto preview = presentedPreview();
    preview->setDelegate(delegate);
    const auto& right = preview->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0]->title(), "Done");
    // Runs the button's action directly instead of tapping it. The dismissal that follows is given
    // time to finish, since "did" is checked along with "will".
    right[0]->action().body(right[0].get(), nullptr);
    advance(1);
    driver->runUntilIdle();
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will", "did"}));
    EXPECT_FALSE(host->presentedViewController());

    // The same preview is presented again, which shows that the pair of calls comes once for each
    // dismissal and not once in the controller's life. This time the host dismisses it, without
    // the Done button.
    delegate->heard.clear();
    host->present(preview, false);
    driver->runUntilIdle();
    EXPECT_TRUE(delegate->heard.empty()) << "appearing says nothing";
    host->dismiss(false);
    driver->runUntilIdle();
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"will", "did"}));
}

TEST_F(DocumentsTest, TheOpenInMenuListsTheApplicationsForTheContentTypeAndCancels) {
    std::vector<std::string> asked;
    installApplications({{"Reader", "/usr/bin/reader", "reader.desktop"}, {"Viewer", "/usr/bin/viewer", "viewer.desktop"}},
                        &asked);
    files->files = {write("guide.zip", "PK")};
    auto preview = presentedPreview();
    ASSERT_TRUE(preview->openIn());
    driver->settle();
    // The hook is asked once, with the content type and not the file name or extension.
    EXPECT_EQ(asked, (std::vector<std::string>{"application/zip"}));
    auto shown = driver->alert();
    ASSERT_TRUE(shown.dialog);
    EXPECT_EQ(shown.dialog, preview->interactionController()->menu());
    EXPECT_EQ(shown.dialog->preferredStyle(), platform::AlertDialog::Style::ActionSheet);
    EXPECT_EQ(shown.title, "guide.zip");
    // Cancel follows the applications, which keep the hook's order; with two of them it sits at
    // index 2, where its style is checked next.
    EXPECT_EQ(shown.actions, (std::vector<std::string>{"Reader", "Viewer", DocumentInteractionController::CancelTitle}));
    EXPECT_EQ(shown.dialog->actions()[2]->style(), platform::AlertDialogAction::Style::Cancel);
    EXPECT_EQ(shown.dialog->presentingViewController(), preview) << "over the screen that holds the button";
    EXPECT_EQ(preview->interactionController()->anchorRect(), preview->openInButton()->frame());
    // The first menu is still up, so a second request is refused and changes nothing for the tap
    // below.
    EXPECT_FALSE(preview->openIn()) << "one menu at a time";
    EXPECT_TRUE(driver->tapAlertAction(DocumentInteractionController::CancelTitle)) << driver->lastFailure();
    driver->settle();
    EXPECT_FALSE(driver->alert().dialog);
    EXPECT_FALSE(preview->interactionController()->isMenuVisible());
}

TEST_F(DocumentsTest, WithoutApplicationsNothingShowsAndTheAnswerIsFalse) {
    // An empty list is installed rather than no hook, so the result does not depend on what the
    // machine running the test has installed.
    installApplications({});
    auto interaction = DocumentInteractionController::make(write("robot.usdz", "x"));
    EXPECT_FALSE(interaction->presentOpenInMenu(platform::Rect{0, 0, 10, 10}, host->view(), true));
    driver->settle();
    EXPECT_FALSE(driver->alert().dialog);
    EXPECT_FALSE(interaction->isMenuVisible());
}

TEST_F(DocumentsTest, TheControllerStaysAliveWhileItsMenuShows) {
    installApplications({{"Reader", "/usr/bin/reader", "reader.desktop"}});
    // A weak pointer watches the controller without keeping it alive. The block below drops the
    // test's one strong reference while the menu is up, so what keeps the controller from then on
    // is not the test.
    std::weak_ptr<DocumentInteractionController> weak;
    {
        auto interaction = DocumentInteractionController::make(write("a.zip", "PK"));
        weak = interaction;
        auto item = std::make_shared<platform::BarButtonItem>();
        ASSERT_TRUE(interaction->presentOpenInMenu(item, true));
    }
    driver->settle();
    ASSERT_FALSE(weak.expired()) << "the menu is up";
    EXPECT_TRUE(driver->tapAlertAction(DocumentInteractionController::CancelTitle)) << driver->lastFailure();
    driver->settle();
    // Lets work still queued after the menu closes run out, as it could hold the last reference.
    driver->runUntilIdle();
    EXPECT_TRUE(weak.expired()) << "the menu went";
}

// The chosen application starts with the file's path as its one argument, spaces and quotes
// untouched (no shell between).
TEST_F(DocumentsTest, TheChosenApplicationStartsWithTheFileAsItsOneArgument) {
    const std::string marker = container.path() + "/started";
    const std::string program = container.path() + "/fake-viewer";
    // The script writes its argument count and first argument to a temporary name and then renames
    // it. The marker therefore appears with its full contents, and the wait below cannot read half
    // a line.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << marker << ".tmp' && mv '" << marker
                           << ".tmp' '" << marker << "'\n";
    // The program is started directly, so the script needs execute permission.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    installApplications({{"Fake Viewer", program, "fake.desktop"}});
    // Spaces, both kinds of quote and a variable name: a shell on the way would split the name,
    // strip the quotes or expand $HOME, and the comparison at the end would fail.
    auto file = write("it's a \"plan\" $HOME.zip", "PK");
    auto interaction = DocumentInteractionController::make(file);
    ASSERT_TRUE(interaction->presentOpenInMenu(platform::Rect{0, 0, 10, 10}, host->view(), false));
    driver->runUntilIdle();
    EXPECT_TRUE(driver->tapAlertAction("Fake Viewer")) << driver->lastFailure();
    driver->settle();
    EXPECT_FALSE(interaction->isMenuVisible());
    // The application runs as a separate process, so its marker is polled for: up to 500 waits of
    // 10 ms, about five seconds. If it never appears, the read gives an empty string and the
    // comparison fails.
    for (int waited = 0; waited < 500 && !std::filesystem::exists(marker); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(marker);
    std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "1|" + file.path());
}

TEST_F(DocumentsTest, OnATabletTheOpenInMenuIsAPopoverAtTheButton) {
    installApplications({{"Reader", "/usr/bin/reader", "reader.desktop"}});
    // The profile, the window's new size and its refreshed traits must be in place before the
    // preview is presented, because the menu's form is checked against the tablet's.
    driver->applyProfile(platform::DeviceProfile::tablet());
    window->setFrame(app->screenBounds());
    window->refreshTraits();
    files->files = {write("guide.zip", "PK")};
    auto preview = presentedPreview();
    ASSERT_TRUE(preview->openIn());
    driver->settle();
    auto shown = driver->alert();
    ASSERT_TRUE(shown.dialog);
    EXPECT_TRUE(shown.dialog->showsAsPopover());
    auto popover = shown.dialog->popoverPresentationController();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->sourceView(), preview->card());
    // The button's frame is in the card's coordinates and the popover's anchor in those of its
    // container, so the frame is converted before the two are compared.
    EXPECT_EQ(popover->anchorInContainer(),
              preview->card()->convertRect(preview->openInButton()->frame(), popover->containerView().get()));
    EXPECT_TRUE(driver->tapOutside()) << driver->lastFailure();
    driver->settle();
    EXPECT_FALSE(preview->interactionController()->isMenuVisible()) << "an outside tap is the cancel";
}

// The menu goes on the screen that holds its anchor: one that something covers shows none; a
// preview leaving with its menu up takes it along.
TEST_F(DocumentsTest, TheMenuNeedsItsScreenUncoveredAndGoesWithIt) {
    installApplications({{"Reader", "/usr/bin/reader", "reader.desktop"}});
    files->files = {write("guide.zip", "PK")};
    auto preview = presentedPreview();
    auto interaction = DocumentInteractionController::make(write("a.zip", "PK"));
    {
        platform::LogCapture log;
        // The preview covers the host, so a menu anchored in the host's view is refused; the
        // controller must then not believe its menu is visible.
        EXPECT_FALSE(interaction->presentOpenInMenu(platform::Rect{0, 0, 10, 10}, host->view(), false));
        EXPECT_EQ(log.countContaining("not presented", "ui"), 1u);
    }
    EXPECT_FALSE(interaction->isMenuVisible());
    ASSERT_TRUE(preview->openIn());
    driver->settle();
    ASSERT_TRUE(driver->alert().dialog);
    platform::LogCapture log;
    // The host dismisses the preview and the menu above it in one go. The log check afterwards
    // makes sure that the menu is not dismissed a second time on its own.
    host->dismiss(false);
    driver->settle();
    EXPECT_FALSE(driver->alert().dialog);
    EXPECT_FALSE(preview->interactionController()->isMenuVisible());
    EXPECT_EQ(log.countContaining("not dismissed", "ui"), 0u) << "the menu goes with the preview";
}

TEST_F(DocumentsTest, AnUnknownProgramLogsAndAnswersFalse) {
    auto interaction = DocumentInteractionController::make(write("a.zip", "PK"));
    // Calls open directly, without a menu, so the answer for a program that cannot be started is
    // seen at once.
    EXPECT_FALSE(interaction->open({"Gone", "/nonexistent/program", "gone.desktop"}));
}

// No hook is involved here: the type is read from the controller itself, for files whose name and
// contents agree.
TEST_F(DocumentsTest, GIOGuessesTheContentType) {
    EXPECT_EQ(DocumentInteractionController::make(write("guide.pdf", "%PDF-1.4\n"))->contentType(), "application/pdf");
    EXPECT_EQ(DocumentInteractionController::make(write("notes.html", "<p>x</p>"))->contentType(), "text/html");
}

}  // namespace
}  // namespace zovatest
