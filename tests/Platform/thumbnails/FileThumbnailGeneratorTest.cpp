/*
 * Tests the thumbnail generator on real files written to a temporary folder or taken from the
 * media fixtures. Both tests fill a table of files and requests, pass each request to generate,
 * which blocks until the asynchronous answer has come, and compare the recorded outcome. The first
 * checks the size, scale and sampled colours of the pictures, the second the error code for files
 * and requests that yield none. Each outcome must be a single answer on the generator's own queue
 * and hold either a thumbnail or an error, not both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/pdf/testing/SamplePDF.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/thumbnails/FileThumbnailGenerator.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/images/Image.hpp"
#include "tests/support/ImagePixels.hpp"
#include "tests/support/media/MediaFixtureFiles.hpp"
#include "tools/mediafixtures/MediaFixtures.hpp"

namespace filethumbnailgeneratortest {
namespace {

using platform::Data;
using platform::FileThumbnailGenerator;
using platform::Image;
using platform::ThumbnailRequest;
using platform::URL;
namespace fixtures = zova::mediafixtures;

// What one request answered. The call count makes a repeated answer visible, and the queue label
// is taken inside the handler, where it tells which queue ran it.
struct Outcome {
    int calls = 0;
    std::optional<platform::ThumbnailRepresentation> thumbnail;
    std::optional<platform::Error> error;
    std::string queue;
};

using zovatest::distance;
using zovatest::pixelOf;
using zovatest::RGB;
using zovatest::rgbOf;

class FileThumbnailGeneratorTest : public ::testing::Test {
protected:
    // Unscripted files go to libav; GStreamer is not started.
    void SetUp() override { platform::MediaEngine::setDefault(platform::ScriptedEngine::make()); }
    // The default engine is process-wide state, so the scripted one is taken out again after each
    // test.
    void TearDown() override { platform::MediaEngine::setDefault(nullptr); }

    // Turns the asynchronous request into a blocking call. The handler runs on the generator's
    // queue, so this has to be called from another thread, or the wait would hold up the very
    // queue that is to answer.
    static Outcome generate(const ThumbnailRequest& request) {
        auto& generator = FileThumbnailGenerator::shared();
        auto outcome = std::make_shared<Outcome>();
        platform::DispatchSemaphore done;
        generator.generateBestRepresentation(request, [outcome, &done](auto thumbnail, auto error) {
            ++outcome->calls;
            outcome->thumbnail = std::move(thumbnail);
            outcome->error = std::move(error);
            outcome->queue = platform::DispatchQueue::currentLabel();
            // Signalled after the fields are written, so the waiting thread reads a complete
            // outcome.
            done.signal();
        });
        // An EXPECT, because the ASSERT macros of GoogleTest return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(done.wait(30));
        // Whatever else the request would answer comes before this on the serial queue.
        platform::DispatchSemaphore after;
        // Being serial, the queue runs this block only after work queued earlier, so a second
        // answer already waiting there is counted before the outcome is copied.
        generator.queue()->async([&after] { after.signal(); });
        EXPECT_TRUE(after.wait(30));
        return *outcome;
    }
    URL written(const std::string& name, const Data& bytes) {
        const std::string path = container.path() + "/" + name;
        EXPECT_TRUE(platform::writeFileAtomically(path, bytes));
        return URL::fileURL(path);
    }
    // Builds opaque pixels of one colour, four bytes each in the order red, green, blue, alpha; a
    // 10 by 10 picture gives 400 bytes.
    static Data filled(std::uint32_t width, std::uint32_t height, unsigned hex) {
        Data rgba;
        for (std::uint32_t i = 0; i < width * height; ++i) {
            const RGB c = rgbOf(hex);
            rgba.insert(rgba.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
        }
        return rgba;
    }
    // PNG keeps the pixels exactly, so the cases built with it can allow a colour distance of only
    // 2.
    URL png(const std::string& name, std::uint32_t width, std::uint32_t height, unsigned hex) {
        return written(name, *Image::withPixels(width, height, filled(width, height, hex))->pngData());
    }
    // JPEG is lossy even at quality 0.9, hence the wider tolerance of 6 for its case.
    URL jpeg(const std::string& name, std::uint32_t width, std::uint32_t height, unsigned hex) {
        return written(name, *Image::withPixels(width, height, filled(width, height, hex))->jpegData(0.9));
    }

    platform::TemporaryContainer container;
};

// Each picture fitted inside size x scale with its aspect kept, at the request's scale, and its
// content where it was: the fill of an image, a PDF's first page, the clip at 1 s.
TEST_F(FileThumbnailGeneratorTest, ImagesPDFsAndMoviesAreFittedInsideSizeTimesScale) {
    const std::string pdf = container.path() + "/guide.pdf";
    ASSERT_TRUE(platform::SamplePDF::write(pdf));
    // One point to sample. Fractions let the same point be named whatever the size of the
    // thumbnail, and tolerance is the largest colour distance allowed there.
    struct Probe {
        double x, y;  // as fractions of the picture
        RGB colour;
        int tolerance;
    };
    // size is in points and is multiplied by scale to give the pixel box; width and height are the
    // pixels expected after fitting.
    struct Case {
        const char* what;
        URL file;
        platform::Size size;
        double scale;
        std::uint32_t width, height;
        std::vector<Probe> probes;
    };
    const RGB teal = rgbOf(0x1E8C8C);
    // The longer side fills the box and the other follows. The 400 by 200 PNG in a box of 44 x 2 =
    // 88 is scaled by 0.22 to 88 by 44, and the 100 by 300 JPEG in a box of 44 x 3 = 132 by 0.44
    // to 44 by 132. The 10 by 10 PNG grows to 88 by 88, so small pictures are enlarged too. The
    // PDF is probed inside its fill and near a white corner, the clip in the first and last
    // quarter of its width.
    const Case cases[] = {
        {"a square PNG", png("square.png", 300, 300, 0x1E8C8C), {44, 44}, 2, 88, 88, {{0.5, 0.5, teal, 2}}},
        {"a wide PNG", png("wide.png", 400, 200, 0x1E8C8C), {44, 44}, 2, 88, 44, {{0.1, 0.9, teal, 2}}},
        {"a small PNG, made larger", png("small.png", 10, 10, 0x1E8C8C), {44, 44}, 2, 88, 88, {{0.5, 0.5, teal, 2}}},
        {"a tall JPEG", jpeg("tall.jpg", 100, 300, 0x1E8C8C), {44, 44}, 3, 44, 132, {{0.5, 0.5, teal, 6}}},
        {"a PDF's first page", URL::fileURL(pdf), {60, 60}, 2, 85, 120,
         {{370.0 / platform::SamplePDF::PageWidth, 220.0 / platform::SamplePDF::PageHeight, rgbOf(platform::SamplePDF::PageOneFill), 6},
          {0.02, 0.02, rgbOf(0xFFFFFF), 2}}},
        {"the clip at 1 s", URL::fileURL(zovatest::mediaFixturePath("clip.mp4")), {44, 44}, 2, 88, 66,
         {{0.125, 0.4, {fixtures::Bars[0].r, fixtures::Bars[0].g, fixtures::Bars[0].b}, 24},
          {0.875, 0.4, {fixtures::Bars[3].r, fixtures::Bars[3].g, fixtures::Bars[3].b}, 24}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The representation types are left at their default here, and the answer is still
        // expected to be of type Thumbnail.
        ThumbnailRequest request;
        request.fileURL = c.file;
        request.size = c.size;
        request.scale = c.scale;
        const Outcome outcome = generate(request);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.queue, FileThumbnailGenerator::shared().queue()->label());
        // Prints the error's text when there is no thumbnail, and stops before the pointer is
        // used.
        ASSERT_TRUE(outcome.thumbnail) << (outcome.error ? outcome.error->localizedDescription() : "");
        EXPECT_FALSE(outcome.error);
        EXPECT_EQ(outcome.thumbnail->type, ThumbnailRequest::Thumbnail);
        const auto& image = outcome.thumbnail->image;
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        EXPECT_EQ(image->scale(), c.scale);
        // The cast drops the fraction: for the wide PNG, 0.1 of 88 is 8.8 and gives column 8, and
        // 0.9 of 44 is 39.6 and gives row 39. Fractions below 1 therefore stay inside the picture.
        for (const Probe& probe : c.probes)
            EXPECT_LE(distance(pixelOf(*image, static_cast<int>(probe.x * c.width), static_cast<int>(probe.y * c.height)),
                               probe.colour),
                      probe.tolerance)
                << "at " << probe.x << "," << probe.y;
    }
}

// One error, on the generator's queue, for what has no thumbnail, what cannot be read, and a
// request that asks for nothing that can be made.
TEST_F(FileThumbnailGeneratorTest, OtherUnreadableAndDamagedFilesGetOneError) {
    // Read whole so that a case below can keep just its first 2000 bytes; the fixture has to be at
    // least that long.
    auto clip = platform::readFile(zovatest::mediaFixturePath("clip.mp4"));
    ASSERT_TRUE(clip);
    const std::string text = "Opening hours: 9 to 5\n";
    struct Case {
        const char* what;
        URL file;
        platform::Size size;
        unsigned types;
        FileThumbnailGenerator::ErrorCode code;
    };
    // Files of a kind that has no thumbnail are Unsupported. Files that are missing, or that begin
    // like a known kind and then break off, are Unreadable. The BadRequest cases use a sound PNG,
    // so only the request can be at fault: a width of 0, no type asked for, or 3000 points at
    // scale 2, which would be 6000 pixels a side.
    const Case cases[] = {
        {"a text file", written("notes.txt", Data(text.begin(), text.end())), {44, 44}, ThumbnailRequest::Thumbnail,
         FileThumbnailGenerator::Unsupported},
        {"bytes of no kind", written("blob.bin", Data(64, 0x5A)), {44, 44}, ThumbnailRequest::Thumbnail, FileThumbnailGenerator::Unsupported},
        {"a missing file", URL::fileURL(container.path() + "/none.png"), {44, 44}, ThumbnailRequest::Thumbnail,
         FileThumbnailGenerator::Unreadable},
        {"a damaged PNG", written("broken.png", Data{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3}), {44, 44},
         ThumbnailRequest::Thumbnail, FileThumbnailGenerator::Unreadable},
        {"a damaged PDF", written("broken.pdf", Data{'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'}), {44, 44},
         ThumbnailRequest::Thumbnail, FileThumbnailGenerator::Unreadable},
        {"a movie cut short", written("cut.mp4", Data(clip->begin(), clip->begin() + 2000)), {44, 44},
         ThumbnailRequest::Thumbnail, FileThumbnailGenerator::Unreadable},
        {"no size", png("square.png", 30, 30, 0x1E8C8C), {0, 44}, ThumbnailRequest::Thumbnail, FileThumbnailGenerator::BadRequest},
        {"no thumbnail type", png("square.png", 30, 30, 0x1E8C8C), {44, 44}, 0, FileThumbnailGenerator::BadRequest},
        {"larger than is made", png("square.png", 30, 30, 0x1E8C8C), {3000, 3000}, ThumbnailRequest::Thumbnail,
         FileThumbnailGenerator::BadRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ThumbnailRequest request;
        request.fileURL = c.file;
        request.size = c.size;
        request.scale = 2;
        // Set from the case, since one of them asks for no type at all by passing 0.
        request.representationTypes = c.types;
        const Outcome outcome = generate(request);
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_EQ(outcome.queue, FileThumbnailGenerator::shared().queue()->label());
        EXPECT_FALSE(outcome.thumbnail);
        // Stops the test before the error is dereferenced.
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain, FileThumbnailGenerator::ErrorDomain);
        EXPECT_EQ(outcome.error->code, c.code) << outcome.error->localizedDescription();
    }
}

}  // namespace
}  // namespace filethumbnailgeneratortest
