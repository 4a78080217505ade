/*
 * Builds the playlists and WebVTT segments of a small HLS presentation as strings and registers
 * each as a GET reply on the back end. The master names its renditions by relative links, which
 * lead to playlists under subs/, which in turn name segments beside them, so the registered paths
 * and the links in the text must change together.
 */
#include "tests/Platform/media/HLSTextSet.hpp"

#include "tools/backend/core/LocalBackend.hpp"

namespace mediatestsupport {

namespace {

// Gives every segment the same map: 126000 ticks of the 90 kHz clock, 1.4 s, stand for local zero.
// With equal maps no segment is shifted against another, so cue times are written as stream times.
std::string vttSegment(const std::string& cues) {
    return "WEBVTT\nX-TIMESTAMP-MAP=MPEGTS:126000,LOCAL:00:00:00.000\n\n" + cues;
}

}  // namespace

void serveHLSTextSet(zova::backend::LocalBackend& backend) {
    using zova::backend::BackendReply;
    const std::string playlistType = "application/vnd.apple.mpegurl";
    backend.setReply("GET", MasterPath, BackendReply::text(
        "#EXTM3U\n#EXT-X-VERSION:3\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=YES,AUTOSELECT=YES,URI=\"subs/en.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"Deutsch\",LANGUAGE=\"de\",AUTOSELECT=YES,URI=\"subs/de.m3u8\"\n"
        "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"Français\",LANGUAGE=\"fr\",AUTOSELECT=YES,"
        "CHARACTERISTICS=\"public.accessibility.transcribes-spoken-dialog\",URI=\"subs/fr.m3u8\"\n"
        "#EXT-X-STREAM-INF:BANDWIDTH=400000,RESOLUTION=320x240,SUBTITLES=\"subs\"\nvideo.m3u8\n",
        playlistType));
    // Shared opening of the media playlists; each caller adds its entries and the end tag.
    std::string threeSegments = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    backend.setReply("GET", "/media/stream/video.m3u8",
                     BackendReply::text(threeSegments + "#EXTINF:1.0,\nv0.ts\n#EXTINF:1.0,\nv1.ts\n#EXTINF:1.0,\nv2.ts\n#EXT-X-ENDLIST\n",
                                        playlistType));
    for (std::string language : {"en", "de", "fr"})
        backend.setReply("GET", "/media/stream/subs/" + language + ".m3u8",
                         BackendReply::text(threeSegments + "#EXTINF:1.0,\n" + language + "0.vtt\n#EXTINF:1.0,\n" +
                                                language + "1.vtt\n#EXTINF:1.0,\n" + language + "2.vtt\n#EXT-X-ENDLIST\n",
                                            playlistType));
    // One cue per 1 s segment, the middle one with markup so that tests can see it removed.
    const char* french[] = {"00:00:00.200 --> 00:00:00.800\nBonjour\n",
                            "00:00:01.200 --> 00:00:01.800\n<i>Ça va</i>\n",
                            "00:00:02.200 --> 00:00:02.800\nAu revoir\n"};
    const char* english[] = {"00:00:00.200 --> 00:00:00.800\nHello\n", "00:00:01.200 --> 00:00:01.800\nFine\n",
                             "00:00:02.200 --> 00:00:02.800\nBye\n"};
    for (int i = 0; i < 3; ++i) {
        backend.setReply("GET", "/media/stream/subs/fr" + std::to_string(i) + ".vtt",
                         BackendReply::text(vttSegment(french[i]), "text/vtt"));
        backend.setReply("GET", "/media/stream/subs/en" + std::to_string(i) + ".vtt",
                         BackendReply::text(vttSegment(english[i]), "text/vtt"));
        // All three German segments repeat one cue at 0.2, so a reader that drops repeats ends up
        // with a single "Hallo".
        backend.setReply("GET", "/media/stream/subs/de" + std::to_string(i) + ".vtt",
                         BackendReply::text(vttSegment("00:00:00.200 --> 00:00:00.800\nHallo\n"), "text/vtt"));
    }
}

}  // namespace mediatestsupport
