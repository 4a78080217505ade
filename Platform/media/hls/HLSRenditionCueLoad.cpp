/*
 * Fetches a subtitle playlist, then its segments a few at a time, and hands the cues of all
 * segments to one completion. start requests the playlist, playlistArrived resolves the segment
 * URLs, and pump starts fetches while segmentArrived stores each result and pumps again until the
 * last is in. Answers may come during the fetchResource call itself, so the shared state is
 * guarded by mutex_, and fetches, cancels and the completion run outside the lock. Success,
 * failure and cancel all go through end, which takes effect once.
 */
#include "Platform/media/internal/HLSRenditionCueLoad.hpp"

#include <utility>

#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/hls/HLSMediaPlaylist.hpp"
#include "Platform/media/internal/HLSSubtitleText.hpp"

namespace platform::media_detail {

namespace {

std::string textOf(const Data& data) { return std::string(data.begin(), data.end()); }

// The playlist fetch shares the running_ map with segment fetches; no segment index can reach this
// key.
constexpr std::size_t PlaylistSlot = static_cast<std::size_t>(-1);

}  // namespace

HLSRenditionCueLoad::HLSRenditionCueLoad(const URL& playlist, std::shared_ptr<AssetResourceLoader> loader, Completion done)
    : playlistURL_(playlist), loader_(std::move(loader)), done_(std::move(done)) {}

std::shared_ptr<HLSRenditionCueLoad> HLSRenditionCueLoad::start(const URL& playlist,
                                                                std::shared_ptr<AssetResourceLoader> loader,
                                                                Completion done) {
    auto load = std::make_shared<HLSRenditionCueLoad>(playlist, std::move(loader), std::move(done));
    // The callbacks hold only a weak reference: once the last owner drops the load, a late answer
    // does nothing.
    std::weak_ptr<HLSRenditionCueLoad> weak = load;
    auto fetch = fetchResource(playlist, load->loader_, [weak](Data body, std::optional<Error> error) {
        if (auto strong = weak.lock()) strong->playlistArrived(body, std::move(error));
    });
    bool late = false;
    {
        std::lock_guard lock(load->mutex_);
        // If the playlist was already answered, its handle must not be stored, since nothing would
        // erase it and it would occupy a fetch slot.
        if (!load->ended_ && load->segmentURLs_.empty()) load->running_[PlaylistSlot] = fetch;
        else late = load->ended_;
    }
    if (late) fetch->cancel();
    return load;
}

// The completion returned by end is discarded, so a cancelled load does not call it.
void HLSRenditionCueLoad::cancel() { (void)end(); }

HLSRenditionCueLoad::Completion HLSRenditionCueLoad::end() {
    Completion done;
    std::map<std::size_t, std::shared_ptr<ResourceFetch>> running;
    {
        std::lock_guard lock(mutex_);
        if (ended_) return nullptr;
        ended_ = true;
        // Whoever ends the load first takes the completion; later callers get nothing, so it runs
        // at most once.
        done = std::exchange(done_, nullptr);
        running = std::exchange(running_, {});
    }
    // Done after unlocking, so a fetch that answers from within cancel can still take the mutex.
    for (auto& [index, fetch] : running)
        if (fetch) fetch->cancel();
    return done;
}

void HLSRenditionCueLoad::finish(std::vector<MediaCue> cues, std::optional<Error> error) {
    if (Completion done = end()) done(std::move(cues), std::move(error));
}

void HLSRenditionCueLoad::playlistArrived(const Data& body, std::optional<Error> error) {
    if (error) {
        finish({}, std::move(error));
        return;
    }
    auto playlist = HLSMediaPlaylist::parse(textOf(body));
    if (!playlist) {
        finish({}, MediaError::make(MediaError::Decode, "Not a subtitle playlist: " + playlistURL_.absoluteString()));
        return;
    }
    if (playlist->segments.size() > MaxSegments) {
        finish({}, MediaError::make(MediaError::Decode, "A subtitle playlist of more than " + std::to_string(MaxSegments) +
                                                            " segments: " + playlistURL_.absoluteString()));
        return;
    }
    std::vector<URL> urls;
    for (const auto& segment : playlist->segments) {
        // Relative segment URIs resolve against the playlist's own URL.
        auto url = URL::parse(segment.uri, playlistURL_);
        if (!url) {
            finish({}, MediaError::make(MediaError::Decode, "A bad segment URI in " + playlistURL_.absoluteString()));
            return;
        }
        urls.push_back(*url);
    }
    {
        std::lock_guard lock(mutex_);
        if (ended_) return;
        // Frees the playlist's slot, which would otherwise count towards FetchesAtOnce.
        running_.erase(PlaylistSlot);
        segmentURLs_ = std::move(urls);
        documents_.assign(segmentURLs_.size(), WebVTTDocument{});
    }
    pump();
}

void HLSRenditionCueLoad::segmentArrived(std::size_t index, const Data& body, std::optional<Error> error) {
    if (error) {
        finish({}, std::move(error));
        return;
    }
    std::optional<WebVTTDocument> document = WebVTTDocument::parse(textOf(body));
    bool complete = false;
    {
        std::lock_guard lock(mutex_);
        if (ended_ || index >= documents_.size()) return;
        running_.erase(index);
        // An unparsable segment keeps its empty document and still counts as arrived, so it does
        // not fail the load.
        if (document) documents_[index] = std::move(*document);
        // Storing by index keeps playlist order whatever the arrival order; only the last arrival
        // goes on to build the cues.
        complete = ++arrived_ == documents_.size();
    }
    if (!complete) {
        pump();
        return;
    }
    std::vector<WebVTTDocument> documents;
    {
        std::lock_guard lock(mutex_);
        documents = std::move(documents_);
    }
    std::vector<MediaCue> cues = cuesOfSegments(documents);
    if (cues.size() > MaxCues) {
        finish({}, MediaError::make(MediaError::Decode, "More than " + std::to_string(MaxCues) + " cues in " +
                                                            playlistURL_.absoluteString()));
        return;
    }
    finish(std::move(cues), std::nullopt);
}

// A fetch may answer before it returns (a file): a pump it starts meanwhile runs in this loop.
void HLSRenditionCueLoad::pump() {
    {
        std::lock_guard lock(mutex_);
        // Only one loop runs at a time. A nested or concurrent call leaves a flag instead, which
        // avoids deep recursion when fetches answer at once.
        if (pumping_) {
            pumpAgain_ = true;
            return;
        }
        pumping_ = true;
    }
    std::weak_ptr<HLSRenditionCueLoad> weak = weak_from_this();
    for (;;) {
        std::optional<std::size_t> index;
        URL url;
        {
            std::lock_guard lock(mutex_);
            if (!ended_ && next_ < segmentURLs_.size() && running_.size() < FetchesAtOnce) {
                index = next_++;
                url = segmentURLs_[*index];
                // Reserves the slot before the fetch exists, so the limit holds and an immediate
                // answer has an entry to erase.
                running_[*index] = nullptr;  // taken; the fetch handle follows
            } else if (pumpAgain_ && !ended_) {
                pumpAgain_ = false;
                continue;
            } else {
                pumping_ = pumpAgain_ = false;
                // Without segments no arrival would ever finish the load, so the loop breaks out
                // to finish with no cues.
                if (next_ == segmentURLs_.size() && segmentURLs_.empty() && !ended_) break;  // no segment at all
                return;
            }
        }
        std::size_t i = *index;
        auto fetch = fetchResource(url, loader_, [weak, i](Data body, std::optional<Error> error) {
            if (auto strong = weak.lock()) strong->segmentArrived(i, body, std::move(error));
        });
        bool late = false;
        {
            std::lock_guard lock(mutex_);
            // A missing slot means the segment already arrived or the load ended; only the latter
            // needs a cancel, because end saw just the null placeholder.
            if (auto slot = running_.find(i); slot != running_.end()) slot->second = fetch;
            else late = ended_;
        }
        if (late) fetch->cancel();  // ended while it started
    }
    finish({}, std::nullopt);
}

}  // namespace platform::media_detail
