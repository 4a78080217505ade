/*
 * Checks the still pictures that AssetImageGenerator takes out of a media asset: which frame it
 * picks, the time it reports, the size and turn of the picture, and how the asynchronous form
 * answers. Expected pixels come from sources apart from the generator: a plain libav decode of the
 * clip from its start, the fixture's bar colours, and the scripted test card. Each test runs with
 * a fresh scripted engine installed as the process default, which is unset again once the main run
 * loop is empty. Other inputs are made on the spot, such as a remuxed clip with a turn in its
 * track and a local HTTP back end for HLS.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/internal/FrameImage.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/media/scripted/ScriptedTestCard.hpp"
#include "Platform/media/thumbnails/AssetImageGenerator.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "tests/support/ImagePixels.hpp"
#include "tests/support/media/MediaFixtureFiles.hpp"
#include "tools/backend/MediaEndpoints.hpp"
#include "tools/backend/core/LocalBackend.hpp"
#include "tools/mediafixtures/MediaFixtures.hpp"

namespace assetimagegeneratortest {
namespace {

using platform::AssetImageGenerator;
using platform::Image;
using platform::MediaAsset;
using platform::MediaTime;
using platform::URL;
namespace fixtures = zova::mediafixtures;

std::shared_ptr<AssetImageGenerator> generatorFor(const URL& url) { return AssetImageGenerator::make(MediaAsset::make(url)); }
URL clipURL() { return URL::fileURL(zovatest::mediaFixturePath("clip.mp4")); }
// The time of a frame by its index, counted from zero: at 30 frames a second, frames(42) is 42/30,
// or 1.4 s.
MediaTime frames(int count) { return MediaTime::make(count, fixtures::FramesPerSecond); }

using zovatest::distance;
using zovatest::pixelOf;
using zovatest::RGB;

// Points of the row the fixture's moving square crosses, where frame 30's square and its
// neighbours' differ, and one in the middle of each bar.
struct Point {
    // Pixels in the full-size 320 by 240 picture, so the points hold for unscaled images.
    int x, y;
};
// The second row gives the bar centres: four bars share 320 pixels, 80 each, hence x 40, 120, 200
// and 280. The first row samples y 208 every five to seven pixels, close enough to catch the edges
// of a square that has moved by one frame.
const Point PixelTable[] = {{112, 208}, {117, 208}, {122, 208}, {128, 208}, {134, 208}, {139, 208}, {146, 208},
                            {40, 100},  {120, 100}, {200, 100}, {280, 100}};

// The scripted engine is the process's (so GStreamer is never started): unscripted files and URLs
// go to libav.
class AssetImageGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override { platform::MediaEngine::setDefault(engine); }
    // Blocks still queued on the main run loop run while the engine is the default; a pass that
    // returns 0 means none were left. Unsetting the default first would let a late block from this
    // test run without the engine it began with.
    void TearDown() override {
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::MediaEngine::setDefault(nullptr);
    }
    // GoogleTest builds a new fixture object for each test, so assets scripted in one test are not
    // carried into the next.
    std::shared_ptr<platform::ScriptedEngine> engine = platform::ScriptedEngine::make();
};

// Adds nothing to the set-up; it gives these tests a suite name of their own to be filtered by.
class ScriptedImageTest : public AssetImageGeneratorTest {};

// Every frame of the clip decoded from the start, one after the other, as RGBA: what the frames
// at their times are, independent of any seeking.
std::map<std::int64_t, std::shared_ptr<Image>> decodedInOrder(const std::string& path, const std::set<std::int64_t>& wanted) {
    std::map<std::int64_t, std::shared_ptr<Image>> found;
    AVFormatContext* in = nullptr;
    // A clip that can't be opened gives an empty map, which the caller catches by checking the
    // size.
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return found;
    const AVCodec* codec = nullptr;
    // Also fills in the decoder that suits the stream. A failure leaves a negative index, which
    // skips the decoding and goes straight to the release calls below.
    const int video = avformat_find_stream_info(in, nullptr) >= 0 ? av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0) : -1;
    AVCodecContext* decoder = video >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (decoder && avcodec_parameters_to_context(decoder, in->streams[video]->codecpar) >= 0 && avcodec_open2(decoder, codec, nullptr) >= 0) {
        const AVRational base = in->streams[video]->time_base;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // Takes every frame the decoder has ready. One packet may give no frame or several,
        // because frames can be held back for reordering, so the loop runs until the decoder asks
        // for more input or reports its end.
        auto take = [&] {
            while (avcodec_receive_frame(decoder, frame) == 0) {
                // Turns a timestamp in the stream's time base into a frame index. With a base of
                // 1/15360, for instance, a timestamp of 15360 is one second and becomes 30.
                const std::int64_t index = av_rescale_q(frame->best_effort_timestamp, base, AVRational{1, fixtures::FramesPerSecond});
                if (wanted.count(index)) {
                    // Four bytes a pixel with no padding between rows: 320 by 240 takes 307200
                    // bytes. The cast comes first so that the product is worked out in size_t.
                    platform::Data rgba(static_cast<std::size_t>(frame->width) * frame->height * 4);
                    // Source and destination sizes are equal, so this converts the pixel format
                    // without resizing.
                    SwsContext* scaler = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                                                        frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                    // RGBA is a packed format, so the first plane and stride are enough. The
                    // pointer goes into the buffer, which is why the buffer is moved into the
                    // image after the conversion and not before.
                    std::uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
                    int strides[4] = {frame->width * 4, 0, 0, 0};
                    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                    sws_freeContext(scaler);
                    found[index] = Image::withPixels(static_cast<std::uint32_t>(frame->width), static_cast<std::uint32_t>(frame->height),
                                                     std::move(rgba));
                }
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(in, packet) >= 0) {
            // Packets of other streams are skipped, yet still unreferenced below, since each
            // successful read hands over a reference.
            if (packet->stream_index == video && avcodec_send_packet(decoder, packet) >= 0) take();
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that the input has ended, and it then gives up the
        // frames it was holding back. Without this the last frames of the clip would be missing.
        if (avcodec_send_packet(decoder, nullptr) >= 0) take();
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    // Reached on every path once the file is open; freeing a decoder that was never allocated does
    // nothing.
    avcodec_free_context(&decoder);
    avformat_close_input(&in);
    return found;
}

// The image at 1 s asked for exactly (a seek to the key frame before it, then decoding up to it)
// is, point by point, the frame a decoder reading the clip from its start gives at 1 s; so are
// the frames either side of it, and the table tells the three apart.
TEST_F(AssetImageGeneratorTest, TheImageAtOneSecondIsTheFrameDecodedThere) {
    const auto reference = decodedInOrder(zovatest::mediaFixturePath("clip.mp4"), {29, 30, 31});
    // Guards the at() calls below, which would throw for a frame that was not decoded.
    ASSERT_EQ(reference.size(), 3u);
    auto generator = generatorFor(clipURL());
    // With no room on either side the generator must give the very frame asked for. With wide
    // tolerances, frame 31 could be answered with key frame 30.
    generator->setRequestedTimeTolerances(MediaTime::zero(), MediaTime::zero());
    // Key frames fall on 0, 30 and 60, so 30 is one itself, 29 is the last frame of the group
    // before it and 31 follows it. Asking for 29 after 30 also makes the same generator go back in
    // time.
    for (int index : {30, 29, 31}) {
        SCOPED_TRACE("frame " + std::to_string(index));
        MediaTime actual;
        platform::Error error;
        auto image = generator->copyImage(frames(index), &actual, &error);
        ASSERT_TRUE(image) << error.localizedDescription();
        EXPECT_EQ(actual, frames(index));
        ASSERT_EQ(image->width(), static_cast<std::uint32_t>(fixtures::Width));
        ASSERT_EQ(image->height(), static_cast<std::uint32_t>(fixtures::Height));
        const Image& expected = *reference.at(index);
        for (const Point& point : PixelTable) {
            SCOPED_TRACE(std::to_string(point.x) + "," + std::to_string(point.y));
            EXPECT_LE(distance(pixelOf(*image, point.x, point.y), pixelOf(expected, point.x, point.y)), 24);
        }
    }
    // Shows that the comparison above means something. A match there is a distance of at most 24;
    // here each neighbour must differ from frame 30 by more than 80 at one point or more, so a
    // picture one frame off could not pass.
    for (int neighbour : {29, 31}) {
        int differing = 0;
        for (const Point& point : PixelTable)
            if (distance(pixelOf(*reference.at(30), point.x, point.y), pixelOf(*reference.at(neighbour), point.x, point.y)) > 80)
                ++differing;
        EXPECT_GE(differing, 1) << "frame " << neighbour << " looks like frame 30 at every point of the table";
    }
}

// Which frame the tolerances choose, and the time reported for it (the clip: 30 frames a second,
// a key frame each second).
TEST_F(AssetImageGeneratorTest, TheTolerancesChooseTheFrameAndItsTimeIsReported) {
    const MediaTime any = MediaTime::positiveInfinity();
    struct Case {
        const char* what;
        // The accepted frames lie from time minus before to time plus after.
        MediaTime time, before, after, expected;
    };
    // 1.01 s falls between frame 30 at 1.0 s and frame 31 at about 1.033 s, so frame 30 is
    // showing. Frame 42 is at 1.4 s; a tenth each way gives 1.3 to 1.5 s, frames 39 to 45, and 39
    // comes first. The clip has 90 frames, so a request at 5 s ends on frame 89.
    const Case cases[] = {
        {"exact, on a frame", frames(42), MediaTime::zero(), MediaTime::zero(), frames(42)},
        {"exact, between frames: the one showing", MediaTime::make(101, 100), MediaTime::zero(), MediaTime::zero(), frames(30)},
        {"any: the key frame before", frames(42), any, any, frames(30)},
        {"a tenth of a second each way: the first frame inside", frames(42), MediaTime::make(1, 10), MediaTime::make(1, 10), frames(39)},
        {"none before, any after", frames(42), MediaTime::zero(), any, frames(42)},
        {"past the end: the last frame", MediaTime::make(5, 1), MediaTime::zero(), MediaTime::zero(), frames(89)},
        {"the start", MediaTime::zero(), MediaTime::zero(), MediaTime::zero(), MediaTime::zero()},
    };
    auto generator = generatorFor(clipURL());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The generator is shared by all the cases, so both tolerances are set anew for each one.
        generator->setRequestedTimeTolerances(c.before, c.after);
        MediaTime actual;
        platform::Error error;
        ASSERT_TRUE(generator->copyImage(c.time, &actual, &error)) << error.localizedDescription();
        EXPECT_EQ(actual, c.expected) << actual.description();
    }
}

// Remuxes the clip's video with a display matrix that turns it a quarter clockwise.
bool writeTurnedClip(const std::string& from, const std::string& to) {
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, from.c_str(), nullptr, nullptr) < 0) return false;
    // From here on each step runs only if those before it succeeded, and every path ends at the
    // same release calls.
    bool ok = avformat_find_stream_info(in, nullptr) >= 0;
    AVFormatContext* out = nullptr;
    ok = ok && avformat_alloc_output_context2(&out, nullptr, "mp4", to.c_str()) >= 0;
    const int video = ok ? av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    AVStream* turned = video >= 0 ? avformat_new_stream(out, nullptr) : nullptr;
    // An earlier failure is not lost by this assignment: it leaves the video index at -1, and so
    // no output stream.
    ok = turned && avcodec_parameters_copy(turned->codecpar, in->streams[video]->codecpar) >= 0;
    if (ok) {
        // The copied tag belongs to the input container; zero lets the muxer choose one that fits
        // its own.
        turned->codecpar->codec_tag = 0;
        turned->time_base = in->streams[video]->time_base;
        // The matrix is 3 by 3 and its memory belongs to the stream. It has to be in place before
        // the header is written, as the muxer takes the track's turn from it.
        auto* matrix = reinterpret_cast<std::int32_t*>(av_stream_new_side_data(turned, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
        ok = matrix != nullptr;
        // As a phone held upright writes it: libav reads the angle back as -90, a quarter turn
        // clockwise to show it.
        if (ok) av_display_rotation_set(matrix, 90);
    }
    ok = ok && avio_open(&out->pb, to.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    while (ok && av_read_frame(in, packet) >= 0) {
        if (packet->stream_index == video) {
            // Writing the header may replace the time base proposed above, so the timestamps are
            // converted to the one the output stream has now.
            av_packet_rescale_ts(packet, in->streams[video]->time_base, turned->time_base);
            // The output has a single stream, whatever index the video had in the input.
            packet->stream_index = 0;
            // The muxer takes over the packet's reference and leaves it blank, so the unreference
            // below does no harm after a write.
            ok = av_interleaved_write_frame(out, packet) >= 0;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // The trailer completes the MP4's index, without which the file can't be read back. It may be
    // written only after a header that succeeded, which the flag ensures.
    ok = ok && av_write_trailer(out) >= 0;
    // Freeing the output context does not close its file, so that is done first.
    if (out && out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    avformat_close_input(&in);
    return ok;
}

TEST_F(AssetImageGeneratorTest, TheMaximumSizeFitsThePictureAndTheTracksTurnIsApplied) {
    struct Case {
        platform::Size maximum;
        std::uint32_t width, height;
    };
    // A zero side sets no limit. The picture is 4:3 and keeps its shape: 160 by 160 is bound by
    // the width and gives 160 by 120, a width of 100 gives a height of 75, and a height of 60
    // gives a width of 80. A limit larger than the picture does not enlarge it.
    const Case cases[] = {{{0, 0}, 320, 240}, {{160, 160}, 160, 120}, {{1000, 1000}, 320, 240}, {{100, 0}, 100, 75}, {{0, 60}, 80, 60}};
    auto generator = generatorFor(clipURL());
    // The sampled point scales with the picture. An eighth of the width is the middle of the first
    // of four bars: x 40 at 320 wide, x 10 at 80 wide.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maximum.width) + "x" + std::to_string(c.maximum.height));
        generator->setMaximumSize(c.maximum);
        auto image = generator->copyImage(MediaTime::make(1, 1));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        // The left bar stays on the left.
        EXPECT_LE(distance(pixelOf(*image, static_cast<int>(c.width / 8), static_cast<int>(c.height / 3)),
                           RGB{fixtures::Bars[0].r, fixtures::Bars[0].g, fixtures::Bars[0].b}),
                  24);
    }

    platform::TemporaryContainer container;
    const std::string turnedPath = container.path() + "/turned.mp4";
    ASSERT_TRUE(writeTurnedClip(zovatest::mediaFixturePath("clip.mp4"), turnedPath));
    auto turned = generatorFor(URL::fileURL(turnedPath));
    auto asStored = turned->copyImage(MediaTime::make(1, 1));
    ASSERT_TRUE(asStored);
    EXPECT_EQ(asStored->width(), 320u) << "the turn is applied only when asked";
    turned->setAppliesPreferredTrackTransform(true);
    // The limit applies to the picture after its turn: 320 by 240 becomes 240 by 320, which fits
    // 160 by 160 as 120 by 160.
    turned->setMaximumSize({160, 160});
    auto upright = turned->copyImage(MediaTime::make(1, 1));
    ASSERT_TRUE(upright);
    ASSERT_EQ(upright->width(), 120u);
    ASSERT_EQ(upright->height(), 160u);
    // A quarter turn clockwise: the left bar is now the top strip, the right bar the bottom one.
    for (int bar : {0, 3}) {
        SCOPED_TRACE(bar);
        // Four strips share 160 rows, 40 each, so y 10 is in the first and y 150 in the last. A
        // turn the other way would swap the two colours.
        const int y = bar == 0 ? 10 : 150;
        EXPECT_LE(distance(pixelOf(*upright, 60, y), RGB{fixtures::Bars[bar].r, fixtures::Bars[bar].g, fixtures::Bars[bar].b}), 24);
    }
}

// An HLS master by its first variant, from a file and over http from the local back end; times
// count from the stream's start.
TEST_F(AssetImageGeneratorTest, AnHLSMasterGivesThePictureOfItsFirstVariant) {
    zova::backend::LocalBackend backend;
    zova::backend::MediaEndpoints media(zovatest::mediaFixturePath("hls"));
    // The routes are installed before a generator asks for the stream, and the port is read from
    // the running back end.
    media.install(backend);
    const URL sources[] = {URL::fileURL(zovatest::mediaFixturePath("hls/master.m3u8")),
                           *URL::parse("http://127.0.0.1:" + std::to_string(backend.port()) + "/media/stream/demo.m3u8")};
    for (const URL& source : sources) {
        SCOPED_TRACE(source.absoluteString());
        auto generator = generatorFor(source);
        generator->setRequestedTimeTolerances(MediaTime::zero(), MediaTime::zero());
        MediaTime actual;
        platform::Error error;
        auto image = generator->copyImage(frames(45), &actual, &error);
        ASSERT_TRUE(image) << error.localizedDescription();
        EXPECT_EQ(image->width(), static_cast<std::uint32_t>(fixtures::Width));
        // Frame 45 is at 45/30, or 1.5 s. A millisecond of slack is far below the 33 ms a frame
        // lasts, so a neighbouring frame would still fail.
        EXPECT_NEAR(actual.seconds(), 1.5, 0.001);
        EXPECT_LE(distance(pixelOf(*image, 280, 100), RGB{fixtures::Bars[3].r, fixtures::Bars[3].g, fixtures::Bars[3].b}), 24);
    }
}

// On the scripted engine a scripted asset's picture is the test card at the time asked for (the
// end when past it), fitted to the maximum size; an audio-only asset has none.
TEST_F(ScriptedImageTest, AScriptedAssetGivesTheTestCardAtTheTime) {
    platform::ScriptedEngine::Asset video;
    video.duration = 10;
    engine->script("https://media.example/card.mp4", video);
    platform::ScriptedEngine::Asset audio;
    audio.hasVideo = false;
    engine->script("https://media.example/tone.m4a", audio);

    auto generator = generatorFor(*URL::parse("https://media.example/card.mp4"));
    MediaTime actual;
    auto card = generator->copyImage(MediaTime::make(5, 2), &actual);
    ASSERT_TRUE(card);
    EXPECT_EQ(actual, MediaTime::make(5, 2));
    using Card = platform::ScriptedTestCard;
    EXPECT_EQ(card->width(), std::uint32_t(Card::Width));
    EXPECT_EQ(card->height(), std::uint32_t(Card::Height));
    // Halfway down the area below the time strip, so the samples meet the bars and not the digits.
    const int barY = (Card::StripHeight + Card::Height) / 2;
    EXPECT_LE(distance(pixelOf(*card, 40, barY), RGB{Card::Bars[0].r, Card::Bars[0].g, Card::Bars[0].b}), 2);
    EXPECT_LE(distance(pixelOf(*card, 280, barY), RGB{Card::Bars[3].r, Card::Bars[3].g, Card::Bars[3].b}), 2);
    // The strip with the time: black, with the digits drawn in white.
    EXPECT_LE(distance(pixelOf(*card, 2, 2), RGB{0, 0, 0}), 2);
    auto later = generator->copyImage(MediaTime::make(7, 1));
    ASSERT_TRUE(later);
    // Counts the strip's pixels that differ strongly between the two times; each comparison adds 0
    // or 1.
    int differing = 0;
    for (std::uint32_t y = 0; y < std::uint32_t(Card::StripHeight); ++y)
        for (std::uint32_t x = 0; x < std::uint32_t(Card::Width); ++x) differing += distance(pixelOf(*card, x, y), pixelOf(*later, x, y)) > 100;
    EXPECT_GT(differing, 50) << "2.5 and 7.0 are written in the strip";
    EXPECT_EQ(card->rgba(), platform::media_detail::imageOfFrame(*Card::frame(MediaTime::make(5, 2)))->rgba())
        << "the picture the player shows at that time";

    generator->setMaximumSize({160, 160});
    // The asset lasts 10 s, so a request at 20 s is answered with the card at 10 s, and that is
    // the time reported.
    auto small = generator->copyImage(MediaTime::make(20, 1), &actual);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 160u);
    EXPECT_EQ(small->height(), 90u);
    EXPECT_EQ(actual, MediaTime::make(10, 1));

    platform::Error error;
    EXPECT_FALSE(generatorFor(*URL::parse("https://media.example/tone.m4a"))->copyImage(MediaTime::zero(), nullptr, &error));
    EXPECT_EQ(error.code, platform::MediaError::Unsupported);
}

// With completion: once, on the queue given (main when none), with the picture or the error.
TEST_F(ScriptedImageTest, TheCompletionComesOnceOnItsQueueWithThePictureOrTheError) {
    platform::TemporaryContainer container;
    const std::string notes = container.path() + "/notes.txt";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a generator opens the file.
    std::ofstream(notes) << "Opening hours: 9 to 5\n";
    struct Case {
        const char* what;
        URL url;
        // Empty when a picture is expected.
        std::optional<platform::MediaError::Code> error;
    };
    const Case cases[] = {
        {"the clip", clipURL(), std::nullopt},
        {"a missing file", URL::fileURL(container.path() + "/none.mp4"), platform::MediaError::NotFound},
        {"a text file", URL::fileURL(notes), platform::MediaError::Unsupported},
        {"an app's own scheme", *URL::parse("zovavideo://media.example/stream.m3u8"), platform::MediaError::Unsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        bool onMain = false;
        std::optional<platform::Error> failure;
        std::shared_ptr<Image> image;
        // The generator is a temporary too: the test lets go of it as soon as the call returns,
        // and the completion must come all the same.
        generatorFor(c.url)->generateImageAsynchronously(MediaTime::make(1, 1), [&](auto picture, MediaTime, auto error) {
            ++calls;
            onMain = platform::isMainThread();
            image = picture;
            failure = error;
        });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return calls > 0; }, 10));
        // Runs whatever is still queued after the first call, so that a second completion waiting
        // there would be counted before the check.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(onMain);
        if (c.error) {
            EXPECT_FALSE(image);
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->domain, platform::MediaError::Domain);
            EXPECT_EQ(failure->code, *c.error) << failure->localizedDescription();
        } else {
            EXPECT_TRUE(image);
            EXPECT_FALSE(failure);
        }
    }

    const std::string label = "thumbnails.test.answers";
    auto queue = platform::DispatchQueue::serial(label);
    std::string heardOn;
    platform::DispatchSemaphore done;
    generatorFor(clipURL())->generateImageAsynchronously(
        MediaTime::make(1, 1),
        [&](auto, MediaTime, auto) {
            // The label is stored before the signal, so it is complete when the waiting test
            // thread reads it.
            heardOn = platform::DispatchQueue::currentLabel();
            done.signal();
        },
        queue);
    // The main run loop is not turned here, unlike in the cases above, so the answer has to arrive
    // through the serial queue.
    ASSERT_TRUE(done.wait(10));
    EXPECT_EQ(heardOn, label);
}

}  // namespace
}  // namespace assetimagegeneratortest
