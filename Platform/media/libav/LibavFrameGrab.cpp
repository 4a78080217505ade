/*
 * Takes one still picture out of a movie, local or remote, at a requested time. grabFrame replaces
 * an HLS master with its first variant, opens the source, checks the container and the picture's
 * size, then seeks backward and decodes forward until `consider` settles on a frame. pictureOf
 * scales that frame to RGBA and turns it as the stream's display matrix asks. The libav objects
 * belong to guard structs on the stack, so an early return releases them, and a failure is
 * described through `error` when the caller passed one.
 */
#include "Platform/media/internal/LibavFrameGrab.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/hls/HLSMasterPlaylist.hpp"
#include "Platform/media/internal/LibavTime.hpp"
#include "Platform/ui/images/Image.hpp"

namespace platform::media_detail {

namespace {

// Pictures wider or taller than this are refused before anything is allocated for them.
constexpr int MaximumSide = 8192;
// A master playlist is text of a few kilobytes.
constexpr std::size_t MaximumPlaylistBytes = 1 << 20;
// Frames decoded after the seek before the search gives up (a stream without key frames).
constexpr int MaximumFramesDecoded = 3000;

// libav's close and free functions accept a pointer to null, so the guards also hold when opening
// or allocating never got that far.
struct GrabInput {
    AVFormatContext* context = nullptr;
    ~GrabInput() { avformat_close_input(&context); }
};
struct GrabDecoder {
    AVCodecContext* context = nullptr;
    ~GrabDecoder() { avcodec_free_context(&context); }
};
// `frame` receives what the decoder puts out; `kept` holds the best candidate so far. They are
// separate because the frame after the candidate must be decoded before the candidate is known to
// be the one showing.
struct GrabFrames {
    AVFrame* frame = av_frame_alloc();
    AVFrame* kept = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    ~GrabFrames() {
        av_frame_free(&frame);
        av_frame_free(&kept);
        av_packet_free(&packet);
    }
};

// Movie containers only: libav would also read a text file as ANSI art, or a still image, as video.
bool isMovieFormat(const AVInputFormat* format) {
    // libav gives a demuxer for several formats one comma-separated name, so the whole string is
    // compared, not its parts.
    static const char* const movies[] = {"mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "mpegts", "hls", "avi",
                                         "flv", "mpeg", "ogg", "asf"};
    return format && std::any_of(std::begin(movies), std::end(movies), [format](const char* name) {
               return std::strcmp(format->name, name) == 0;
           });
}

bool isRemote(const std::string& source) { return source.starts_with("http://") || source.starts_with("https://"); }

void setNetworkOptions(AVDictionary** options, const std::string& source) {
    if (!isRemote(source)) return;
    // Grabs may run on several threads; the flag lets the first remote one start the network layer
    // while the others wait for it.
    static std::once_flag networkStarted;
    std::call_once(networkStarted, [] { avformat_network_init(); });
    // Microseconds: a server that stops answering fails the request instead of holding it.
    av_dict_set(options, "rw_timeout", "10000000", 0);
}

// What a local file's first bytes look like to libav's probe.
const AVInputFormat* probedFormat(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // libav's probe may read past buf_size, hence the zeroed padding. buf_size counts only the
    // bytes really read, so a file shorter than 4096 bytes is not judged by the zeros after it.
    std::vector<unsigned char> head(4096 + AVPROBE_PADDING_SIZE, 0);
    file.read(reinterpret_cast<char*>(head.data()), 4096);
    AVProbeData probe{};
    probe.filename = path.c_str();
    probe.buf = head.data();
    probe.buf_size = static_cast<int>(file.gcount());
    return av_probe_input_format(&probe, 1);
}

// The order matters: a missing resource is told apart first, remote or local, and probing comes
// only after remote sources have returned, because probedFormat reads its argument as a local
// path.
Error openError(int code, const std::string& source) {
    if (code == AVERROR(ENOENT) || code == AVERROR_HTTP_NOT_FOUND) return MediaError::make(MediaError::NotFound, "Nothing at " + source);
    if (isRemote(source)) return MediaError::make(MediaError::Network, "Cannot load " + source);
    // A movie cut short still starts like one.
    if (isMovieFormat(probedFormat(source))) return MediaError::make(MediaError::Decode, source + " is a damaged movie");
    return MediaError::make(MediaError::Unsupported, "Cannot open " + source);
}

// An HLS master stands for its first variant; anything else for itself.
std::optional<std::string> firstVariantOf(const std::string& source, Error* error) {
    // A remote source that does not parse gets the path of "/" here, lacks the suffix and is
    // returned unchanged. The unchecked URL::parse further down is therefore reached only by
    // sources that do parse.
    const std::string path = isRemote(source) ? URL::parse(source).value_or(URL::fileURL("/")).path() : source;
    if (!path.ends_with(".m3u8")) return source;
    AVIOContext* io = nullptr;
    AVDictionary* options = nullptr;
    setNetworkOptions(&options, source);
    int opened = avio_open2(&io, source.c_str(), AVIO_FLAG_READ, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        if (error) *error = openError(opened, source);
        return std::nullopt;
    }
    std::string text;
    unsigned char chunk[4096];
    int n = 0;
    // The limit is tested before each read, so the text can pass it by at most 4095 bytes.
    while (text.size() < MaximumPlaylistBytes && (n = avio_read(io, chunk, sizeof chunk)) > 0)
        text.append(reinterpret_cast<const char*>(chunk), static_cast<std::size_t>(n));
    avio_closep(&io);
    // A playlist that is not a master already names its segments, and libav's own HLS demuxer
    // takes it from there.
    if (!HLSMasterPlaylist::isMaster(text)) return source;
    auto master = HLSMasterPlaylist::parse(text);
    const HLSVariant* variant = master ? master->firstVariant() : nullptr;
    // A variant's URI is often relative, so it is resolved against the playlist's own location.
    const URL base = isRemote(source) ? *URL::parse(source) : URL::fileURL(source);
    auto resolved = variant ? URL::parse(variant->uri, base) : std::nullopt;
    if (!resolved) {
        if (error) *error = MediaError::make(MediaError::Unsupported, "No variant in " + source);
        return std::nullopt;
    }
    // A local variant goes back as a plain path, the form that isRemote and probedFormat tell
    // apart from a web address.
    return resolved->isFileURL() ? resolved->path() : resolved->absoluteString();
}

// Clockwise quarter turns the display matrix asks for.
int quarterTurnsOf(const AVStream* stream) {
    std::size_t size = 0;
    const std::uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(std::int32_t)) return 0;
    // libav reports the angle counterclockwise, and NaN for a matrix that has no rotation to give.
    // Negating it makes the turns clockwise: -90 gives 1, while 90 gives -1, which the last line
    // wraps to 3. Angles between quarters go to the nearest one.
    const double counterclockwise = av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
    if (std::isnan(counterclockwise)) return 0;
    const long turns = std::lround(-counterclockwise / 90);
    return static_cast<int>(((turns % 4) + 4) % 4);
}

// Moves whole four-byte pixels, so the buffer keeps its size and only the sides swap for odd
// turns. `turns` must be 0 to 3, as quarterTurnsOf returns it.
Data turnedClockwise(const Data& rgba, int width, int height, int turns, int& outWidth, int& outHeight) {
    outWidth = turns % 2 ? height : width;
    outHeight = turns % 2 ? width : height;
    Data out(rgba.size());
    const auto* in = reinterpret_cast<const std::uint32_t*>(rgba.data());
    auto* to = reinterpret_cast<std::uint32_t*>(out.data());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // With one turn of a 4 by 3 picture, the top left pixel (0, 0) lands at (2, 0), the
            // top right of the 3 by 4 result.
            int nx = x, ny = y;
            if (turns == 1) nx = height - 1 - y, ny = x;
            else if (turns == 2) nx = width - 1 - x, ny = height - 1 - y;
            else if (turns == 3) nx = y, ny = width - 1 - x;
            to[static_cast<std::size_t>(ny) * outWidth + nx] = in[static_cast<std::size_t>(y) * width + x];
        }
    return out;
}

// Sizes are worked out as the picture will show, then swapped back for the scaler, which runs
// before the turn. A 720 by 576 frame with 16:15 pixels is 768 by 576, or 576 by 768 after one
// turn; a maximum of 100 by 100 makes that 75 by 100, so the scaler produces 100 by 75 and
// turnedClockwise gives 75 by 100.
std::shared_ptr<Image> pictureOf(const AVFrame* frame, AVRational sampleAspect, int turns, Size maximum, Error* error) {
    const double aspect = sampleAspect.num > 0 && sampleAspect.den > 0 ? av_q2d(sampleAspect) : 1.0;
    // The natural size, turned as it will show.
    double width = std::max(1.0, std::round(frame->width * aspect)), height = frame->height;
    if (turns % 2) std::swap(width, height);
    // Starting at 1 means a picture is only ever shrunk. A maximum side of zero or less sets no
    // limit, and the smaller ratio wins so that both sides fit.
    double fit = 1;
    if (maximum.width > 0) fit = std::min(fit, maximum.width / width);
    if (maximum.height > 0) fit = std::min(fit, maximum.height / height);
    int shownWidth = std::max(1, static_cast<int>(std::lround(width * fit)));
    int shownHeight = std::max(1, static_cast<int>(std::lround(height * fit)));
    const int scaledWidth = turns % 2 ? shownHeight : shownWidth;
    const int scaledHeight = turns % 2 ? shownWidth : shownHeight;
    SwsContext* scaler = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), scaledWidth,
                                        scaledHeight, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler) {
        if (error) *error = MediaError::make(MediaError::Unsupported, "Cannot convert the picture");
        return nullptr;
    }
    Data rgba(static_cast<std::size_t>(scaledWidth) * scaledHeight * 4);
    std::uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {scaledWidth * 4, 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    sws_freeContext(scaler);
    if (turns) rgba = turnedClockwise(rgba, scaledWidth, scaledHeight, turns, shownWidth, shownHeight);
    return Image::withPixels(static_cast<std::uint32_t>(shownWidth), static_cast<std::uint32_t>(shownHeight), std::move(rgba));
}

}  // namespace

std::optional<GrabbedFrame> grabFrame(const FrameRequest& request, Error* error) {
    auto fail = [error](MediaError::Code code, const std::string& text) -> std::optional<GrabbedFrame> {
        if (error) *error = MediaError::make(code, text);
        return std::nullopt;
    };
    // An indefinite or infinite time cannot be turned into stream ticks for the seek.
    if (!request.time.isNumeric()) return fail(MediaError::Unsupported, "No picture at " + request.time.description());
    auto source = firstVariantOf(request.source, error);
    if (!source) return std::nullopt;

    GrabInput input;
    AVDictionary* options = nullptr;
    setNetworkOptions(&options, *source);
    int opened = avformat_open_input(&input.context, source->c_str(), nullptr, &options);
    // libav leaves the options it did not use in the dictionary, so it is freed whether or not the
    // open worked.
    av_dict_free(&options);
    if (opened < 0) {
        if (error) *error = openError(opened, *source);
        return std::nullopt;
    }
    if (!isMovieFormat(input.context->iformat)) return fail(MediaError::Unsupported, *source + " is not a movie");
    if (avformat_find_stream_info(input.context, nullptr) < 0) return fail(MediaError::Decode, "Cannot read " + *source);
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(input.context, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) return fail(MediaError::Unsupported, "No video in " + *source);
    AVStream* stream = input.context->streams[index];
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > MaximumSide || parameters->height > MaximumSide)
        return fail(MediaError::Unsupported, "The picture's size is not one that can be shown");
    GrabDecoder decoder;
    decoder.context = avcodec_alloc_context3(codec);
    if (!decoder.context || avcodec_parameters_to_context(decoder.context, parameters) < 0)
        return fail(MediaError::Decode, "Cannot decode " + *source);
    // One thread: the picture is the same whatever the machine, and nothing runs behind the call.
    decoder.context->thread_count = 1;
    if (avcodec_open2(decoder.context, codec, nullptr) < 0) return fail(MediaError::Decode, "Cannot decode " + *source);

    const AVRational base = stream->time_base;
    const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    const MediaTime t = request.time;
    // An infinite tolerance becomes an infinite bound directly, without arithmetic on infinity.
    // With both infinite, the first frame decoded after the seek is taken, which makes the grab
    // quick but coarse.
    const MediaTime low = request.toleranceBefore.isPositiveInfinity() ? MediaTime::negativeInfinity() : t - request.toleranceBefore;
    const MediaTime high = request.toleranceAfter.isPositiveInfinity() ? MediaTime::positiveInfinity() : t + request.toleranceAfter;
    // Converts t to stream ticks: in units of 1/den first, then divided by num. With a time base
    // of 1/12800, 1.5 seconds is 19200 ticks, plus the stream's own start.
    const MediaTime exactT = t.convertedTo(base.den > 0 ? base.den : 1);
    const std::int64_t target = start + av_rescale(exactT.value, 1, base.num > 0 ? base.num : 1);
    // Decoding has to begin at a key frame, so the seek goes backward from the target. If it
    // fails, reading goes on from where the input stands and still walks forward to t.
    if (av_seek_frame(input.context, index, target, AVSEEK_FLAG_BACKWARD) >= 0) avcodec_flush_buffers(decoder.context);

    GrabFrames frames;
    bool haveKept = false, chosen = false;
    MediaTime keptTime;
    int decoded = 0;
    // True once the frame is chosen: the first inside the tolerances, or the one showing at t.
    auto consider = [&](AVFrame* frame) {
        const std::int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        // Times are counted from the stream's start, the same origin the seek target was built on;
        // the two must change together.
        const MediaTime time = timeFromTicks(pts == AV_NOPTS_VALUE ? 0 : pts - start, base);
        const bool inside = time >= low && time <= high;
        // The first frame past t shows that the kept one was still on screen at t. With zero
        // tolerances, t at 0.7 and frames at 0, 0.5 and 1.0, the frame at 0.5 is replaced by
        // nothing and is chosen when 1.0 arrives.
        if (!inside && time > t && haveKept) return chosen = true;
        // av_frame_move_ref does not release what its destination holds, so the older candidate is
        // dropped first.
        av_frame_unref(frames.kept);
        av_frame_move_ref(frames.kept, frame);
        haveKept = true;
        keptTime = time;
        // A frame past t is taken when nothing was kept before it, as when the movie's first
        // picture comes late. Only frames before t and outside the tolerances count towards the
        // limit.
        return chosen = inside || time > t || ++decoded >= MaximumFramesDecoded;
    };
    auto drain = [&] {
        // One packet may yield no frame or several, so the decoder is emptied until it has no more
        // or a frame is chosen.
        while (!chosen && avcodec_receive_frame(decoder.context, frames.frame) == 0)
            if (!consider(frames.frame)) av_frame_unref(frames.frame);
    };
    while (!chosen && av_read_frame(input.context, frames.packet) >= 0) {
        // A packet the decoder rejects is passed over, and the search goes on with the next.
        if (frames.packet->stream_index == index && avcodec_send_packet(decoder.context, frames.packet) >= 0) drain();
        av_packet_unref(frames.packet);
    }
    // A null packet marks the end of the stream and makes the decoder give up the frames it held
    // back for reordering.
    if (!chosen && avcodec_send_packet(decoder.context, nullptr) >= 0) drain();
    // Tests haveKept, not `chosen`: when t lies beyond the last frame nothing is chosen, and the
    // last frame decoded is the answer.
    if (!haveKept) return fail(MediaError::Decode, "No picture could be decoded from " + *source);

    // The frame's own pixel shape wins over the container's, which serves only when the frame
    // states none.
    auto image = pictureOf(frames.kept, frames.kept->sample_aspect_ratio.num ? frames.kept->sample_aspect_ratio : stream->sample_aspect_ratio,
                           request.applyRotation ? quarterTurnsOf(stream) : 0, request.maximumSize, error);
    if (!image) return std::nullopt;
    return GrabbedFrame{std::move(image), keptTime};
}

}  // namespace platform::media_detail
