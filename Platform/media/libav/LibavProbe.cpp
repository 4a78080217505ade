/*
 * Describes a local media file and collects its subtitle cues. probeMediaFile opens the file with
 * libav, walks the streams once to fill the track list and to give each subtitle stream an option
 * key, then reads the packets and files their cues under that key. Timed-text samples are decoded
 * here, style runs included, while other subtitle packets go to MediaCue::fromMarkup as text. The
 * stream walk has to come first, because the packet loop finds its streams through the map built
 * there.
 */
#include "Platform/media/internal/LibavProbe.hpp"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <memory>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/internal/LanguageCodes.hpp"
#include "Platform/media/internal/LibavTime.hpp"

namespace platform::media_detail {

namespace {

// avformat_close_input wants the address of the pointer so it can null it; here it nulls the local
// copy.
struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// Counts characters by their lead bytes, stepping over continuation bytes (binary 10xxxxxx). In
// "aéb" two characters end at byte 3, since "é" takes two. A count beyond the text gives its full
// length.
std::size_t utf8Offset(const std::string& text, std::size_t characters) {
    std::size_t bytes = 0;
    while (bytes < text.size() && characters > 0) {
        ++bytes;
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
        --characters;
    }
    return bytes;
}

// A 3GPP timed-text sample: a 16-bit length, the UTF-8 text, then boxes; 'styl' gives the
// bold, italic and underline runs (in characters).
std::optional<MediaCue> cueFromTimedTextSample(const std::uint8_t* data, int size, MediaTime start, MediaTime end) {
    // Sizes are checked before each read, because the length field comes from the file. An empty
    // text yields no cue.
    if (size < 2) return std::nullopt;
    std::size_t length = (static_cast<std::size_t>(data[0]) << 8) | data[1];
    if (length == 0 || length + 2 > static_cast<std::size_t>(size)) return std::nullopt;
    MediaCue cue;
    cue.start = start;
    cue.end = end;
    cue.text.assign(reinterpret_cast<const char*>(data + 2), length);
    std::size_t at = 2 + length;
    while (at + 8 <= static_cast<std::size_t>(size)) {
        std::uint32_t boxSize = (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) |
                                (std::uint32_t(data[at + 2]) << 8) | data[at + 3];
        // A box needs eight bytes for its own header, so a smaller size would stall or misalign
        // the walk. The cue keeps the text and the spans found up to there.
        if (boxSize < 8 || at + boxSize > static_cast<std::size_t>(size)) break;
        if (std::string(reinterpret_cast<const char*>(data + at + 4), 4) == "styl" && boxSize >= 10) {
            std::size_t count = (std::size_t(data[at + 8]) << 8) | data[at + 9];
            // Entries are 12 bytes each, after the 8-byte header and the 2-byte count. One entry
            // needs a box of 22 bytes; a count larger than the box can hold is cut off by the
            // second condition.
            for (std::size_t i = 0; i < count && at + 10 + (i + 1) * 12 <= at + boxSize; ++i) {
                const std::uint8_t* e = data + at + 10 + i * 12;
                std::size_t first = (std::size_t(e[0]) << 8) | e[1];
                std::size_t last = (std::size_t(e[2]) << 8) | e[3];
                unsigned flags = e[6];
                unsigned style = 0;
                if (flags & 1) style |= MediaCue::Span::Bold;
                if (flags & 2) style |= MediaCue::Span::Italic;
                if (flags & 4) style |= MediaCue::Span::Underline;
                // The runs count characters while spans hold byte offsets into the UTF-8 text, so
                // both ends are converted. Runs that are plain or empty are dropped.
                std::size_t from = utf8Offset(cue.text, first), to = utf8Offset(cue.text, last);
                if (style && from < to) cue.spans.push_back({from, to, style});
            }
        }
        at += boxSize;
    }
    return cue;
}

// A tag that is present but empty counts as absent, which lets callers fall back with value_or.
std::optional<std::string> tagOf(AVDictionary* metadata, const char* key) {
    AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
    if (!entry || !entry->value || !*entry->value) return std::nullopt;
    return std::string(entry->value);
}

}  // namespace

std::optional<ProbedFile> probeMediaFile(const std::string& path, Error* error) {
    auto fail = [error](MediaError::Code code, const std::string& text) -> std::optional<ProbedFile> {
        if (error) *error = MediaError::make(code, text);
        return std::nullopt;
    };
    AVFormatContext* raw = nullptr;
    int opened = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (opened < 0)
        return fail(opened == AVERROR(ENOENT) ? MediaError::NotFound : MediaError::Unsupported, "Cannot open " + path);
    // Ownership is taken only after a successful open; on failure libav has already freed the
    // context.
    std::unique_ptr<AVFormatContext, InputCloser> input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) return fail(MediaError::Decode, "Cannot read " + path);

    ProbedFile probed;
    auto& d = probed.description;
    // libav gives the file's duration in units of AV_TIME_BASE, not in a stream's time base;
    // without a known one it is reported as indefinite.
    d.duration = input->duration > 0 ? timeFromTicks(input->duration, AVRational{1, AV_TIME_BASE}) : MediaTime::indefinite();
    if (auto title = tagOf(input->metadata, "title")) d.commonMetadata.set("title", *title);
    std::map<int, std::string> optionOfStream;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = input->streams[i];
        auto type = stream->codecpar->codec_type;
        auto language = tagOf(stream->metadata, "language");
        // "und" is the code for an undetermined language, treated like no language at all.
        if (language == "und") language.reset();
        MediaTrackDescription track;
        // Containers without stream IDs get the stream's position, counted from 1, so the ID is
        // not zero.
        track.trackID = stream->id > 0 ? stream->id : static_cast<int>(i) + 1;
        track.languageCode = language;
        // Only subtitle tracks can be off: they need the default mark, while other kinds are
        // enabled regardless.
        track.enabled = (stream->disposition & AV_DISPOSITION_DEFAULT) != 0 || type != AVMEDIA_TYPE_SUBTITLE;
        // Cover art is stored as a video stream too. It fails this test, reaches the final
        // `continue` and adds neither a track nor hasVideo.
        if (type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            track.mediaType = "vide";
            d.hasVideo = true;
        } else if (type == AVMEDIA_TYPE_AUDIO) {
            track.mediaType = "soun";
            d.hasAudio = true;
        } else if (type == AVMEDIA_TYPE_SUBTITLE) {
            track.mediaType = stream->codecpar->codec_id == AV_CODEC_ID_MOV_TEXT ? "text" : "sbtl";
            MediaLegibleOptionDescription option;
            // The key uses the stream index, counted from 0, while the fallback name counts from
            // 1: stream 2 is "track:2" and shows as "Track 3".
            option.key = "track:" + std::to_string(i);
            option.localeIdentifier = language ? std::optional(localeForLanguageCode(*language)) : std::nullopt;
            option.extendedLanguageTag = option.localeIdentifier;
            option.mediaType = track.mediaType;
            option.displayName = tagOf(stream->metadata, "title")
                                     .value_or(language ? languageDisplayName(*language) : "Track " + std::to_string(i + 1));
            option.title = option.displayName;
            option.forced = (stream->disposition & AV_DISPOSITION_FORCED) != 0;
            option.isDefault = (stream->disposition & AV_DISPOSITION_DEFAULT) != 0;
            d.legibleOptions.push_back(option);
            optionOfStream[static_cast<int>(i)] = option.key;
            // Creates the entry at once, so an option whose stream holds no cues still has an
            // empty list.
            probed.cuesByOption[option.key];
        } else {
            continue;
        }
        d.tracks.push_back(track);
    }
    // A file of one text track and nothing else: the first one is the default.
    if (!d.legibleOptions.empty() &&
        std::none_of(d.legibleOptions.begin(), d.legibleOptions.end(), [](const auto& o) { return o.isDefault; }))
        d.legibleOptions.front().isDefault = true;
    // Finding the cues means reading the file to its end, so this is skipped when there are no
    // subtitle streams.
    if (!optionOfStream.empty()) {
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(input.get(), packet) >= 0) {
            auto it = optionOfStream.find(packet->stream_index);
            // A packet without a time cannot be placed and is left out.
            if (it != optionOfStream.end() && packet->pts != AV_NOPTS_VALUE) {
                AVRational base = input->streams[packet->stream_index]->time_base;
                MediaTime start = timeFromTicks(packet->pts, base);
                MediaTime end = timeFromTicks(packet->pts + packet->duration, base);
                std::optional<MediaCue> cue;
                if (input->streams[packet->stream_index]->codecpar->codec_id == AV_CODEC_ID_MOV_TEXT)
                    cue = cueFromTimedTextSample(packet->data, packet->size, start, end);
                else if (packet->size > 0)
                    cue = MediaCue::fromMarkup(start, end,
                                               std::string_view(reinterpret_cast<const char*>(packet->data),
                                                                static_cast<std::size_t>(packet->size)));
                if (cue && !cue->text.empty()) probed.cuesByOption[it->second].push_back(std::move(*cue));
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    return probed;
}

}  // namespace platform::media_detail
