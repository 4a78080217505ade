/*
 * Serves one HLS set, one MP4 clip and generated subtitles as the media of every catalogue video.
 * A catalogue document names stream, clip and text addresses on this server, and the requests that
 * follow reach the other three handlers. Three of the handlers share one state object, which holds
 * the added videos and their language tags and writes the media files when a request first needs
 * them. Its mutex is not recursive, so a handler releases it before calling ready() or
 * clipReady(). The destructor removes what was written.
 */
#include "tools/backend/MediaEndpoints.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Value.hpp"
#include "tools/backend/core/LocalBackend.hpp"
#include "tools/mediafixtures/MediaFixtures.hpp"

namespace zova::backend {

struct MediaEndpoints::State {
    std::mutex mutex;
    std::string folder;
    std::string clip;
    std::string made;  // the temporary folder written here, removed at the end
    std::map<std::string, std::string> videos;  // identifier -> name
    std::map<std::string, std::vector<std::string>> languages;  // identifier -> its three tags

    // Under the lock: the temporary folder, made on first use; empty when it cannot be.
    std::string madeLocked() {
        // Takes no lock itself: its callers already hold the mutex, which one thread must not lock
        // twice.
        if (!made.empty()) return made;
        std::string pattern = (std::filesystem::temp_directory_path() / "zova-media-XXXXXX").string();
        // mkdtemp replaces the X's in pattern with the name it made, so pattern is the new
        // folder's path afterwards.
        if (!mkdtemp(pattern.data())) return {};
        return made = pattern;
    }
    // The set's folder, written on first use when none was given; empty when it cannot be.
    std::string ready() {
        // Held through the writing, so requests that arrive together wait for one set instead of
        // each writing their own.
        std::lock_guard lock(mutex);
        if (!folder.empty()) return folder;
        std::string root = madeLocked();
        if (root.empty()) return {};
        std::string hls = root + "/hls";
        if (!mediafixtures::writeHLSSet(hls)) return {};
        // Set only after a successful write; a failed one leaves folder empty and the next request
        // tries again.
        return folder = hls;
    }
    // The clip's file, written on first use with its index first; empty when it cannot be. (The
    // installed GStreamer's decodebin3 crashed on an http MP4 whose index follows its data.)
    std::string clipReady() {
        std::lock_guard lock(mutex);
        if (!clip.empty()) return clip;
        // Shares its root with ready(), whichever runs first; a folder given for the HLS set does
        // not replace this one.
        std::string root = madeLocked();
        if (root.empty()) return {};
        std::string path = root + "/clip.mp4";
        if (!mediafixtures::writeClip(path, mediafixtures::Seconds, true)) return {};
        return clip = path;
    }
};

namespace {

// Nothing when the file cannot be opened, which the handlers answer with 404. Binary mode keeps
// segment and clip bytes as they are.
std::optional<std::string> readWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// "bytes=a-b", "bytes=a-" or "bytes=-n" of a body of `size` bytes: [first, last]; none when
// the header is not one range of those forms or the range is not satisfiable.
std::optional<std::pair<std::size_t, std::size_t>> byteRange(const std::string& header, std::size_t size) {
    // An empty body has no last byte, and size - 1 would wrap below.
    if (!header.starts_with("bytes=") || header.find(',') != std::string::npos || size == 0) return std::nullopt;
    std::string bounds = header.substr(6);
    auto dash = bounds.find('-');
    if (dash == std::string::npos) return std::nullopt;
    std::string from = bounds.substr(0, dash), to = bounds.substr(dash + 1);
    auto number = [](const std::string& text) -> std::optional<std::size_t> {
        if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return static_cast<std::size_t>(std::stoull(text));
    };
    // The last n bytes: of 1000, "bytes=-200" gives [800, 999] and "bytes=-5000" the whole body,
    // [0, 999].
    if (from.empty()) {
        auto suffix = number(to);
        if (!suffix || *suffix == 0) return std::nullopt;
        return std::pair{size - std::min(*suffix, size), size - 1};
    }
    auto first = number(from);
    if (!first || *first >= size) return std::nullopt;
    // Of 1000 bytes, "bytes=990-" and "bytes=990-2000" both give [990, 999]; "bytes=1000-" was
    // refused above and "bytes=5-2" is refused below.
    auto last = to.empty() ? std::optional<std::size_t>(size - 1) : number(to);
    if (!last || *last < *first) return std::nullopt;
    return std::pair{*first, std::min(*last, size - 1)};
}

// A whole WebVTT file of the HLS set's cues in one language (0.2-0.8, 1.2-1.8, 2.2-2.8 s); a
// tag with a region ("de-DE") has its language's cues.
std::optional<std::string> sidecarText(const std::string& tag) {
    const std::string language = tag.substr(0, tag.find('-'));
    const char* const* cues = language == "en"   ? mediafixtures::EnglishCues
                              : language == "de" ? mediafixtures::GermanCues
                              : language == "fr" ? mediafixtures::FrenchCues
                                                 : nullptr;
    if (!cues) return std::nullopt;
    // WebVTT wants a blank line before each cue, hence the leading line break. The second cue
    // reads "00:00:01.200 --> 00:00:01.800"; the fixed zero before i holds only for fewer than ten
    // cues.
    std::string text = "WEBVTT\n";
    for (int i = 0; i < 3; ++i)
        text += "\n00:00:0" + std::to_string(i) + ".200 --> 00:00:0" + std::to_string(i) + ".800\n" + cues[i] + "\n";
    return text;
}

// Picked by position, not by tag: a video's first tag is labelled English whatever it says, so
// tags must be added in this order.
constexpr const char* MediaEndpointsLabels[] = {"English", "Deutsch", "Français"};

platform::Dictionary catalogDocument(const std::string& base, const std::string& id, const std::string& name,
                                     std::int64_t clipSize, const std::vector<std::string>& languages) {
    platform::Array tracks;
    // Only the sidecar tracks fall back to this pair; the master of such a video keeps all its
    // renditions.
    const std::vector<std::string> tags = languages.empty() ? std::vector<std::string>{"en", "de"} : languages;
    // Each address carries the full tag, as in "de-DE.vtt", which sidecarText() cuts back to "de";
    // the cap keeps i inside the three labels.
    for (std::size_t i = 0; i < tags.size() && i < 3; ++i)
        tracks.push_back(platform::Dictionary{{"src", base + MediaEndpoints::TextPath + tags[i] + ".vtt"},
                                              {"srclang", tags[i]},
                                              {"label", MediaEndpointsLabels[i]},
                                              {"kind", "subtitles"}});
    return {{"id", id},
            {"name", name},
            {"duration", static_cast<std::int64_t>(mediafixtures::Seconds * 1000)},
            {"sources", platform::Array{platform::Dictionary{{"src", base + MediaEndpoints::StreamPath + id + ".m3u8"},
                                                             {"delivery", "hls"},
                                                             {"type", "application/x-mpegURL"}},
                                        platform::Dictionary{{"src", base + MediaEndpoints::VideoPath + id + ".mp4"},
                                                             {"delivery", "mp4"},
                                                             {"type", "video/mp4"},
                                                             {"avg_bitrate", 400000},
                                                             {"width", mediafixtures::Width},
                                                             {"height", mediafixtures::Height},
                                                             {"size", clipSize}}}},
            {"cuePoints", platform::Array{}},
            {"textTracks", tracks}};
}

BackendReply notFound() { return BackendReply::text("not found", "text/plain", 404); }

// The set's master with its renditions' languages ("en", "de", "fr") named by the video's tags.
std::string regionalMaster(std::string master, const std::vector<std::string>& tags) {
    // With the single tag "en-US" the English line gets LANGUAGE="en-US", and the German and
    // French lines are erased.
    const char* plain[] = {"LANGUAGE=\"en\"", "LANGUAGE=\"de\"", "LANGUAGE=\"fr\""};
    for (std::size_t i = 0; i < 3; ++i) {
        auto at = master.find(plain[i]);
        if (at == std::string::npos) continue;
        if (i < tags.size()) {
            master.replace(at, std::string(plain[i]).size(), "LANGUAGE=\"" + tags[i] + "\"");
            continue;
        }
        // Fewer tags than the set's renditions: the rest are left out of this video's master.
        auto start = master.rfind('\n', at);
        start = start == std::string::npos ? 0 : start + 1;
        auto end = master.find('\n', at);
        // Takes the line break along, so no blank line is left; a last line without one is erased
        // to the end.
        master.erase(start, end == std::string::npos ? std::string::npos : end - start + 1);
    }
    return master;
}

}  // namespace

MediaEndpoints::MediaEndpoints(std::string folder) : state_(std::make_shared<State>()) {
    state_->folder = std::move(folder);
}

// Only the folder made here is removed, never one passed in. The error code overload keeps a
// failed removal from throwing out of the destructor.
MediaEndpoints::~MediaEndpoints() {
    std::error_code ignored;
    if (!state_->made.empty()) std::filesystem::remove_all(state_->made, ignored);
}

void MediaEndpoints::addCatalogVideo(std::string identifier, std::string name, std::vector<std::string> subtitleLanguages) {
    std::lock_guard lock(state_->mutex);
    // The identifier is copied here and moved from only on the next line; the other order would
    // file the tags under a moved-from string.
    if (!subtitleLanguages.empty()) state_->languages[identifier] = std::move(subtitleLanguages);
    state_->videos[std::move(identifier)] = std::move(name);
}

void MediaEndpoints::install(LocalBackend& backend) const {
    backend.setHandler("GET", std::string(StreamPath) + "*", [state = state_](const RecordedRequest& request) {
        std::string name = request.path.substr(std::string(StreamPath).size());
        std::string folder = state->ready();
        // Only names below the folder: no "..", no absolute paths.
        if (folder.empty() || name.empty() || name.find("..") != std::string::npos || name.front() == '/')
            return notFound();
        // A playlist name at the top level stands for a video and gets the master; "video.m3u8"
        // and names with a folder are files of the set, read by path.
        bool master = name.find('/') == std::string::npos && name.ends_with(".m3u8") && name != "video.m3u8";
        auto bytes = readWhole(std::filesystem::path(folder) / (master ? "master.m3u8" : name));
        if (!bytes) return notFound();
        if (master) {
            std::lock_guard lock(state->mutex);
            // The ending is five characters, so "abc.m3u8" looks up "abc". An ID that was not
            // added still gets the plain master.
            auto tags = state->languages.find(name.substr(0, name.size() - 5));
            if (tags != state->languages.end()) bytes = regionalMaster(std::move(*bytes), tags->second);
        }
        std::string type = name.ends_with(".m3u8") ? "application/vnd.apple.mpegurl"
                           : name.ends_with(".vtt") ? "text/vtt"
                                                    : "video/mp2t";
        return BackendReply::text(std::move(*bytes), type);
    });
    // Every catalogue video's MP4 is the clip.
    backend.setHandler("GET", std::string(VideoPath) + "*", [state = state_](const RecordedRequest& request) {
        std::string id = request.path.substr(std::string(VideoPath).size());
        if (!id.ends_with(".mp4")) return notFound();
        {
            // This scope ends the lock before clipReady() takes the same mutex.
            std::lock_guard lock(state->mutex);
            if (!state->videos.contains(id.substr(0, id.size() - 4))) return notFound();
        }
        std::string clip = state->clipReady();
        auto bytes = clip.empty() ? std::nullopt : readWhole(clip);
        if (!bytes) return notFound();
        auto range = request.header("Range");
        // Without a Range the whole clip goes out, and Accept-Ranges tells the player that it may
        // ask for parts.
        if (!range) {
            auto reply = BackendReply::text(std::move(*bytes), "video/mp4");
            reply.headers.emplace_back("Accept-Ranges", "bytes");
            return reply;
        }
        auto span = byteRange(*range, bytes->size());
        if (!span) return BackendReply::text("", "video/mp4", 416);
        // Both ends are included, hence the + 1: [0, 99] is 100 bytes, announced as "bytes 0-99/"
        // and the full size.
        auto reply = BackendReply::text(bytes->substr(span->first, span->second - span->first + 1), "video/mp4", 206);
        reply.headers.emplace_back("Accept-Ranges", "bytes");
        reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(span->first) + "-" +
                                                        std::to_string(span->second) + "/" + std::to_string(bytes->size()));
        return reply;
    });
    backend.setHandler("GET", std::string(TextPath) + "*", [](const RecordedRequest& request) {
        std::string name = request.path.substr(std::string(TextPath).size());
        // Made from the tag alone: no video has to be added first, and a language without cues
        // gets 404.
        auto text = name.ends_with(".vtt") ? sidecarText(name.substr(0, name.size() - 4)) : std::nullopt;
        return text ? BackendReply::text(std::move(*text), "text/vtt") : notFound();
    });
    backend.setHandler("GET", std::string(CatalogPath) + "*", [state = state_, base = backend.baseURL()](
                                                                  const RecordedRequest& request) {
        // "/catalog/<account>/videos/<id>"
        std::string rest = request.path.substr(std::string(CatalogPath).size());
        auto slash = rest.find('/');
        if (!request.header("Catalog-Key") || request.header("Catalog-Key")->empty())
            return BackendReply::json(R"({"error_code":"INVALID_KEY"})", 401);
        // For "42/videos/abc" slash is 2, the eight characters of "/videos/" follow, and the ID is
        // "abc"; a slash at 0 means an empty account.
        if (slash == 0 || slash == std::string::npos || rest.compare(slash, 8, "/videos/") != 0)
            return BackendReply::json(R"({"error_code":"NOT_FOUND"})", 404);
        std::string id = rest.substr(slash + 8);
        std::string name;
        std::vector<std::string> languages;
        {
            // Name and tags are copied out so that the lock can end before clipReady() locks
            // again.
            std::lock_guard lock(state->mutex);
            auto found = state->videos.find(id);
            if (found == state->videos.end()) return BackendReply::json(R"({"error_code":"VIDEO_NOT_FOUND"})", 404);
            name = found->second;
            if (auto tags = state->languages.find(id); tags != state->languages.end()) languages = tags->second;
        }
        std::string clip = state->clipReady();
        std::error_code error;
        auto size = clip.empty() ? 0 : std::filesystem::file_size(clip, error);
        // file_size returns the largest possible value on failure, so an error is turned into 0; a
        // clip that could not be written also has size 0.
        auto document = catalogDocument(base, id, name, error ? 0 : static_cast<std::int64_t>(size), languages);
        return BackendReply::json(platform::JSON::write(platform::Value(std::move(document))).value_or("{}"));
    });
}

}  // namespace zova::backend
