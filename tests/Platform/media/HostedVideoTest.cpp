/*
 * Checks which source a hosted video picks to play, what it keeps of the document it is built
 * from, and that an update leaves the original as it was. The choice is tested from a table of
 * source lists made by a small helper, while the document and update tests go through the
 * factories and read the result back. Each test builds its own values, so no state passes between
 * them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/media/HostedVideo.hpp"

namespace hostedvideorecordtest {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::HostedVideo;

HostedVideo::Source source(const char* url, const char* delivery, std::optional<int> bitrate = std::nullopt) {
    Dictionary properties;
    // Without a bitrate the key is left out altogether, not stored as zero, so "none.mp4" tests an
    // MP4 with no bitrate entry at all.
    if (bitrate) properties.set(HostedVideo::BitrateKey, *bitrate);
    // A null url takes the braces instead of make, which leaves the address as nullopt rather than
    // as an empty string.
    return url ? HostedVideo::Source::make(url, delivery, properties)
               : HostedVideo::Source{std::nullopt, std::string(delivery), properties};
}

// HLS wherever it is listed, else the MP4 of the highest bitrate; a source without an address
// never plays.
TEST(HostedVideoTest, ThePlayableSourceIsHLSElseTheBestMP4) {
    struct Case {
        const char* name;
        std::vector<HostedVideo::Source> sources;
        std::optional<std::string> chosen;
    } cases[] = {
        {"HLS after MP4s", {source("a.mp4", "mp4", 9000), source("s.m3u8", "hls")}, "s.m3u8"},
        {"MP4s by bitrate", {source("low.mp4", "mp4", 800), source("none.mp4", "mp4"), source("high.mp4", "mp4", 3500)},
         "high.mp4"},
        {"HLS without an address", {source(nullptr, "hls"), source("a.mp4", "mp4", 1)}, "a.mp4"},
        {"best MP4 without an address", {source(nullptr, "mp4", 9000), source("b.mp4", "mp4", 10)}, "b.mp4"},
        {"other deliveries only", {source("x.webm", "webm"), source("d.mpd", "dash")}, std::nullopt},
        {"no sources", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostedVideo video;
        video.sources = c.sources;
        auto chosen = video.playableSource();
        // No choice at all is folded into nullopt, so chosen is dereferenced only when there is a
        // source.
        EXPECT_EQ(chosen ? chosen->url : std::nullopt, c.chosen);
    }
}

// The document's identifier stays among the properties under its key; cue points are their own.
TEST(HostedVideoTest, ADocumentKeepsItsIdentifierAndCuePoints) {
    // The id goes in as a number: identifier gives it as the text "57001", while the property
    // keeps the number 57001.
    auto video = HostedVideo::fromDocument(Dictionary{{"id", 57001},
                                                      {"name", "Opening"},
                                                      {"cuePoints", Array{Dictionary{{"time", 1.5}}}},
                                                      {"sources", Array{Dictionary{{"src", "a.mp4"}, {"delivery", "mp4"}}}}});
    ASSERT_TRUE(video);
    EXPECT_EQ(video->identifier, "57001");
    EXPECT_EQ(video->properties[HostedVideo::VideoIDKey], platform::Value(57001));
    EXPECT_EQ(video->properties["name"], platform::Value("Opening"));
    // The cue points and sources become members of the video, so the properties must not carry
    // them a second time.
    EXPECT_FALSE(video->properties.contains(HostedVideo::CuePointsKey));
    EXPECT_FALSE(video->properties.contains("sources"));
    ASSERT_EQ(video->cuePoints.size(), 1u);
}

// An update changes the copy only; a video of one source has nothing else.
TEST(HostedVideoTest, UpdatesCopyAndOneSourceVideosAreBare) {
    auto original = HostedVideo::fromDocument(Dictionary{
        {"id", "7"},
        {"sources", Array{Dictionary{{"src", "s.m3u8"}, {"delivery", "hls"}}, Dictionary{{"src", "a.mp4"}, {"delivery", "mp4"}}}}});
    ASSERT_TRUE(original);
    auto mp4Only = original->updated([](HostedVideo& video) {
        // The comparison is between optionals, so a source with no delivery method would be erased
        // along with the HLS one.
        std::erase_if(video.sources, [](const auto& s) { return s.deliveryMethod != std::optional<std::string>("mp4"); });
        video.properties.set("name", "Changed");
    });
    EXPECT_EQ(original->sources.size(), 2u);
    EXPECT_FALSE(original->properties.contains("name"));
    // An assertion, not an expectation: with no source left, the dereference on the next line
    // would have nothing to read.
    ASSERT_EQ(mp4Only.sources.size(), 1u);
    EXPECT_EQ(mp4Only.playableSource()->url, std::optional<std::string>("a.mp4"));
    EXPECT_EQ(mp4Only.identifier, "7");

    auto bare = HostedVideo::withSource(HostedVideo::Source::make("https://m/v.mp4", HostedVideo::MP4DeliveryMethod,
                                                                  Dictionary{{"size", 12}}));
    ASSERT_EQ(bare.sources.size(), 1u);
    // The size belongs to the source it was given with; the video's own properties stay empty.
    EXPECT_EQ(bare.sources[0].properties["size"], platform::Value(12));
    EXPECT_TRUE(bare.cuePoints.empty());
    EXPECT_TRUE(bare.properties.empty());
    EXPECT_TRUE(bare.identifier.empty());
    EXPECT_EQ(bare.playableSource()->url, std::optional<std::string>("https://m/v.mp4"));
}

}  // namespace
}  // namespace hostedvideorecordtest
