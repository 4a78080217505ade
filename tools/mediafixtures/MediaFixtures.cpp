/*
 * Encodes small test media with FFmpeg's libraries: an MP4 clip with a picture, a tone and timed
 * text, and an HLS set with subtitle playlists in three languages. Both go through one writer,
 * which needs a fixed order: add the streams, write the header, write the content, then write the
 * trailer. The caller owns the muxer context and the writer only borrows it. Encoded packets leave
 * through one drain step, which also notes the first picture's timestamp. The HLS set passes that
 * time to its WebVTT segments so that subtitles and picture line up.
 */
#include "tools/mediafixtures/MediaFixtures.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace zova::mediafixtures {

namespace {

constexpr int SampleRate = 44100;

// Returns false so that a caller can report and give up in one statement. With code 0 only the
// given words are printed.
bool failed(const char* what, int code = 0) {
    char text[128] = {};
    if (code) av_strerror(code, text, sizeof text);
    std::fprintf(stderr, "media fixtures: %s %s\n", what, text);
    return false;
}

// FFmpeg's free functions take the address of a pointer in order to null it; here that nulls only
// the deleter's own copy.
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct OutputFree {
    void operator()(AVFormatContext* f) const {
        // The output file has to be closed while the context still holds it. Muxers flagged
        // AVFMT_NOFILE, such as HLS, open their files themselves, so there is nothing of ours to
        // close.
        if (f->pb && !(f->oformat->flags & AVFMT_NOFILE)) avio_closep(&f->pb);
        avformat_free_context(f);
    }
};

// Converts to BT.601 limited range, where luma runs from 16 to 235 and chroma centres on 128. With
// components from 0 to 255, black becomes 16, 128, 128 and white becomes 235, 128, 128.
void rgbToYUV(const Bar& bar, int& y, int& u, int& v) {
    y = static_cast<int>(std::lround(16 + (65.738 * bar.r + 129.057 * bar.g + 25.064 * bar.b) / 256));
    u = static_cast<int>(std::lround(128 + (-37.945 * bar.r - 74.494 * bar.g + 112.439 * bar.b) / 256));
    v = static_cast<int>(std::lround(128 + (112.439 * bar.r - 94.154 * bar.g - 18.285 * bar.b) / 256));
}

// One picture and one tone encoded into a muxer, with an optional timed-text stream.
struct Writer {
    // Borrowed from the caller, whose owning pointer is declared before the writer and so outlives
    // it.
    AVFormatContext* output = nullptr;
    std::unique_ptr<AVCodecContext, CodecFree> video, audio;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVStream* textStream = nullptr;
    std::unique_ptr<AVPacket, PacketFree> packet{av_packet_alloc()};
    // Stays -1 until the first video packet arrives, then holds its time in the 90 kHz units of
    // MPEG transport streams.
    std::int64_t firstVideoTicks90k = -1;

    bool addStreams(bool withText) {
        const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!videoCodec || !audioCodec) return failed("no mpeg4 or aac encoder");
        video.reset(avcodec_alloc_context3(videoCodec));
        video->width = Width;
        video->height = Height;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick per frame, so a frame's timestamp is simply its index.
        video->time_base = AVRational{1, FramesPerSecond};
        video->framerate = AVRational{FramesPerSecond, 1};
        video->gop_size = FramesPerSecond;
        // Without B-frames packets leave the encoder in display order, so the first one out
        // carries the earliest picture time.
        video->max_b_frames = 0;
        video->bit_rate = 600000;
        // Segments carry the picture headers at each key frame: a parser starting at any segment
        // finds them. The MP4 file keeps them in its sample entry.
        bool segmented = std::strcmp(output->oformat->name, "hls") == 0;
        if ((output->oformat->flags & AVFMT_GLOBALHEADER) && !segmented) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int e = avcodec_open2(video.get(), videoCodec, nullptr); e < 0) return failed("mpeg4", e);
        videoStream = avformat_new_stream(output, nullptr);
        // Copied only after the encoder is opened, because opening it fills in the codec's header
        // data.
        avcodec_parameters_from_context(videoStream->codecpar, video.get());
        // Only a request: the muxer may choose another time base when the header is written, so
        // packets are rescaled before writing.
        videoStream->time_base = video->time_base;

        audio.reset(avcodec_alloc_context3(audioCodec));
        audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audio->sample_rate = SampleRate;
        av_channel_layout_default(&audio->ch_layout, 1);
        audio->bit_rate = 64000;
        audio->time_base = AVRational{1, SampleRate};
        if (output->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int e = avcodec_open2(audio.get(), audioCodec, nullptr); e < 0) return failed("aac", e);
        audioStream = avformat_new_stream(output, nullptr);
        avcodec_parameters_from_context(audioStream->codecpar, audio.get());
        audioStream->time_base = audio->time_base;

        if (withText) {
            textStream = avformat_new_stream(output, nullptr);
            textStream->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
            textStream->codecpar->codec_id = AV_CODEC_ID_MOV_TEXT;
            textStream->time_base = AVRational{1, 1000};
            textStream->disposition = AV_DISPOSITION_DEFAULT;
            av_dict_set(&textStream->metadata, "language", "eng", 0);
            // The default tx3g sample entry: flags, justification, colours, box, style, one font.
            static const std::uint8_t entry[] = {
                0, 0, 0, 0, 0x01, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0x12,
                0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x12, 'f', 't', 'a', 'b', 0, 1, 0, 1, 5, 'S', 'e', 'r', 'i', 'f'};
            // The stream's parameters free this buffer with FFmpeg's allocator, so it must come
            // from there. The zeroed padding is for readers that run past the end and is left out
            // of the size below.
            textStream->codecpar->extradata =
                static_cast<std::uint8_t*>(av_mallocz(sizeof entry + AV_INPUT_BUFFER_PADDING_SIZE));
            std::copy(std::begin(entry), std::end(entry), textStream->codecpar->extradata);
            textStream->codecpar->extradata_size = sizeof entry;
        }
        return true;
    }

    // Writes out whatever packets the encoder has ready. EAGAIN means it wants more input and EOF
    // that a flush is complete, so both count as success.
    bool drain(AVCodecContext* codec, AVStream* stream) {
        for (;;) {
            int e = avcodec_receive_packet(codec, packet.get());
            if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return true;
            if (e < 0) return failed("encode", e);
            // From encoder ticks to stream ticks: at 25 frames a second, timestamp 1 becomes 3600
            // in a 90 kHz stream.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Read before the write below, which takes over the packet's contents and leaves it
            // blank for the next round.
            if (stream == videoStream && firstVideoTicks90k < 0)
                firstVideoTicks90k = av_rescale_q(packet->pts, stream->time_base, AVRational{1, 90000});
            if (int w = av_interleaved_write_frame(output, packet.get()); w < 0) return failed("write", w);
        }
    }

    bool writeVideoFrame(int index) {
        std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = Width;
        frame->height = Height;
        if (av_frame_get_buffer(frame.get(), 0) < 0) return failed("frame");
        int barWidth = Width / 4;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                int yy, u, v;
                // The limit of 3 keeps leftover columns in the last bar: a width of 322 gives bars
                // of 80, and column 321 would otherwise ask for a fifth bar. The square moves 4
                // pixels a frame and wraps before the right edge: at width 320, frame 75 starts at
                // 300 and frame 76 at 0. It lowers only the luma.
                rgbToYUV(Bars[std::min(3, x / barWidth)], yy, u, v);
                // A small moving square marks the frame: the bars around it stay as they are.
                if (y >= 200 && y < 216 && x >= (index * 4) % (Width - 16) && x < (index * 4) % (Width - 16) + 16) yy = 16;
                // Rows may be padded for alignment, so offsets use the line size and not the
                // width.
                frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(yy);
                // 4:2:0 keeps one chroma pair per 2x2 block; the block's top left pixel supplies
                // it.
                if (y % 2 == 0 && x % 2 == 0) {
                    frame->data[1][(y / 2) * frame->linesize[1] + x / 2] = static_cast<std::uint8_t>(u);
                    frame->data[2][(y / 2) * frame->linesize[2] + x / 2] = static_cast<std::uint8_t>(v);
                }
            }
        frame->pts = index;
        // Asks for a key frame at each whole second, which lets the HLS muxer cut its one-second
        // segments there.
        if (index % FramesPerSecond == 0) frame->pict_type = AV_PICTURE_TYPE_I;
        if (int e = avcodec_send_frame(video.get(), frame.get()); e < 0) return failed("send video", e);
        return drain(video.get(), videoStream);
    }

    // The sample number is both the timestamp and the phase of the 440 Hz tone, so the sine runs
    // on without a click from one frame to the next.
    bool writeAudioFrame(std::int64_t firstSample) {
        std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->nb_samples = audio->frame_size;
        av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout);
        frame->sample_rate = SampleRate;
        if (av_frame_get_buffer(frame.get(), 0) < 0) return failed("audio frame");
        auto* samples = reinterpret_cast<float*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i)
            samples[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * double(firstSample + i) / SampleRate));
        frame->pts = firstSample;
        if (int e = avcodec_send_frame(audio.get(), frame.get()); e < 0) return failed("send audio", e);
        return drain(audio.get(), audioStream);
    }

    // A timed-text sample is a two-byte big-endian byte count followed by the text: "Hi" becomes
    // 00 02 48 69. Null text gives a count of zero, a sample that shows nothing for its duration.
    // The text must fit a 16-bit count.
    bool writeText(double start, double end, const char* text) {
        std::string sample;
        std::size_t length = text ? std::strlen(text) : 0;
        sample += static_cast<char>((length >> 8) & 0xFF);
        sample += static_cast<char>(length & 0xFF);
        if (text) sample += text;
        std::unique_ptr<AVPacket, PacketFree> p(av_packet_alloc());
        if (av_new_packet(p.get(), static_cast<int>(sample.size())) < 0) return failed("text packet");
        std::copy(sample.begin(), sample.end(), p->data);
        p->pts = p->dts = std::llround(start * 1000);
        p->duration = std::llround((end - start) * 1000);
        p->stream_index = textStream->index;
        p->flags |= AV_PKT_FLAG_KEY;
        // The times above are in milliseconds, but the muxer may have changed the stream's time
        // base since it was requested.
        av_packet_rescale_ts(p.get(), AVRational{1, 1000}, textStream->time_base);
        if (int w = av_interleaved_write_frame(output, p.get()); w < 0) return failed("write text", w);
        return true;
    }

    // The picture and the tone, interleaved by time; the text samples (with empty ones in the
    // gaps) as their times come.
    bool writeAll(double seconds, const char* const* cues) {
        int frames = static_cast<int>(std::lround(seconds * FramesPerSecond));
        std::int64_t samples = 0, totalSamples = std::llround(seconds * SampleRate);
        int nextText = 0;
        double textAt = 0;
        for (int f = 0; f < frames; ++f) {
            double now = double(f) / FramesPerSecond;
            // Audio frames go out once the picture reaches their start. With 1024-sample frames at
            // 25 frames a second, picture 1 is at sample 1764, so the audio frame at 1024 is
            // written and the one at 2048 waits for picture 2.
            while (samples < totalSamples && double(samples) / SampleRate <= now) {
                if (!writeAudioFrame(samples)) return false;
                samples += audio->frame_size;
            }
            // Cue n shows from n.2 to n.8 seconds, and textAt is where the text written so far
            // ends. At time 0 this writes an empty sample for 0 to 0.2 and the first cue for 0.2
            // to 0.8; the next pair waits for 0.8. With a text stream, cues must hold three
            // entries; without one it may be null.
            while (textStream && nextText < 3 && textAt <= now) {
                double start = nextText + 0.2, end = nextText + 0.8;
                if (!writeText(textAt, start, nullptr) || !writeText(start, end, cues[nextText])) return false;
                textAt = end;
                ++nextText;
            }
            if (!writeVideoFrame(f)) return false;
        }
        // After three cues this empty sample runs from 2.8 to the end of the clip.
        if (textStream && !writeText(textAt, seconds, nullptr)) return false;
        // A null frame tells the encoder that no more input follows. Draining afterwards collects
        // the packets it was still holding, which would otherwise be lost.
        avcodec_send_frame(video.get(), nullptr);
        avcodec_send_frame(audio.get(), nullptr);
        return drain(video.get(), videoStream) && drain(audio.get(), audioStream);
    }
};

// Writes one language's playlist with three one-second WebVTT segments. The timestamp map ties
// local time zero to startTicks, so a cue at 1.200 appears 108000 ticks after the first picture.
bool writeRendition(const std::filesystem::path& folder, const char* language, const char* const* cues,
                    std::int64_t startTicks) {
    std::ofstream playlist(folder / (std::string(language) + ".m3u8"), std::ios::binary);
    playlist << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    for (int i = 0; i < 3; ++i) {
        std::string name = std::string(language) + std::to_string(i) + ".vtt";
        playlist << "#EXTINF:1.000000,\n" << name << "\n";
        std::ofstream segment(folder / name, std::ios::binary);
        char line[64];
        // Cue times count from the start of the whole programme, not of the segment: the third
        // file holds 2.200 to 2.800.
        std::snprintf(line, sizeof line, "00:00:0%d.200 --> 00:00:0%d.800\n", i, i);
        segment << "WEBVTT\nX-TIMESTAMP-MAP=MPEGTS:" << startTicks << ",LOCAL:00:00:00.000\n\n" << line << cues[i] << "\n\n";
    }
    playlist << "#EXT-X-ENDLIST\n";
    return static_cast<bool>(playlist);
}

}  // namespace

bool writeClip(const std::string& path, double seconds, bool moovFirst) {
    av_log_set_level(AV_LOG_ERROR);  // the muxers' notes on segment timing are not ours to act on
    AVFormatContext* raw = nullptr;
    if (int e = avformat_alloc_output_context2(&raw, nullptr, "mp4", path.c_str()); e < 0) return failed("mp4", e);
    // From here each return frees the context, and closes the file if it was opened.
    std::unique_ptr<AVFormatContext, OutputFree> output(raw);
    Writer writer;
    writer.output = raw;
    if (!writer.addStreams(true)) return false;
    if (int e = avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE); e < 0) return failed("open clip", e);
    AVDictionary* options = nullptr;
    // With faststart the trailer step rewrites the file to put the movie index ahead of the media
    // data, so a player can start before it has everything.
    if (moovFirst) av_dict_set(&options, "movflags", "+faststart", 0);
    int header = avformat_write_header(raw, &options);
    // Writing the header leaves the options it did not use in the dictionary, so it is freed
    // before the result is checked.
    av_dict_free(&options);
    if (header < 0) return failed("clip header", header);
    if (!writer.writeAll(seconds, ClipCues)) return false;
    // Flushes the packets still queued for interleaving and writes the movie index, without which
    // the clip cannot be played.
    if (int e = av_write_trailer(raw); e < 0) return failed("clip trailer", e);
    return true;
}

bool writeHLSSet(const std::string& folder) {
    av_log_set_level(AV_LOG_ERROR);
    std::filesystem::path root(folder);
    std::filesystem::create_directories(root / "subs");
    std::string playlist = (root / "video.m3u8").string();
    AVFormatContext* raw = nullptr;
    if (int e = avformat_alloc_output_context2(&raw, nullptr, "hls", playlist.c_str()); e < 0) return failed("hls", e);
    std::unique_ptr<AVFormatContext, OutputFree> output(raw);
    Writer writer;
    writer.output = raw;
    if (!writer.addStreams(false)) return false;
    AVDictionary* options = nullptr;
    // A segment ends at the first key frame once a second has passed; with a key frame each second
    // the cuts fall on whole seconds.
    av_dict_set(&options, "hls_time", "1", 0);
    av_dict_set(&options, "hls_playlist_type", "vod", 0);
    av_dict_set(&options, "hls_segment_filename", (root / "v%d.ts").string().c_str(), 0);
    int e = avformat_write_header(raw, &options);
    av_dict_free(&options);
    if (e < 0) return failed("hls header", e);
    if (!writer.writeAll(Seconds, nullptr)) return false;
    if (int t = av_write_trailer(raw); t < 0) return failed("hls trailer", t);
    // Known only after the pictures are written. The lower bound turns the unset -1, or a negative
    // first timestamp, into 0.
    std::int64_t start = std::max<std::int64_t>(0, writer.firstVideoTicks90k);
    // The first rendition that fails skips the rest; the master playlist is still written, but the
    // result is false.
    bool ok = writeRendition(root / "subs", "en", EnglishCues, start) &&
              writeRendition(root / "subs", "de", GermanCues, start) &&
              writeRendition(root / "subs", "fr", FrenchCues, start);
    std::ofstream master(root / "master.m3u8", std::ios::binary);
    master << "#EXTM3U\n#EXT-X-VERSION:3\n"
              "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"English\",LANGUAGE=\"en\",DEFAULT=YES,AUTOSELECT=YES,URI=\"subs/en.m3u8\"\n"
              "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"Deutsch\",LANGUAGE=\"de\",AUTOSELECT=YES,URI=\"subs/de.m3u8\"\n"
              "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"Français\",LANGUAGE=\"fr\",AUTOSELECT=YES,URI=\"subs/fr.m3u8\"\n"
              "#EXT-X-STREAM-INF:BANDWIDTH=700000,RESOLUTION=320x240,CODECS=\"mp4v.20.9,mp4a.40.2\",SUBTITLES=\"subs\"\n"
              "video.m3u8\n";
    return ok && static_cast<bool>(master);
}

// The HLS set is attempted only when the clip succeeded, and files already written stay in place
// after a failure.
bool writeMediaFixtures(const std::string& folder) {
    std::filesystem::create_directories(folder);
    return writeClip((std::filesystem::path(folder) / "clip.mp4").string()) &&
           writeHLSSet((std::filesystem::path(folder) / "hls").string());
}

}  // namespace zova::mediafixtures
