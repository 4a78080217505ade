/*
 * Answers a player's HLS requests with playlists cut down to the subtitle languages the learner
 * has. A request is refetched over https, and the completion passes on the error, hands over the
 * body as it came, or filters it line by line and corrects the response to match. One list of
 * languages travels through the lines of a playlist and can grow on the way, so an earlier line
 * can decide the fate of a later one. That list is read from the session afresh for each playlist,
 * and nothing is shared between requests but the log, so they can run side by side.
 */
#include "Zova/media/data/HLSClosedCaptionFilterer.hpp"

#include <algorithm>
#include <cstdio>
#include <set>

#include "Platform/foundation/ASCIIText.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/media/loading/AssetResourceLoadingDataRequest.hpp"
#include "Platform/media/loading/AssetResourceLoadingRequest.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/SystemLog.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {
namespace {

// Built on first use; initialising a local static is thread-safe, which matters because callers
// may be on different threads.
const platform::SystemLog& filtererLog() {
    static const platform::SystemLog log("com.qum.trelby.zova", "HLSClosedCaptionFilterer");
    return log;
}

bool filtererIsQuote(char c) { return c == '"' || c == '\''; }

// The attribute's value: the piece split at every occurrence of its prefix, empty parts dropped,
// quotes stripped from both ends of each, the last one taken. Nothing after the prefix: none.
std::optional<std::string> filtererAttributeValue(std::string_view piece, std::string_view prefix) {
    // For LANGUAGE="en" the text before the prefix is empty and skipped, then the rest loses its
    // quotes and gives en. LANGUAGE="" gives an empty string, not nothing, because the part is
    // tested for emptiness before its quotes are stripped.
    std::optional<std::string> last;
    std::size_t start = 0;
    // start may equal the size when the piece ends with the prefix; substr accepts that position
    // and yields an empty part, so the result stays empty.
    while (start <= piece.size()) {
        std::size_t at = piece.find(prefix, start);
        std::string_view part = piece.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!part.empty()) {
            while (!part.empty() && filtererIsQuote(part.front())) part.remove_prefix(1);
            while (!part.empty() && filtererIsQuote(part.back())) part.remove_suffix(1);
            last = std::string(part);
        }
        if (at == std::string_view::npos) break;
        start = at + prefix.size();
    }
    return last;
}

bool filtererIsPlaylistType(const std::optional<std::string>& mimeType) {
    static const std::set<std::string> types{"application/vnd.apple.mpegurl", "application/x-mpegurl", "audio/mpegurl",
                                             "audio/x-mpegurl"};
    // The match is exact, case included; a response without a type is left to the check of the
    // body in isPlaylist.
    return mimeType && types.contains(*mimeType);
}

}  // namespace

std::optional<platform::URL> HLSClosedCaptionFilterer::withScheme(const platform::URL& url, const std::string& scheme) {
    platform::URLComponents components(url);
    components.setScheme(scheme);
    auto formed = components.url();
    if (!formed) return std::nullopt;
    // The formed URL is parsed again from its text, so what is returned is known to survive being
    // written out and read back with the new scheme.
    auto reread = platform::URL::parse(formed->absoluteString());
    if (!reread || reread->scheme() != std::optional<std::string>(scheme)) return std::nullopt;
    return reread;
}

std::shared_ptr<platform::DispatchQueue> HLSClosedCaptionFilterer::makeQueue() {
    return platform::DispatchQueue::concurrent(QueueLabel);
}

// The fetch is built from the switched URL alone, so nothing else of the player's request goes
// along. Returning true is a promise to finish the request later, which handlePlaylistResponse
// does on each of its paths; on false no fetch is started.
bool HLSClosedCaptionFilterer::shouldWaitForLoadingOfRequestedResource(
    platform::AssetResourceLoader&, const std::shared_ptr<platform::AssetResourceLoadingRequest>& request) {
    const platform::URL& asked = request->request().url;
    std::string text = asked.absoluteString();
    auto https = text.empty() ? std::nullopt : withScheme(asked, "https");
    if (!https) {
        filtererLog().error("🎬 Error switching URL to https scheme: " + (text.empty() ? std::string("<nil>") : text));
        return false;
    }
    // Only the request travels with the task: nothing of the filterer is needed when it completes.
    auto task = platform::URLSession::sharedSession()->dataTaskWithRequest(
        platform::URLRequest(*https),
        [request](const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                  const std::optional<platform::Error>& error) { handlePlaylistResponse(request, data, response, error); });
    // A data task is created suspended; without this the completion would not run and the player
    // would wait on a request it was told is being handled.
    task->resume();
    return true;
}

bool HLSClosedCaptionFilterer::isPlaylist(const platform::Data& data,
                                          const std::shared_ptr<const platform::HTTPURLResponse>& response) {
    // The declared type is enough by itself. Otherwise the first bytes decide, so a playlist sent
    // as text/plain is still filtered, and the size test keeps a body shorter than the seven-byte
    // tag from being read past its end.
    if (response && filtererIsPlaylistType(response->mimeType())) return true;
    static constexpr std::string_view Tag = "#EXTM3U";
    return data.size() >= Tag.size() && std::equal(Tag.begin(), Tag.end(), data.begin());
}

void HLSClosedCaptionFilterer::handlePlaylistResponse(const std::shared_ptr<platform::AssetResourceLoadingRequest>& request,
                                                      const platform::Data& data,
                                                      const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                                      const std::optional<platform::Error>& error) {
    // Set before the branches so that each way out carries a response; the playlist path replaces
    // it below once the new size is known.
    request->setResponse(response);
    if (error) {
        std::string line = "Error: " + error->localizedDescription() + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
        request->finishLoadingWithError(*error);
        return;
    }
    auto dataRequest = request->dataRequest();
    // Segments and keys reached through the scheme are no text: they go on as they came.
    if (!isPlaylist(data, response)) {
        if (dataRequest && !data.empty()) dataRequest->respondWithData(data);
        request->finishLoading();
        return;
    }
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    // The line filter works on text, so a playlist that is not valid UTF-8 is finished with its
    // response and no data.
    if (!platform::Text::isValidUTF8(text)) {
        request->finishLoading();
        return;
    }
    std::string filtered = filterPlaylist(text, allowedCaptionLanguages());
    if (response) {
        // A copy, because the response is const; a new one is built from these fields below, with
        // the same URL and status.
        auto fields = response->allHeaderFields;
        std::string old = platform::headerValue(fields, "Content-Length").value_or("");
        filtererLog().info("🎬 Changing Content-Length for HLS playlist from " + old + " to " +
                           std::to_string(filtered.size()) + " after filtering out closed caption languages.");
        // Whatever case the header came in, one field replaces it: a second one would leave the
        // player reading the old size.
        std::erase_if(fields, [](const auto& field) { return platform::ASCIIText::equalsIgnoringCase(field.first, "Content-Length"); });
        fields.emplace_back("Content-Length", std::to_string(filtered.size()));
        request->setResponse(
            std::make_shared<platform::HTTPURLResponse>(response->url, response->statusCode, "HTTP/1.1", std::move(fields)));
    }
    if (dataRequest && !filtered.empty()) dataRequest->respondWithData(platform::Data(filtered.begin(), filtered.end()));
    request->finishLoading();
}

std::vector<std::string> HLSClosedCaptionFilterer::allowedCaptionLanguages() {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details || !details->availableLocales) return {};
    const platform::Array* entries = details->availableLocales->array();
    if (!entries) return {};
    std::vector<std::string> locales, parents;
    for (const auto& entry : *entries) {
        const platform::Dictionary* map = entry.dictionary();
        // One malformed entry discards the whole list, not just itself. With an empty list the
        // filter drops every subtitle rendition except those a default rendition lets through.
        if (!map) return {};
        for (const auto& [key, value] : *map)
            if (!value.isText()) return {};
        // All values are text by now, so the fallback covers a missing key. It puts an empty
        // string in the list, which matches nothing but an empty LANGUAGE value.
        locales.push_back((*map)["localeCode"].textValue().value_or(""));
        parents.push_back((*map)["parentLocaleCode"].textValue().value_or(""));
    }
    std::set<std::string> all;
    for (auto* list : {&locales, &parents})
        for (auto code : *list) {
            // Every underscore is replaced, so zh_Hant_TW becomes zh-Hant-TW. Case is kept, and
            // the later comparison with a playlist's LANGUAGE value is exact.
            std::replace(code.begin(), code.end(), '_', '-');
            all.insert(std::move(code));
        }
    return {all.begin(), all.end()};
}

// Lines other than media tags stay untouched. With en allowed,
// TYPE=SUBTITLES,DEFAULT=YES,LANGUAGE="fr" stays and adds fr, so a later French rendition stays
// too, while LANGUAGE="de" without a default goes. The type is not consulted when a language is
// added: a default audio rendition adds its language as well.
bool HLSClosedCaptionFilterer::filterPlaylistLine(std::string_view line, std::vector<std::string>& allowed) {
    static constexpr std::string_view Prefix = MediaLinePrefix;
    if (!line.starts_with(Prefix)) return true;
    std::string_view rest = line.substr(Prefix.size());
    bool isDefault = false, subtitles = false, isAllowed = false;
    std::size_t start = 0;
    while (true) {
        // The split ignores quotes: NAME="English, US" becomes two pieces, neither of which starts
        // with an attribute looked for here, so it does no harm.
        std::size_t comma = rest.find(',', start);
        std::string_view piece = rest.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (piece.starts_with("DEFAULT=")) {
            if (filtererAttributeValue(piece, "DEFAULT=") == "YES") isDefault = true;
        } else if (piece.starts_with("TYPE=")) {
            if (filtererAttributeValue(piece, "TYPE=") == "SUBTITLES") subtitles = true;
        } else if (piece.starts_with("LANGUAGE=")) {
            if (auto value = filtererAttributeValue(piece, "LANGUAGE=")) {
                bool listed = std::find(allowed.begin(), allowed.end(), *value) != allowed.end();
                // isDefault holds what the earlier pieces of this line said, which is why DEFAULT
                // has to come before LANGUAGE to count.
                if (isDefault && !listed) {
                    allowed.push_back(*value);
                    listed = true;
                }
                isAllowed = listed;
            }
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Decided after the loop because TYPE may stand anywhere in the line. A subtitle rendition
    // without a LANGUAGE leaves isAllowed false and is dropped.
    if (subtitles && !isAllowed) {
        filtererLog().info("🎬 Filtering out media selection group: " + std::string(line));
        return false;
    }
    return true;
}

// The list is taken by value because the walk may extend it; the caller's copy stays as it was,
// and additions end with this playlist.
std::string HLSClosedCaptionFilterer::filterPlaylist(std::string_view text, std::vector<std::string> allowed) {
    std::string out;
    // Line ends shrink or keep their size, and an unterminated last line gains one byte, so this
    // covers the longest result: "a\r\nb" becomes "a\nb\n".
    out.reserve(text.size() + 1);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (filterPlaylistLine(line, allowed)) {
            out.append(line);
            out.push_back('\n');
        }
        // The last line had no terminator, so there is no next start; it has already been handled
        // above.
        if (end == std::string_view::npos) break;
        // CRLF is one terminator; a lone CR or LF is one too.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return out;
}

}  // namespace zova
