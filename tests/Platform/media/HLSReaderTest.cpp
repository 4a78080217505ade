/*
 * Checks the two readers of HLS playlists: one for master playlists, which list variants and
 * renditions, and one for media playlists, which list segments. Fixed texts with well-formed and
 * malformed entries are parsed and compared field by field. The last test damages such texts at
 * random and passes the result to both readers. The master text is shared between the first and
 * the last test.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Platform/media/hls/HLSMasterPlaylist.hpp"
#include "Platform/media/hls/HLSMediaPlaylist.hpp"

namespace hlsreadertest {
namespace {

using platform::HLSMasterPlaylist;
using platform::HLSMediaPlaylist;

// Besides ordinary entries it has bare values next to quoted ones, a comma inside a quoted name, a
// rendition without type or group, a variant whose bandwidth is no number, and an empty line
// between a variant and its URI. The counts expected below depend on these lines.
const char* const masterText =
    "#EXTM3U\n"
    "#EXT-X-VERSION:6\n"
    "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=YES,AUTOSELECT=YES,"
    "FORCED=NO,CHARACTERISTICS=\"public.accessibility.transcribes-spoken-dialog,public.accessibility.describes-music-and-sound\","
    "URI=\"subs/en.m3u8\"\n"
    "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=subs,NAME=\"Deutsch, Untertitel\",LANGUAGE=de,URI=\"subs/de.m3u8\"\n"
    "#EXT-X-MEDIA:TYPE=CLOSED-CAPTIONS,GROUP-ID=\"cc\",NAME=\"CC\",INSTREAM-ID=\"CC1\"\n"
    "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aac\",NAME=\"Main\",DEFAULT=YES,URI=\"audio.m3u8\"\n"
    "#EXT-X-MEDIA:NAME=\"no type or group\"\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=1280000,AVERAGE-BANDWIDTH=1000000,CODECS=\"avc1.4d401f,mp4a.40.2\","
    "RESOLUTION=640x360,FRAME-RATE=30.000,SUBTITLES=\"subs\",AUDIO=\"aac\",CLOSED-CAPTIONS=NONE\n"
    "video/360.m3u8\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=nonsense\n"
    "lost.m3u8\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=2560000\n"
    "\n"
    "https://cdn.example/720.m3u8\n";

// Both line ends read the same, quoted and bare values alike; malformed entries are passed over.
TEST(HLSReaderTest, AMasterPlaylistGivesItsVariantsAndRenditions) {
    std::string crlf;
    for (const char* c = masterText; *c; ++c) {
        // Turns each "\n" into "\r\n", so that one text covers both line ends.
        if (*c == '\n') crlf += '\r';
        crlf += *c;
    }
    for (const std::string& text : {std::string(masterText), crlf}) {
        auto master = HLSMasterPlaylist::parse(text);
        ASSERT_TRUE(master);
        EXPECT_TRUE(HLSMasterPlaylist::isMaster(text));
        // Three variants are listed, but the one with the unreadable bandwidth is dropped together
        // with its URI line, so the 720 variant is at index 1.
        ASSERT_EQ(master->variants.size(), 2u);
        const auto& v = master->variants[0];
        EXPECT_EQ(v.uri, "video/360.m3u8");
        EXPECT_EQ(v.bandwidth, 1280000);
        EXPECT_EQ(v.averageBandwidth, 1000000);
        EXPECT_EQ(v.codecs, "avc1.4d401f,mp4a.40.2");
        EXPECT_EQ(v.resolution, "640x360");
        EXPECT_EQ(v.frameRate, 30.0);
        EXPECT_EQ(v.subtitlesGroup, "subs");
        // NONE is kept as the text it is, so a caller has to tell it from a group's name.
        EXPECT_EQ(v.closedCaptionsGroup, "NONE");
        EXPECT_EQ(master->variants[1].uri, "https://cdn.example/720.m3u8");
        // Five entries are listed and the one without a type or group is dropped.
        ASSERT_EQ(master->renditions.size(), 4u);
        // One entry has the group in quotes and the other bare; both must be found under the same
        // name.
        auto subtitles = master->subtitleRenditions("subs");
        ASSERT_EQ(subtitles.size(), 2u);
        EXPECT_EQ(subtitles[0].name, "English");
        EXPECT_EQ(subtitles[0].language, "en");
        EXPECT_TRUE(subtitles[0].isDefault);
        EXPECT_TRUE(subtitles[0].autoselect);
        EXPECT_FALSE(subtitles[0].forced);
        EXPECT_EQ(subtitles[0].characteristics.size(), 2u);
        EXPECT_EQ(subtitles[0].uri, "subs/en.m3u8");
        // The comma inside the quotes belongs to the name and must not end the attribute.
        EXPECT_EQ(subtitles[1].name, "Deutsch, Untertitel");
        EXPECT_EQ(subtitles[1].language, "de");
        EXPECT_FALSE(subtitles[1].isDefault);
        EXPECT_EQ(master->renditions[2].instreamID, "CC1");
        EXPECT_FALSE(master->renditions[2].uri);
    }
    // The header line is required. A byte order mark before it is skipped, and the header alone is
    // enough for a master without entries.
    EXPECT_FALSE(HLSMasterPlaylist::parse("#EXT-X-VERSION:3\n"));
    EXPECT_FALSE(HLSMasterPlaylist::parse(""));
    EXPECT_TRUE(HLSMasterPlaylist::parse("\xEF\xBB\xBF#EXTM3U\r\n"));
}

TEST(HLSReaderTest, AMediaPlaylistSumsItsSegmentsAndKnowsWhenItIsComplete) {
    // The entry with the duration "bad" goes together with its URI, which leaves 1.001 + 0.999 +
    // 0.5 = 2.5 s. The discontinuity after it belongs to seg2.ts, whose duration also lacks the
    // usual comma.
    const char* text =
        "#EXTM3U\r\n#EXT-X-TARGETDURATION:1\r\n#EXT-X-MEDIA-SEQUENCE:4\r\n#EXT-X-PLAYLIST-TYPE:VOD\r\n"
        "#EXTINF:1.001,\r\nseg0.ts\r\n#EXTINF:0.999,title\r\n#EXT-X-BYTERANGE:500@100\r\nseg1.ts\r\n"
        "#EXTINF:bad,\r\nskipped.ts\r\n#EXT-X-DISCONTINUITY\r\n#EXTINF:0.5\r\nseg2.ts\r\n#EXT-X-ENDLIST\r\n";
    auto playlist = HLSMediaPlaylist::parse(text);
    ASSERT_TRUE(playlist);
    ASSERT_EQ(playlist->segments.size(), 3u);
    EXPECT_DOUBLE_EQ(playlist->duration(), 2.5);
    EXPECT_EQ(playlist->targetDuration, 1);
    EXPECT_EQ(playlist->mediaSequence, 4);
    EXPECT_TRUE(playlist->endList);
    EXPECT_TRUE(playlist->isComplete());
    EXPECT_EQ(playlist->segments[1].title, "title");
    EXPECT_EQ(playlist->segments[1].byteRangeLength, 500);
    EXPECT_EQ(playlist->segments[1].byteRangeOffset, 100);
    EXPECT_TRUE(playlist->segments[2].discontinuity);
    EXPECT_FALSE(HLSMasterPlaylist::isMaster(text));
    // It has neither an end marker nor a playlist type, so more segments may follow.
    auto live = HLSMediaPlaylist::parse("#EXTM3U\n#EXTINF:2,\na.ts\n");
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->isComplete());
}

// Cut, spliced and byte-flipped playlists never crash the readers (run under the sanitizers); a
// cut keeps the entries complete before it.
TEST(HLSReaderTest, DamagedPlaylistsNeverCrashTheReaders) {
    // The fixed seed makes a failing round come back when the same build runs again.
    std::mt19937 random(50);
    std::string seed = masterText;
    std::string media = "#EXTM3U\n#EXTINF:1,\na.ts\n#EXT-X-BYTERANGE:12@3\n#EXTINF:2,\nb.ts\n#EXT-X-ENDLIST\n";
    const char alphabet[] = "#:,=\"\r\n@-.AZ09 \xff";
    for (int round = 0; round < 3000; ++round) {
        std::string text = round % 2 ? seed : media;
        int edits = 1 + static_cast<int>(random() % 8);
        // An edit can leave the text empty, and the remainder by its size below would then divide
        // by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            std::size_t at = random() % text.size();
            switch (random() % 4) {
                // Minus one leaves out the terminating zero of the array.
                case 0: text[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
                case 1: text.erase(at, random() % 12); break;
                case 2: text.insert(at, text.substr(random() % text.size(), random() % 20)); break;
                default: text.resize(at); break;
            }
        }
        // Both readers get the text whichever kind it was made from, so each also meets the
        // other's tags.
        auto master = HLSMasterPlaylist::parse(text);
        auto playlist = HLSMediaPlaylist::parse(text);
        if (playlist) {
            // The edits can put a minus sign before a duration; such a segment must not come out
            // with a negative one, which would spoil the sum.
            for (const auto& s : playlist->segments) EXPECT_GE(s.duration, 0);
        }
        (void)master;
    }
    // The cut keeps only the "b" of "b.ts", with no line end after it, so this also covers a last
    // line that is not closed.
    auto cut = HLSMediaPlaylist::parse(media.substr(0, media.find("b.ts") + 1));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->segments.size(), 2u);  // "b" as a URI line stands for the second entry
}

}  // namespace
}  // namespace hlsreadertest
