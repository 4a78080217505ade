/*
 * Drives the PDF view inside a test window and checks its layout, its page bitmaps, its links and
 * its gallery screen. Most tests put a sample document on screen, let the driver run until idle
 * and then read the view's state or tap it. Page frames are in the scroll view's content
 * coordinates, so a tap is worked out from page points through the frame and the current scroll
 * position. The driver has to settle after each change, since frames, cached pages and offsets are
 * read straight afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/pdf/PDFDocument.hpp"
#include "Platform/pdf/PDFView.hpp"
#include "Platform/pdf/PDFViewDelegate.hpp"
#include "Platform/pdf/testing/PDFGallery.hpp"
#include "Platform/pdf/testing/SamplePDF.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace zovatest {
namespace {

using platform::PDFDocument;
using platform::PDFView;
using platform::Rect;
using platform::SamplePDF;

// Records the address of each link the view reports, in order. The test empties the list itself
// between taps.
class LinkTaps : public platform::PDFViewDelegate {
public:
    std::vector<std::string> urls;
    void pdfViewWillClickOnLink(PDFView&, const platform::URL& url) override { urls.push_back(url.absoluteString()); }
};

class PDFViewTest : public UITest {
protected:
    // Adds the view to the window before giving it a document, then runs until idle so that
    // callers can read frames and cached pages at once.
    std::shared_ptr<PDFView> shown(Rect frame, int pages = 2) {
        auto view = add<PDFView>(window, frame);
        view->setDocument(PDFDocument::withData(SamplePDF::bytes(pages)));
        driver->runUntilIdle();
        return view;
    }
    // A point of a page (in its points) in the window.
    static platform::Point onPage(const PDFView& view, int page, platform::Point point) {
        const Rect frame = view.pageFrame(page);
        // One factor serves both axes because pages keep their proportions. In a view 375 wide the
        // page frame is 359 wide, so the factor is 359 / PageWidth. The result depends on the
        // scroll offset at the time, so call this again after scrolling.
        const double fit = frame.width() / SamplePDF::PageWidth;
        const platform::Point inContent{frame.minX() + point.x * fit, frame.minY() + point.y * fit};
        return view.scrollView()->convertPointToWindow(inContent);
    }
};

TEST_F(PDFViewTest, PagesStackEightPointsApartFittedToTheWidth) {
    auto view = shown({0, 0, 375, 600});
    // Eight points are left free on either side, which gives 359 here.
    const double width = 375 - 16;
    const double height = width * SamplePDF::PageHeight / SamplePDF::PageWidth;
    EXPECT_EQ(view->pageFrame(0), (Rect{8, 8, width, height}));
    EXPECT_EQ(view->pageFrame(1), (Rect{8, 8 + height + 8, width, height}));
    EXPECT_EQ(view->pageFrame(2), Rect{});
    // Two pages have three gaps of 8: above, between and below.
    EXPECT_DOUBLE_EQ(view->scrollView()->contentSize().height, 8 + height + 8 + height + 8);
    EXPECT_EQ(platform::describe(*view).find("\"PDF page 1/2\"") != std::string::npos, true) << platform::describe(*view);

    // Given its document before it is in a window, it still starts with page one below the
    // status bar.
    auto early = std::make_shared<PDFView>(Rect{0, 0, 375, 600});
    early->setDocument(PDFDocument::withData(SamplePDF::bytes()));
    window->addSubview(early);
    driver->runUntilIdle();
    // Guards the next check: with a minimum of 0, a view that never adjusted its offset could pass
    // as well.
    ASSERT_LT(early->scrollView()->minimumContentOffset().y, 0);
    EXPECT_EQ(early->scrollView()->contentOffset(), early->scrollView()->minimumContentOffset());

    // A wider view refits them.
    view->setFrame({0, 0, 768, 600});
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(view->pageFrame(0).width(), 768 - 16);
}

TEST_F(PDFViewTest, OnlyThePagesInSightAndOneEachSideHoldBitmaps) {
    // Pages taller than the view, clear of the status bar: one shows at a time.
    auto view = shown({0, 100, 375, 300}, 6);
    // The first page has no neighbour before it, so two pages are held rather than three.
    EXPECT_EQ(view->cachedPageIndices(), (std::vector<int>{0, 1}));
    EXPECT_EQ(view->shownPageIndices(), (std::vector<int>{0, 1}));

    view->goToPage(3);
    driver->runUntilIdle();
    EXPECT_EQ(view->currentPageIndex(), 3);
    // Page 3 is in sight and 2 and 4 are its neighbours; 0 and 1 must have been let go. The
    // description counts from 1, so index 3 reads "4/6".
    EXPECT_EQ(view->cachedPageIndices(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(view->shownPageIndices(), (std::vector<int>{2, 3, 4}));
    EXPECT_NE(platform::describe(*view).find("\"PDF page 4/6\""), std::string::npos) << platform::describe(*view);

    view->goToPage(5);
    driver->runUntilIdle();
    // At the last page the range stops at index 5, leaving one neighbour.
    EXPECT_EQ(view->cachedPageIndices(), (std::vector<int>{4, 5}));
    EXPECT_EQ(view->currentPageIndex(), 5);
}

TEST_F(PDFViewTest, ALinkTapReportsItsURLOrGoesToItsPageAndElsewhereNothing) {
    auto view = shown({0, 60, 375, 700});
    auto taps = std::make_shared<LinkTaps>();
    view->setDelegate(taps);
    struct Tap {
        const char* what;
        platform::Point point;
        std::vector<std::string> urls;
    };
    // Points are in page points on the first page, and an empty list means nothing may be
    // reported. The far corner, 1 point inside, and the spot 4 points below the edge together pin
    // down the tappable area.
    const Tap cases[] = {
        {"the guide link", SamplePDF::GuideLinkRect.center(), {SamplePDF::GuideURL}},
        {"the mail link", SamplePDF::MailLinkRect.center(), {SamplePDF::MailURL}},
        {"the link's far corner", {SamplePDF::GuideLinkRect.maxX() - 1, SamplePDF::GuideLinkRect.maxY() - 1}, {SamplePDF::GuideURL}},
        {"just below the guide link", {SamplePDF::GuideLinkRect.midX(), SamplePDF::GuideLinkRect.maxY() + 4}, {}},
        {"the band", SamplePDF::BandRect.center(), {}},
        {"the margin", {4, 4}, {}},
    };
    for (const Tap& tap : cases) {
        SCOPED_TRACE(tap.what);
        // Cleared first so that the comparison sees this tap alone.
        taps->urls.clear();
        driver->tapAt(onPage(*view, 0, tap.point));
        driver->runUntilIdle();
        EXPECT_EQ(taps->urls, tap.urls);
        EXPECT_EQ(view->currentPageIndex(), 0);
    }

    // Page two's link back to page one: the view scrolls there, the delegate hears nothing.
    view->goToPage(1);
    // The scroll must have settled before the tap point is computed, because onPage uses the
    // current offset.
    driver->runUntilIdle();
    ASSERT_EQ(view->currentPageIndex(), 1);
    driver->tapAt(onPage(*view, 1, SamplePDF::BackLinkRect.center()));
    advance(1);
    EXPECT_TRUE(taps->urls.empty());
    EXPECT_EQ(view->currentPageIndex(), 0);
    // The top is the minimum offset, not 0, since bars over the content can make it negative.
    EXPECT_EQ(view->scrollView()->contentOffset().y, view->scrollView()->minimumContentOffset().y);
}

// The gallery's screen: the sample inside a navigation bar, on its first page.
TEST_F(PDFViewTest, TheGalleryShowsTheSampleOnItsFirstPage) {
    auto& catalogue = platform::ScreenCatalogue::shared();
    // The catalogue is shared within the process, so the screen is registered only if it is not
    // there yet.
    if (!catalogue.contains("gallery.pdf")) platform::registerPDFGallery(catalogue);
    ASSERT_TRUE(catalogue.build("gallery.pdf", *window));
    driver->runUntilIdle();
    const std::string text = platform::describe(*window);
    EXPECT_NE(text.find("NavigationBar \"Store guide.pdf\""), std::string::npos) << text;
    EXPECT_NE(text.find("PDFView \"PDF page 1/2\""), std::string::npos) << text;
}

}  // namespace
}  // namespace zovatest
