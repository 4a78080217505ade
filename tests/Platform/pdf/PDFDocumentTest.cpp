/*
 * Checks how PDF documents are opened, read and drawn, using a generated sample and small PDFs
 * assembled as text. The sample is opened both from disk and from memory, and both must give the
 * same pages, text and links. Hand-built documents cover what the tests need to control exactly,
 * such as a named destination or an encryption dictionary. Drawing is judged by single pixels of a
 * bitmap at twice the page size, and failures by the error code left in the caller's error object.
 * Link rectangles are expected in page points measured from the top, unlike the PDF's own
 * bottom-up coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/pdf/PDFDocument.hpp"
#include "Platform/pdf/testing/SamplePDF.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"

namespace zovatest {
namespace {

using platform::Data;
using platform::PDFDocument;
using platform::Rect;
using platform::SamplePDF;
using platform::URL;

Data bytesOf(const std::string& text) { return Data(text.begin(), text.end()); }

// A document written out by hand: the objects numbered from 1 (the catalogue first), the
// cross-reference table and the trailer with what else it says.
Data handWritten(const std::vector<std::string>& objects, const std::string& trailer = {}) {
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so that it points at the "N 0 obj" line. The header
        // is 9 bytes long, which puts object 1 at offset 9.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // The table has one entry more than there are objects, because entry 0 is the head of the free
    // list, with generation 65535. Four objects give "0 5".
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        // An entry must be exactly 20 bytes: 10 digits, a space, 5 digits, a space, "n", a space
        // and a newline. The 21st byte holds the terminating null.
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    // /Root always names object 1, which is why the catalogue has to come first in the list. The
    // caller's trailer text lands inside the dictionary, so it must be made of key and value
    // pairs. startxref gives the byte offset of the word "xref".
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " + trailer + " >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return bytesOf(out);
}

// One page under the standard security handler, with keys no empty password opens.
Data encryptedDocument() {
    // The encryption dictionary is the fourth string, hence object 4 in /Encrypt. /O and /U are
    // hexadecimal strings of 64 digits, which makes the 32 bytes each that revision 2 calls for.
    return handWritten({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                        "<< /Filter /Standard /V 1 /R 2 /P -4 /O <" + std::string(64, 'a') + "> /U <" + std::string(64, 'b') + "> >>"},
                       "/Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>]");
}

// Compares each number separately with half a point of slack, so that small rounding in a
// converted rectangle does not fail a test.
void expectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 0.5);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 0.5);
    EXPECT_NEAR(actual.size.width, expected.size.width, 0.5);
    EXPECT_NEAR(actual.size.height, expected.size.height, 0.5);
}

TEST(PDFDocumentTest, TheSampleOpensWithTwoPagesTheirSizesTextAndLinks) {
    platform::TemporaryContainer container;
    const std::string path = container.path() + "/guide.pdf";
    ASSERT_TRUE(SamplePDF::write(path));
    platform::Error error;
    auto fromFile = PDFDocument::open(URL::fileURL(path), &error);
    ASSERT_TRUE(fromFile) << error.localizedDescription();
    auto fromBytes = PDFDocument::withData(SamplePDF::bytes());
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(fromFile->documentURL()->path(), path);
    EXPECT_FALSE(fromBytes->documentURL());

    // The same checks run on both documents, so a difference between reading a file and reading
    // memory would show here.
    for (const auto& document : {fromFile, fromBytes}) {
        ASSERT_EQ(document->pageCount(), 2);
        EXPECT_NEAR(document->pageSize(0).width, SamplePDF::PageWidth, 0.01);
        EXPECT_NEAR(document->pageSize(1).height, SamplePDF::PageHeight, 0.01);
        EXPECT_NE(document->pageText(0).find(SamplePDF::PageOneTitle), std::string::npos) << document->pageText(0);
        EXPECT_NE(document->pageText(1).find(SamplePDF::PageTwoTitle), std::string::npos) << document->pageText(1);

        auto links = document->links(0);
        ASSERT_EQ(links.size(), 2u);
        // Sorting from the top down makes the indices below independent of the order in which
        // links are returned: the guide link is first, the mail link second.
        std::sort(links.begin(), links.end(), [](const auto& a, const auto& b) { return a.bounds.origin.y < b.bounds.origin.y; });
        ASSERT_TRUE(links[0].url);
        EXPECT_EQ(links[0].url->absoluteString(), SamplePDF::GuideURL);
        expectNear(links[0].bounds, SamplePDF::GuideLinkRect);
        ASSERT_TRUE(links[1].url);
        EXPECT_EQ(links[1].url->absoluteString(), SamplePDF::MailURL);
        expectNear(links[1].bounds, SamplePDF::MailLinkRect);
        EXPECT_FALSE(links[0].destinationPage);
        const auto back = document->links(1);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_FALSE(back[0].url);
        // Page indices count from 0, so the link on the second page that leads to the first reads
        // 0.
        EXPECT_EQ(back[0].destinationPage, 0);
        expectNear(back[0].bounds, SamplePDF::BackLinkRect);
    }
    // Out of range.
    EXPECT_EQ(fromBytes->pageSize(2), platform::Size{});
    EXPECT_EQ(fromBytes->pageText(-1), "");
    EXPECT_TRUE(fromBytes->links(2).empty());
}

// A link by a named destination on a page 200 x 300 points: its page found through the names,
// its rectangle turned to stand from the top.
TEST(PDFDocumentTest, ANamedDestinationLeadsToItsPage) {
    // References follow the position in this list: /Dests points to the sixth string, where
    // "later" leads to object 4. That is the second of the /Kids, so the link must report page
    // index 1.
    auto document = PDFDocument::withData(handWritten({
        "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 6 0 R >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Annots [5 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>",
        "<< /Type /Annot /Subtype /Link /Rect [20 250 120 280] /Dest (later) >>",
        "<< /Names [(later) [4 0 R /XYZ 0 300 0]] >>",
    }));
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 2);
    const auto links = document->links(0);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].destinationPage, 1);
    EXPECT_FALSE(links[0].url);
    // The PDF rectangle runs from (20, 250) to (120, 280), measured from the bottom of a page 300
    // high. Its top is therefore 300 - 280 = 20 from the upper edge, with width 100 and height 30.
    expectNear(links[0].bounds, Rect{20, 20, 100, 30});
}

TEST(PDFDocumentTest, APageDrawnAtScaleTwoShowsItsFillOnWhitePaper) {
    auto document = PDFDocument::withData(SamplePDF::bytes());
    ASSERT_TRUE(document);
    struct Probe {
        int page;
        double x, y;  // page points
        unsigned rgb;
    };
    const Rect band = SamplePDF::BandRect;
    // The first and last probes look at the same spot on different pages, so drawing the wrong
    // page shows up as the wrong fill. The two white probes lie outside the band, one of them only
    // 5 points from its left edge.
    const Probe probes[] = {
        {0, band.maxX() - 10, band.maxY() - 10, SamplePDF::PageOneFill},
        {0, 10, 10, 0xFFFFFF},
        {0, band.minX() - 5, band.midY(), 0xFFFFFF},
        {1, band.maxX() - 10, band.maxY() - 10, SamplePDF::PageTwoFill},
    };
    for (const Probe& probe : probes) {
        // Each probe gets a new bitmap, so no pixel can be left over from a page drawn earlier.
        auto bitmap = platform::BitmapContext::make(static_cast<int>(SamplePDF::PageWidth * 2),
                                                    static_cast<int>(SamplePDF::PageHeight * 2),
                                                    platform::BitmapContext::Format::PremultipliedBGRA);
        ASSERT_TRUE(document->drawPage(probe.page, bitmap->context(), 2));
        // Page points are doubled to reach pixels, and a pixel takes 4 bytes. The probe at (10,
        // 10) reads row 20, 80 bytes in. Rows are stepped by bytesPerRow, which may be more than
        // width times 4.
        const std::uint8_t* pixel = bitmap->data() + static_cast<int>(probe.y * 2) * bitmap->bytesPerRow() + static_cast<int>(probe.x * 2) * 4;
        SCOPED_TRACE("page " + std::to_string(probe.page) + " at " + std::to_string(probe.x) + "," + std::to_string(probe.y));
        // Bytes lie in the order blue, green, red, alpha, so red is at index 2. Alpha must be
        // exactly 255: on opaque paper the premultiplied colours equal the plain ones and can be
        // compared directly.
        EXPECT_NEAR(pixel[2], (probe.rgb >> 16) & 0xFF, 2);
        EXPECT_NEAR(pixel[1], (probe.rgb >> 8) & 0xFF, 2);
        EXPECT_NEAR(pixel[0], probe.rgb & 0xFF, 2);
        EXPECT_EQ(pixel[3], 255);
    }
    auto bitmap = platform::BitmapContext::make(10, 10, platform::BitmapContext::Format::PremultipliedBGRA);
    EXPECT_FALSE(document->drawPage(2, bitmap->context(), 2));
}

TEST(PDFDocumentTest, DamagedEncryptedAndMissingDocumentsAreErrors) {
    platform::TemporaryContainer container;
    const Data sample = SamplePDF::bytes();
    struct Case {
        const char* name;
        Data bytes;
        PDFDocument::ErrorCode code;
    };
    // The cut-off case keeps a valid header but loses the rest, and it needs a sample of at least
    // 300 bytes for the iterator range to be valid. Only the last case is well formed, so it must
    // be told apart from damage by its own code.
    const Case cases[] = {
        {"text", bytesOf("Opening hours: 9 to 5\n"), PDFDocument::Damaged},
        {"empty", Data{}, PDFDocument::Damaged},
        {"header only", bytesOf("%PDF-1.4\n"), PDFDocument::Damaged},
        {"first 300 bytes", Data(sample.begin(), sample.begin() + 300), PDFDocument::Damaged},
        {"password", encryptedDocument(), PDFDocument::Encrypted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a code set by one case cannot satisfy the next.
        platform::Error error;
        EXPECT_FALSE(PDFDocument::withData(c.bytes, &error));
        EXPECT_EQ(error.domain, PDFDocument::ErrorDomain);
        EXPECT_EQ(error.code, c.code) << error.localizedDescription();
        // Every case overwrites the same path, and opening it from disk must end in the same code
        // as reading the bytes from memory.
        const std::string path = container.path() + "/case.pdf";
        ASSERT_TRUE(platform::writeFileAtomically(path, c.bytes));
        platform::Error fromFile;
        EXPECT_FALSE(PDFDocument::open(URL::fileURL(path), &fromFile));
        EXPECT_EQ(fromFile.code, c.code);
    }
    platform::Error missing;
    EXPECT_FALSE(PDFDocument::open(URL::fileURL(container.path() + "/none.pdf"), &missing));
    EXPECT_EQ(missing.code, PDFDocument::Unreadable);
    // A URL that is not a file URL is reported with the same code as a path where no file exists.
    EXPECT_FALSE(PDFDocument::open(*URL::parse("https://example.com/guide.pdf"), &missing));
    EXPECT_EQ(missing.code, PDFDocument::Unreadable);
}

}  // namespace
}  // namespace zovatest
