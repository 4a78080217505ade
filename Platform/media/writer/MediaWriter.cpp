/*
 * Takes one MP4 from declared inputs to a finished file in two passes: libavformat muxes the
 * copied samples into a hidden partial file, then its movie box is read back, edited and rewritten
 * into a second temporary that moves to the target path. Control runs from startWriting through
 * startSession and the appends to finishWriting, with status_ gating each step; failing and
 * cancelling both end in releaseLocked. lock_ guards the muxer, the status and the inputs'
 * scheduling fields, and functions named "...Locked" expect it held. A turn is chosen under the
 * lock but dispatched after it is let go, and blocks run without it because the calls they make
 * take it themselves.
 */
#include "Platform/media/writer/MediaWriter.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/internal/LanguageCodes.hpp"
#include "Platform/media/internal/LibavStreamParameters.hpp"
#include "Platform/media/internal/LibavTime.hpp"
#include "Platform/media/iso/IsoFile.hpp"
#include "Platform/media/writer/MediaWriterInput.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

namespace media_detail {

// Owns the output context and the single packet that each append fills and blanks again. A failed
// packet allocation leaves null here, which startWriting checks.
struct LibavMuxer {
    AVFormatContext* output = nullptr;
    AVPacket* packet = av_packet_alloc();
    ~LibavMuxer() {
        av_packet_free(&packet);
        if (!output) return;
        // Freeing the context does not close its file, so the file is closed first, while the
        // context still holds the pointer to it.
        if (output->pb) avio_closep(&output->pb);
        avformat_free_context(output);
    }
};

}  // namespace media_detail

namespace {

// Expands only a lone "~" or a leading "~/"; "~name/x" stays as it is. With HOME=/home/u,
// "~/a.mp4" loses its first character and becomes "/home/u/a.mp4".
std::string expandedPath(const std::string& path) {
    if (path != "~" && path.rfind("~/", 0) != 0) return path;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + path.substr(1);
}

// The two text types count as one kind: they may share a group, may come without a format hint and
// have their samples recorded for the clean-up at the end.
bool isTextType(const std::string& type) { return type == "sbtl" || type == "text"; }

Error posixError(int code, const std::string& text) { return makeError(POSIXErrorDomain, code, text); }

Error writeError(const std::string& text) { return MediaError::make(MediaError::Unsupported, text); }

// A private file made next to the target: "<prefix><suffix>XXXXXX".
std::string makeTemporary(const std::string& prefix, const char* suffix, int* descriptor) {
    // mkostemp overwrites the six X in place, so it needs a writable, terminated copy of the name;
    // that buffer then holds the real name to return.
    std::string name = prefix + suffix + "XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    // An empty name is how both callers learn that no file was made.
    if (fd < 0) return {};
    ::fchmod(fd, 0600);
    // A caller that passes a pointer owns the open descriptor and must close it; without one only
    // the name is kept, to be opened again by path.
    if (descriptor) *descriptor = fd;
    else ::close(fd);
    return buffer.data();
}

}  // namespace

// Checks the target and derives the prefix for temporaries, creating nothing on disk. "/a/b.mp4"
// gives "/a/.b.mp4", "/b.mp4" gives "/.b.mp4" and "b.mp4" gives "./.b.mp4". The temporaries must
// share the target's folder, since finishFile renames or links one into place and neither works
// across file systems.
std::shared_ptr<MediaWriter> MediaWriter::make(const std::string& path, const std::string& fileType, Error* error) {
    auto fail = [error](const Error& failure) -> std::shared_ptr<MediaWriter> {
        if (error) *error = failure;
        return nullptr;
    };
    if (fileType != FileTypeMP4) return fail(writeError("The writer writes MP4 files, not '" + fileType + "'"));
    std::string full = expandedPath(path);
    auto slash = full.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : full.substr(0, slash));
    std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    struct stat info {};
    if (name.empty()) return fail(posixError(EISDIR, "No file name in " + full));
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return fail(posixError(ENOENT, "No folder " + folder));
    // lstat rather than stat, so a symbolic link that points nowhere also counts as a file. This
    // is only an early answer: the move in finishFile refuses a file that appeared in the
    // meantime.
    if (::lstat(full.c_str(), &info) == 0) return fail(posixError(EEXIST, "A file is already at " + full));
    return std::make_shared<MediaWriter>(full, (folder == "/" ? "" : folder) + "/." + name);
}

MediaWriter::MediaWriter(std::string path, std::string temporaryPrefix)
    : path_(std::move(path)), temporaryPrefix_(std::move(temporaryPrefix)) {}

// A writer dropped before it finished closes its partial file and then deletes it.
MediaWriter::~MediaWriter() {
    muxer_.reset();
    if (!partialPath_.empty()) ::unlink(partialPath_.c_str());
}

// A negative streamIndex_ marks an input that no writer has taken, so an input can be added once
// only. Text needs no hint because startWriting can build a default sample entry. This calls
// status(), which locks, so it must not be called with lock_ held.
bool MediaWriter::canAddInput(const std::shared_ptr<MediaWriterInput>& input) const {
    if (!input || input->streamIndex_ >= 0 || status() != Status::Unknown) return false;
    const auto& hint = input->formatHint_;
    if (isTextType(input->mediaType_)) return !hint || hint->isTimedText();
    if (input->mediaType_ != "vide" && input->mediaType_ != "soun") return false;
    // Video and audio are copied, never encoded: they need a reader's description.
    return hint && hint->streamParameters && hint->mediaType == input->mediaType_;
}

// The index is the input's place in inputs_ and also its stream number, because startWriting
// creates the streams in the same order. The input points back weakly, as the writer already owns
// it.
void MediaWriter::addInput(const std::shared_ptr<MediaWriterInput>& input) {
    if (!canAddInput(input)) return;
    input->writer_ = weak_from_this();
    input->streamIndex_ = static_cast<int>(inputs_.size());
    inputs_.push_back(input);
}

// A group without a default input is accepted; finishFile then leaves all its tracks disabled.
bool MediaWriter::canAddInputGroup(const MediaWriterInputGroup& group) const {
    if (group.inputs.empty() || status() != Status::Unknown) return false;
    for (std::size_t i = 0; i < group.inputs.size(); ++i) {
        const auto& input = group.inputs[i];
        if (!input || input->grouped_ || input->writer_.lock().get() != this) return false;
        if (input->mediaType_ != group.inputs.front()->mediaType_ &&
            !(isTextType(input->mediaType_) && isTextType(group.inputs.front()->mediaType_)))
            return false;
        // Searches only the entries before this one, so an input listed twice is caught at its
        // second place.
        if (std::find(group.inputs.begin(), group.inputs.begin() + static_cast<std::ptrdiff_t>(i), input) !=
            group.inputs.begin() + static_cast<std::ptrdiff_t>(i))
            return false;
    }
    return !group.defaultInput ||
           std::find(group.inputs.begin(), group.inputs.end(), group.defaultInput) != group.inputs.end();
}

void MediaWriter::addInputGroup(const MediaWriterInputGroup& group) {
    if (!canAddInputGroup(group)) return;
    for (const auto& input : group.inputs) input->grouped_ = true;
    groups_.push_back(group);
}

// Works once, from Unknown only. Each later refusal goes through failLocked, which frees the muxer
// and deletes the partial file, so the early returns below need no clean-up of their own.
bool MediaWriter::startWriting() {
    std::lock_guard guard(lock_);
    if (status_ != Status::Unknown) return false;
    auto refuse = [this](const Error& failure) {
        failLocked(failure);
        return false;
    };
    if (inputs_.empty()) return refuse(writeError("The writer has no inputs"));
    // What the box pass will write, checked now rather than after the samples.
    IsoMovie probe(IsoBox::node("moov", {IsoBox::node("trak")}));
    for (const auto& item : metadata_) {
        std::string why;
        if (!probe.addUserData(0, item, &why)) return refuse(writeError("Cannot write movie metadata: " + why));
    }
    for (const auto& input : inputs_)
        for (const auto& item : input->metadata_) {
            // Track items are tried at movie level too (ID 0), since only whether the item can be
            // written matters here.
            std::string why;
            if (!probe.addUserData(0, item, &why)) return refuse(writeError("Cannot write track metadata: " + why));
        }

    partialPath_ = makeTemporary(temporaryPrefix_, ".partial-", nullptr);
    if (partialPath_.empty()) return refuse(posixError(errno, "Cannot write next to " + path_));
    // Stored in the member before the checks, so that a refusal releases whatever was allocated.
    muxer_ = std::make_unique<media_detail::LibavMuxer>();
    if (avformat_alloc_output_context2(&muxer_->output, nullptr, "mp4", partialPath_.c_str()) < 0 || !muxer_->packet)
        return refuse(writeError("No MP4 muxer"));
    for (const auto& input : inputs_) {
        AVStream* stream = avformat_new_stream(muxer_->output, nullptr);
        if (!stream) return refuse(writeError("Cannot add a track"));
        // Track IDs start at 1. finishFile and dropMuxerEndSamples find a track by this same
        // streamIndex_ + 1.
        stream->id = input->streamIndex_ + 1;
        const auto& hint = input->formatHint_;
        if (hint && hint->streamParameters) {
            avcodec_parameters_copy(stream->codecpar, hint->streamParameters->parameters);
            // A tag copied from another container may not be allowed in MP4; zero lets the muxer
            // choose one for the codec.
            stream->codecpar->codec_tag = 0;
            stream->time_base = hint->streamParameters->timeBase;
        } else {
            FormatDescription text = hint ? *hint : FormatDescription();
            auto entry = text.textSampleEntry();
            stream->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
            stream->codecpar->codec_id = AV_CODEC_ID_MOV_TEXT;
            // The stream's parameters free this memory with libav's own allocator, so it must come
            // from there, and libav expects zeroed padding after the data.
            stream->codecpar->extradata = static_cast<std::uint8_t*>(av_mallocz(entry.size() + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!stream->codecpar->extradata) return refuse(writeError("Out of memory"));
            std::copy(entry.begin(), entry.end(), stream->codecpar->extradata);
            stream->codecpar->extradata_size = static_cast<int>(entry.size());
            // Only a wish, like the time base of the copied streams: the muxer may choose another
            // when it writes the header.
            stream->time_base = AVRational{1, 1000};
        }
        // The muxer packs three letters and writes anything else as undetermined.
        if (input->languageCode_)
            av_dict_set(&stream->metadata, "language", media_detail::terminologyCodeForLanguage(*input->languageCode_).c_str(), 0);
    }
    // Opens the file that makeTemporary already created, so its 0600 mode stays.
    if (int e = avio_open(&muxer_->output->pb, partialPath_.c_str(), AVIO_FLAG_WRITE); e < 0)
        return refuse(posixError(EIO, "Cannot open " + partialPath_));
    AVDictionary* options = nullptr;
    // Without this option the muxer numbers tracks itself and the IDs set above would not be sure
    // to hold.
    av_dict_set(&options, "use_stream_ids_as_track_ids", "1", 0);
    int header = avformat_write_header(muxer_->output, &options);
    // The muxer leaves the options it did not use in the dictionary, so it is freed whether or not
    // the header succeeded.
    av_dict_free(&options);
    if (header < 0) return refuse(writeError("The MP4 muxer refused the inputs"));
    // Read only after the header, when the time bases are final. The copies outlive the muxer,
    // which is gone by the time dropMuxerEndSamples needs them.
    for (const auto& input : inputs_) {
        AVRational base = muxer_->output->streams[input->streamIndex_]->time_base;
        input->timeBaseNumerator_ = base.num;
        input->timeBaseDenominator_ = base.den;
    }
    status_ = Status::Writing;
    return true;
}

// Ignored before startWriting, for a second session and for a time that is not numeric. Blocks
// registered earlier get their first turn from here, as no input is ready without a session.
void MediaWriter::startSession(const MediaTime& time) {
    std::optional<Pump> turn;
    {
        std::lock_guard guard(lock_);
        if (status_ != Status::Writing || sessionStarted_ || !time.isNumeric()) return;
        sessionStarted_ = true;
        sessionStart_ = time;
        turn = wakeReadyLocked();
    }
    dispatchTurn(turn);
}

// The earliest end, in seconds, among unfinished inputs. Finished ones are left out, or a short
// track would hold back the others for good; with all of them finished the result is infinity.
double MediaWriter::slowestLocked() const {
    double slowest = std::numeric_limits<double>::infinity();
    for (const auto& other : inputs_)
        if (!other->finished_) slowest = std::min(slowest, other->lastEnd_);
    return slowest;
}

// Decides whether a block may run. append does not look at held_, so a sample for a held input is
// still taken.
bool MediaWriter::readyLocked(const MediaWriterInput& input) const {
    return status_ == Status::Writing && sessionStarted_ && !finishing_ && !input.finished_ && !input.held_;
}

// With the slowest input at 10 s, one that ends at 14.5 s is held (beyond 10 + 4) while one at
// exactly 14 s is not; the held one goes on once the slowest reaches 14.5 s. The slowest input
// itself is never left held, so some unfinished input can always proceed.
void MediaWriter::holdOrReleaseLocked() {
    // Held once a window ahead, let go once the slowest caught up: each turn of a block appends
    // about a window, rather than one sample per small step of the slowest input.
    double slowest = slowestLocked();
    for (const auto& input : inputs_) {
        if (input->finished_) continue;
        if (!input->held_ && input->lastEnd_ > slowest + InterleavingWindowSeconds) input->held_ = true;
        else if (input->held_ && input->lastEnd_ <= slowest) input->held_ = false;
    }
    publishReadinessLocked();
}

bool MediaWriter::isReady(const MediaWriterInput& input) const {
    // Blocks ask before every sample: a flag kept current under the lock, read without it.
    return input.ready_.load(std::memory_order_acquire);
}

// Must follow any change that affects readyLocked, or isReady goes on giving the old answer.
// startWriting can do without it, because readiness also needs a session.
void MediaWriter::publishReadinessLocked() {
    for (const auto& input : inputs_) input->ready_.store(readyLocked(*input), std::memory_order_release);
}

// scheduled_ is true while an input waits in line_ or its block has the turn, so it is never in
// line twice. A wake that arrives in that time is noted in wakeMissed_, which pump reads after the
// block returns.
std::optional<MediaWriter::Pump> MediaWriter::wakeReadyLocked() {
    holdOrReleaseLocked();
    for (const auto& input : inputs_) {
        if (!input->block_ || !readyLocked(*input)) continue;
        if (input->scheduled_) {
            input->wakeMissed_ = true;  // running or in line: it goes round again
        } else {
            input->scheduled_ = true;
            line_.push_back(input);
        }
    }
    return nextTurnLocked();
}

// turnTaken_ stays set from here until pump clears it, so a returned turn has to be dispatched or
// no other block would run.
std::optional<MediaWriter::Pump> MediaWriter::nextTurnLocked() {
    if (turnTaken_) return std::nullopt;
    while (!line_.empty()) {
        auto input = line_.front();
        line_.pop_front();
        if (input->block_ && readyLocked(*input)) {
            turnTaken_ = true;
            return Pump{input, input->queue_};
        }
        // Stopped being ready while it waited; clearing the flag lets a later wake queue it again.
        input->scheduled_ = false;
    }
    return std::nullopt;
}

// Call it without lock_. The queued task holds the writer weakly, so a pending turn does not keep
// a dropped writer alive and then does nothing.
void MediaWriter::dispatchTurn(const std::optional<Pump>& turn, bool fromPump) {
    if (!turn || !turn->second) return;
    std::weak_ptr<MediaWriter> weak = weak_from_this();
    auto run = [weak, input = turn->first] {
        if (auto self = weak.lock()) self->pump(input);
    };
    // A turn handed on by the block before runs on that block's thread: no other thread wakes.
    if (fromPump) turn->second->asyncAsContinuation(std::move(run));
    else turn->second->async(std::move(run));
}

// Runs one turn. The block is copied under the lock and called outside it: append and markFinished
// lock the mutex again, and the copy keeps the function alive if block_ is cleared while it runs.
void MediaWriter::pump(const std::shared_ptr<MediaWriterInput>& input) {
    std::function<void()> block;
    std::uint64_t before = 0;
    std::optional<Pump> next;
    {
        std::lock_guard guard(lock_);
        input->wakeMissed_ = false;
        block = input->block_;
        before = input->appended_;
        // The block was cleared between dispatch and now, so the turn is handed straight to the
        // next input in line.
        if (!block) {
            input->scheduled_ = false;
            turnTaken_ = false;
            next = nextTurnLocked();
        }
    }
    if (!block) return dispatchTurn(next, true);
    block();
    {
        std::lock_guard guard(lock_);
        // Goes round again only after progress (appended_ was 7, now 9) or a wake during the run.
        // A block that appended nothing would otherwise be called in a tight loop.
        bool again = input->block_ && readyLocked(*input) && (input->appended_ != before || input->wakeMissed_);
        turnTaken_ = false;
        if (again) line_.push_back(input);  // behind the others that wait
        else input->scheduled_ = false;
        next = nextTurnLocked();
    }
    dispatchTurn(next, true);
}

// The first block registered for an input stays; later ones are ignored, as are those for a
// finished input or a stopped writer. Registering before startWriting is fine: the block waits for
// the session.
void MediaWriter::requestMediaData(const std::shared_ptr<MediaWriterInput>& input, std::shared_ptr<DispatchQueue> queue,
                                   std::function<void()> block) {
    std::optional<Pump> woken;
    {
        std::lock_guard guard(lock_);
        if (input->block_ || input->finished_ || (status_ != Status::Unknown && status_ != Status::Writing)) return;
        input->queue_ = std::move(queue);
        input->block_ = std::move(block);
        woken = wakeReadyLocked();
    }
    dispatchTurn(woken);
}

// Returns false and changes nothing when the writer or the input is not taking samples. A sample
// that cannot be written fails the whole writer instead, which also stops the other inputs.
bool MediaWriter::append(const std::shared_ptr<MediaWriterInput>& input, const SampleBuffer& sample,
                         std::vector<std::uint8_t>* takeBytes) {
    std::optional<Pump> woken;
    {
        std::lock_guard guard(lock_);
        if (status_ != Status::Writing || !sessionStarted_ || finishing_ || input->finished_ || !muxer_) return false;
        int index = input->streamIndex_;
        AVRational base = muxer_->output->streams[index]->time_base;
        // Moves source time to file time: with a session start of 5 s, a sample at 7 s lands at 2
        // s. A start of zero skips the subtraction, which can round when timescales differ.
        // Durations are not shifted.
        auto inFile = [this](const MediaTime& time) { return sessionStart_.value == 0 ? time : time - sessionStart_; };
        auto pts = media_detail::ticksFromTime(inFile(sample.presentationTime), base);
        auto dts = media_detail::ticksFromTime(inFile(sample.decodeTimeOrPresentation()), base);
        // A duration that is not numeric counts as zero; only a negative one, or one that does not
        // convert, is refused below.
        auto duration = sample.duration.isNumeric() ? media_detail::ticksFromTime(sample.duration, base) : std::optional<std::int64_t>(0);
        auto track = [index] { return "track " + std::to_string(index + 1); };
        if (!pts || !dts || !duration || *duration < 0) {
            failLocked(writeError("A sample of " + track() + " has no usable time"));
            return false;
        }
        if (*dts < input->lastDecodeTicks_) {  // equal times are the muxer's to judge (text may repeat one)
            failLocked(writeError("The samples of " + track() + " are not in decode order"));
            return false;
        }
        // The packet size is an int, and libav needs room for its padding on top.
        if (sample.data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() - AV_INPUT_BUFFER_PADDING_SIZE)) {
            failLocked(writeError("A sample of " + track() + " is too large"));
            return false;
        }
        AVPacket* packet = muxer_->packet;
        // Taken before the move below, which empties the sample's own vector.
        const std::size_t size = sample.data.size();
        if (takeBytes && size > 0) {
            // The sample's own bytes, handed to the muxer (which may hold them a while) without a copy.
            auto* owned = new std::vector<std::uint8_t>(std::move(*takeBytes));
            // The callback deletes the vector when the muxer drops its last reference. If no
            // buffer could be made, ownership never passed on and it is deleted here.
            packet->buf = av_buffer_create(
                owned->data(), owned->size(), [](void* opaque, std::uint8_t*) { delete static_cast<std::vector<std::uint8_t>*>(opaque); },
                owned, 0);
            if (!packet->buf) {
                delete owned;
            } else {
                packet->data = packet->buf->data;
                packet->size = static_cast<int>(size);
            }
        } else if (av_new_packet(packet, static_cast<int>(size)) >= 0) {
            std::copy(sample.data.begin(), sample.data.end(), packet->data);
        }
        // Covers both ways of filling the packet: it was blank beforehand, so null data with a
        // size above zero means the allocation failed.
        if (!packet->data && size > 0) {
            failLocked(writeError("Out of memory"));
            return false;
        }
        packet->pts = *pts;
        packet->dts = *dts;
        packet->duration = *duration;
        packet->stream_index = index;
        if (sample.isSync) packet->flags |= AV_PKT_FLAG_KEY;
        // The muxer takes over the packet's reference and may keep the data until other streams
        // catch up, so that packets are written in decode order. The packet is blank afterwards,
        // ready for the next append.
        int written = av_interleaved_write_frame(muxer_->output, packet);
        av_packet_unref(packet);
        if (written < 0) {
            char text[128] = {};
            av_strerror(written, text, sizeof text);
            failLocked(writeError("The muxer refused a sample of " + track() + ": " + text));
            return false;
        }
        input->lastDecodeTicks_ = *dts;
        // Kept so that dropMuxerEndSamples can tell appended samples from those the muxer adds.
        if (isTextType(input->mediaType_)) input->textSamples_.push_back({*dts, *duration, static_cast<std::uint32_t>(size)});
        // The presentation end in file seconds, the measure for holding inputs: 2000 + 500 ticks
        // at 1/1000 give 2.5.
        input->lastEnd_ = static_cast<double>(*pts + *duration) * av_q2d(base);
        ++input->appended_;
        // This step may put the input itself on hold or let go others that waited for it.
        woken = wakeReadyLocked();
    }
    dispatchTurn(woken);
    return true;
}

// A finished input no longer counts as the slowest, so held inputs may wake. The block is moved
// out and destroyed only after the lock is let go, because destroying what it captured may run
// code that calls the writer.
void MediaWriter::markFinished(const std::shared_ptr<MediaWriterInput>& input) {
    std::optional<Pump> woken;
    std::function<void()> released;
    {
        std::lock_guard guard(lock_);
        if (input->finished_) return;
        input->finished_ = true;
        released = std::move(input->block_);
        input->block_ = nullptr;
        woken = wakeReadyLocked();
    }
    dispatchTurn(woken);
}

// In any other state the completion still runs, but the status is left alone; a second call
// therefore does not wait for the first one's finish.
void MediaWriter::finishWriting(std::function<void()> completion) {
    std::vector<std::function<void()>> released;
    {
        std::lock_guard guard(lock_);
        if (status_ != Status::Writing || finishing_) {
            if (completion) DispatchQueue::main()->async(std::move(completion));
            return;
        }
        // From here on append and cancelWriting are refused, so finishFile can work on the files
        // without holding the lock throughout.
        finishing_ = true;
        publishReadinessLocked();
        for (const auto& input : inputs_) {
            input->finished_ = true;
            released.push_back(std::move(input->block_));
            input->block_ = nullptr;
        }
        finishQueue_ = DispatchQueue::serial("platform.media.writer");
    }
    // A strong reference, so the writer lives until the file is done even if its owner lets go.
    auto self = shared_from_this();
    // Usually called as the last input's block ends: the finish runs on that thread next.
    finishQueue_->asyncAsContinuation([self, completion = std::move(completion)] {
        Error failure;
        bool ok = self->finishFile(&failure);
        {
            // The status is settled before the completion is queued, so the completion sees the
            // final result.
            std::lock_guard guard(self->lock_);
            if (ok) {
                self->status_ = Status::Completed;
                self->releaseLocked();
            } else {
                self->failLocked(failure);
            }
        }
        if (completion) DispatchQueue::main()->async(completion);
    });
}

// The muxer writes an empty text sample wherever a text track's last sample ends before a packet
// of any track (comparing ticks of different time bases), so copies of a file would gain empty
// samples of no duration at each pass. Those it added go; the ones appended, and its fillers of
// gaps between cues (they have a duration), stay.
void MediaWriter::dropMuxerEndSamples(IsoMovie& movie, const MediaWriterInput& input) {
    std::uint32_t id = static_cast<std::uint32_t>(input.streamIndex_ + 1);
    auto samples = movie.samples(id);
    std::uint32_t timescale = 0;
    for (const auto& track : movie.tracks())
        if (track.trackID == id) timescale = track.timescale;
    if (!samples || timescale == 0) return;
    std::vector<bool> keep(samples->size(), true);
    std::size_t next = 0;
    std::int64_t at = 0;
    bool dropped = false;
    // Walks the track with a cursor into the appended samples. Say one sample of 7 bytes lasting
    // 1000 was appended at 0 and the track holds it plus a 2-byte one of no duration at 1000: the
    // first matches and moves the cursor, the second has no partner left and goes.
    for (std::size_t i = 0; i < samples->size(); ++i) {
        const auto& sample = (*samples)[i];
        bool ours = false;
        if (next < input.textSamples_.size()) {
            const auto& appended = input.textSamples_[next];
            // Appended ticks are in the muxer's time base while `at` counts in the track's
            // timescale, so they are converted before comparing.
            auto inTrack = [&](std::int64_t ticks) {
                return media_detail::ticksFromTime(
                    media_detail::timeFromTicks(ticks, AVRational{input.timeBaseNumerator_, input.timeBaseDenominator_}),
                    AVRational{1, static_cast<int>(timescale)});
            };
            // Durations are compared only as zero or not zero, so a different length in the file
            // does not break the match.
            ours = inTrack(appended.decodeTicks) == at && appended.size == sample.size &&
                   (appended.durationTicks == 0) == (sample.duration == 0);
        }
        if (ours) ++next;
        else if (sample.duration == 0 && sample.size == 2) {
            // Two bytes are just the text length field of a timed text sample, that is, empty
            // text.
            keep[i] = false;
            dropped = true;
        }
        at += sample.duration;
    }
    if (dropped) movie.keepSamples(id, keep);
}

// Runs on finishQueue_. On an early return the partial file stays for failLocked to delete.
bool MediaWriter::finishFile(Error* failure) {
    std::vector<bool> hasSamples;
    {
        std::lock_guard guard(lock_);
        if (!muxer_) return *failure = writeError("The writer was stopped"), false;
        // The trailer writes the movie box, and destroying the muxer closes the file; both must
        // come before it is read back.
        int trailer = av_write_trailer(muxer_->output);
        muxer_.reset();
        if (trailer < 0) return *failure = writeError("The MP4 muxer could not finish the file"), false;
        for (const auto& input : inputs_) hasSamples.push_back(input->appended_ > 0);
    }
    std::string why;
    auto movie = IsoFile::readMovie(partialPath_, &why);
    if (!movie) return *failure = writeError("The muxer's file cannot be read back: " + why), false;
    auto trackID = [](const MediaWriterInput& input) { return static_cast<std::uint32_t>(input.streamIndex_ + 1); };
    for (const auto& input : inputs_) {
        std::uint32_t id = trackID(*input);
        // With the track removed there is nothing left to configure, and other tracks' references
        // to it are skipped below.
        if (!hasSamples[input->streamIndex_]) {
            movie->removeTrack(id);
            continue;
        }
        // Zero means no alternate group, so groups are numbered from 1. A track outside any group
        // stays enabled; within one, only the default does.
        std::int16_t group = 0;
        bool enabled = true;
        for (std::size_t g = 0; g < groups_.size(); ++g)
            if (std::find(groups_[g].inputs.begin(), groups_[g].inputs.end(), input) != groups_[g].inputs.end()) {
                group = static_cast<std::int16_t>(g + 1);
                enabled = groups_[g].defaultInput == input;
            }
        if (isTextType(input->mediaType_)) dropMuxerEndSamples(*movie, *input);
        movie->setAlternateGroup(id, group);
        movie->setTrackEnabled(id, enabled);
        if (input->extendedLanguageTag_ && !input->extendedLanguageTag_->empty())
            movie->setExtendedLanguageTag(id, *input->extendedLanguageTag_);
        // An association is also dropped when its other input no longer exists or was never added
        // to a writer.
        for (const auto& [weak, type] : input->associations_)
            if (auto other = weak.lock(); other && other->streamIndex_ >= 0 && hasSamples[other->streamIndex_])
                movie->addTrackReference(id, type, trackID(*other));
        for (const auto& item : input->metadata_)
            if (!movie->addUserData(id, item, &why)) return *failure = writeError(why), false;
    }
    for (const auto& item : metadata_)
        if (!movie->addUserData(0, item, &why)) return *failure = writeError(why), false;

    int source = ::open(partialPath_.c_str(), O_RDONLY | O_CLOEXEC);
    int destination = -1;
    // The result goes to a second temporary, as rewrite reads the media data from the partial file
    // while it writes.
    std::string finalPath = makeTemporary(temporaryPrefix_, ".", &destination);
    bool ok = source >= 0 && destination >= 0 && IsoFile::rewrite(source, destination, *movie, optimizeForNetworkUse_, &why);
    // Some write errors show up only on close, so it counts as part of the rewrite and is checked
    // before the move.
    if (destination >= 0 && ::close(destination) != 0) ok = false;
    if (source >= 0) ::close(source);
    // Puts the finished file at the path in one step and refuses to replace anything there. The
    // link fallback leaves two names, so the temporary one is removed.
    auto moveIntoPlace = [&] {
        if (::renameat2(AT_FDCWD, finalPath.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0) return true;
        // A file system without the flag: a hard link refuses an existing name just the same.
        if (errno != EINVAL || ::link(finalPath.c_str(), path_.c_str()) != 0) return false;
        ::unlink(finalPath.c_str());
        return true;
    };
    if (ok && !moveIntoPlace()) {
        why = std::string("cannot move it into place: ") + std::strerror(errno);
        ok = false;
    }
    if (!ok && !finalPath.empty()) ::unlink(finalPath.c_str());
    ::unlink(partialPath_.c_str());
    // Deleted on success and failure alike; the empty path tells releaseLocked and the destructor
    // that nothing is left to remove.
    partialPath_.clear();
    if (!ok) *failure = posixError(EIO, "Cannot write " + path_ + (why.empty() ? "" : ": " + why));
    return ok;
}

// Does nothing once finishWriting has begun: the file is then completed or fails by itself.
void MediaWriter::cancelWriting() {
    std::lock_guard guard(lock_);
    if ((status_ != Status::Unknown && status_ != Status::Writing) || finishing_) return;
    status_ = Status::Cancelled;
    releaseLocked();
}

// The first final status stands: a failure after cancelling, or a second failure, changes neither
// status_ nor error_. The status is set before releaseLocked, which publishes readiness from it.
void MediaWriter::failLocked(const Error& failure) {
    if (status_ == Status::Completed || status_ == Status::Failed || status_ == Status::Cancelled) return;
    status_ = Status::Failed;
    error_ = failure;
    releaseLocked();
}

// Shared end of completing, failing and cancelling. The muxer goes first so that the partial file
// is closed before it is deleted; after a completed write partialPath_ is already empty and the
// finished file is not touched.
void MediaWriter::releaseLocked() {
    muxer_.reset();
    if (!partialPath_.empty()) ::unlink(partialPath_.c_str());
    partialPath_.clear();
    for (const auto& input : inputs_) {
        input->finished_ = true;
        // Left to the pump that runs it, if any; the writer stops calling it.
        input->block_ = nullptr;
    }
    publishReadinessLocked();
}

// Takes the lock, which is not recursive, so code that already holds it reads status_ directly.
MediaWriter::Status MediaWriter::status() const {
    std::lock_guard guard(lock_);
    return status_;
}

std::optional<Error> MediaWriter::error() const {
    std::lock_guard guard(lock_);
    return error_;
}

}  // namespace platform
