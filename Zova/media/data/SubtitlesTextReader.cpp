/*
 * Turns subtitle text into cues and hands them out one by one as timed-text samples. Two parsers
 * fill the same list: one finds the numbered text form by pattern, the other walks WebVTT line by
 * line as a small state machine. Both finish in setSubtitles, which also drops the cached format
 * description. Samples are then taken with an index that only grows, so replacing or truncating
 * the cues does not rewind the hand-out.
 */
#include "Zova/media/data/SubtitlesTextReader.hpp"

#include "Platform/foundation/RegularExpression.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Log.hpp"

namespace zova {

namespace {

using platform::RegularExpression;

// Our own patterns: they always compile.
RegularExpression readerPattern(const char* pattern, unsigned options = RegularExpression::None) {
    // The result is dereferenced unchecked, so pass only a fixed pattern that is known to compile,
    // never one built from input.
    return *RegularExpression::make(pattern, options);
}

// Groups 1 to 4 are the start's fields, 5 to 8 the end's, 9 the optional forced mark and 10 the
// single text line. readTextForm and readerSeconds use these numbers, so a new group in the middle
// shifts what they read.
const RegularExpression& readerCuePattern() {
    static const RegularExpression p = readerPattern("(..):(..):(..),(...) --> (..):(..):(..),(...)( !!!)?\n(.*)");
    return p;
}

// Every cue match has its arrow after exactly twelve characters ("hh:mm:ss,mmm"): the pattern is
// tried only there, not at every character of the text.
constexpr std::string_view ReaderArrow = " --> ";
constexpr std::size_t ReaderCharactersBeforeArrow = 12;

// Group 1 of the first match, empty without one.
std::string readerHeaderValue(std::string_view text, const RegularExpression& pattern) {
    auto match = pattern.firstMatch(text);
    return match ? match->group(1) : std::string();
}

// Where a cue match would start for an arrow at `arrow`: twelve characters back, or nothing.
std::optional<std::size_t> readerCueStart(std::string_view text, std::size_t arrow) {
    std::size_t at = arrow;
    // Each round goes back one whole character: one byte, then on over UTF-8 continuation bytes to
    // the lead byte. In plain ASCII an arrow at byte 15 gives a start of 3, while one at byte 11
    // runs out of text and gives nothing.
    for (std::size_t n = 0; n < ReaderCharactersBeforeArrow; ++n) {
        if (at == 0) return std::nullopt;
        --at;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    }
    return at;
}

// Collects the cue matches in text order by jumping from arrow to arrow and trying the pattern at
// a single place for each.
std::vector<RegularExpression::Match> readerCueMatches(std::string_view text) {
    const auto& pattern = readerCuePattern();
    std::vector<RegularExpression::Match> found;
    auto matcher = pattern.matcher(text);
    std::size_t searchedTo = 0;  // matches never overlap: the next begins after the last
    for (std::size_t arrow = text.find(ReaderArrow); arrow != std::string_view::npos; arrow = text.find(ReaderArrow, arrow + 1)) {
        auto start = readerCueStart(text, arrow);
        // An arrow inside the text of a cue already found is not a new cue. If a match covers
        // bytes 0 to 38 and its text holds an arrow at 33, the start would be 21, below searchedTo
        // (39), and is passed over.
        if (!start || *start < searchedTo) continue;
        if (!platform::Text::isValidUTF8(text.substr(*start, arrow - *start))) {
            // Broken sequences count as characters differently: search the whole text instead.
            found.clear();
            // This search begins again at the top of the text, so the matches gathered until now
            // had to be cleared or they would be returned twice.
            auto everything = pattern.matcher(text);
            while (auto match = everything.next()) found.push_back(std::move(*match));
            return found;
        }
        if (auto match = matcher.matchAt(*start)) {
            auto range = match->range();
            searchedTo = range.location + range.length;
            found.push_back(std::move(*match));
        }
    }
    return found;
}

// The argument is the number of the hours group: 1 for a cue's start, 5 for its end.
// "00:01:02,500" gives 0 + 60 + 2 + 0.5 = 62.5 seconds.
double readerSeconds(const RegularExpression::Match& m, std::size_t first) {
    return Subtitle::decimalValue(m.view(first)) * 3600 + Subtitle::decimalValue(m.view(first + 1)) * 60 +
           Subtitle::decimalValue(m.view(first + 2)) + Subtitle::decimalValue(m.view(first + 3)) / 1000;
}

// The second member of a range is a duration, not an end: 62.5 to 65 seconds is stored as start
// 62.5 and duration 2.5.
platform::TimeRange readerRange(double start, double end) {
    return {platform::MediaTime::fromSeconds(start, Subtitle::Timescale),
            platform::MediaTime::fromSeconds(end - start, Subtitle::Timescale)};
}

// The lines of a text as views, split where the platform's line enumeration splits them.
std::vector<std::string_view> readerLines(std::string_view text) {
    // The views point into the caller's text and are valid only as long as it is. Empty lines are
    // kept as empty views, because the WebVTT parser ends a cue at one.
    std::vector<std::string_view> lines;
    std::size_t start = 0, at = 0;
    while (at < text.size()) {
        auto c = static_cast<unsigned char>(text[at]);
        std::size_t endLength = 0;
        if (c == '\n') {
            endLength = 1;
        } else if (c == '\r') {
            // CR LF has to count as one line end. Taken as two it would put an empty line after
            // each line, and every WebVTT cue would end right after its timing line.
            endLength = at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
        } else if (c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x85) {
            endLength = 2;  // NEL
        } else if (c == 0xE2 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[at + 2]) == 0xA8 || static_cast<unsigned char>(text[at + 2]) == 0xA9)) {
            endLength = 3;  // line and paragraph separators
        }
        if (endLength == 0) {
            ++at;
            continue;
        }
        lines.push_back(text.substr(start, at - start));
        at += endLength;
        start = at;
    }
    // A last line without a line end still counts, but a final line end adds no empty line: "a",
    // an empty line and "b" give three views with or without a line end after "b".
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

std::shared_ptr<SubtitlesTextReader> SubtitlesTextReader::subtitlesTextReaderWithText(std::optional<std::string_view> text) {
    return initWithText(text);
}

std::shared_ptr<SubtitlesTextReader> SubtitlesTextReader::initWithText(std::optional<std::string_view> text) {
    auto reader = std::make_shared<SubtitlesTextReader>();
    if (text) reader->readTextForm(*text);
    return reader;
}

std::shared_ptr<SubtitlesTextReader> SubtitlesTextReader::initWithVTT(std::string_view text, std::string languageCode) {
    auto reader = std::make_shared<SubtitlesTextReader>();
    reader->languageCode_ = std::move(languageCode);
    reader->readWebVTT(text);
    return reader;
}

void SubtitlesTextReader::readTextForm(std::string_view text) {
    static const RegularExpression language = readerPattern("language: (.*)");
    static const RegularExpression extendedLanguage = readerPattern("extended language: (.*)");
    // The pattern ignores case, so the captured group may read "sdh"; the comparison below ignores
    // case for the same reason.
    static const RegularExpression characteristics = readerPattern("characteristics:.*(SDH)", RegularExpression::CaseInsensitive);
    languageCode_ = readerHeaderValue(text, language);
    extendedLanguageTag_ = readerHeaderValue(text, extendedLanguage);
    wantsSDH_ = platform::Text::equalsInsensitive(readerHeaderValue(text, characteristics), "SDH");

    std::vector<Subtitle> cues;
    std::size_t forcedCount = 0;
    for (const auto& m : readerCueMatches(text)) {
        bool forced = m.view(9) == " !!!";
        if (forced) ++forcedCount;
        cues.push_back(Subtitle::subtitleWithText(std::string(m.view(10)), readerRange(readerSeconds(m, 1), readerSeconds(m, 5)), forced));
    }
    std::uint32_t flags = 0;
    // Three cues with one forced give the "some" flag alone; three of three give both. Without
    // cues both counts are 0 and this branch is taken, but then there is no cue to receive the
    // flags.
    if (forcedCount == cues.size())
        flags = Subtitle::SomeForcedFlag | Subtitle::AllForcedFlag;
    else if (forcedCount > 0)
        flags = Subtitle::SomeForcedFlag;
    // The flags describe the whole track, so each cue gets the same value, forced or not. That
    // lets one format description serve all samples of the text form.
    for (auto& cue : cues) cue.displayFlags = flags;
    setSubtitles(std::move(cues));
}

// A timing line leads to FirstLine, the first text line to MoreText, and an empty line back to
// LookingForTiming. Lines without an arrow between cues, such as the file header or cue numbers,
// are passed over.
void SubtitlesTextReader::readWebVTT(std::string_view text) {
    enum class State { LookingForTiming, FirstLine, MoreText };
    State state = State::LookingForTiming;
    std::vector<Subtitle> cues;
    std::string current;
    platform::TimeRange range;
    auto lines = readerLines(text);
    for (std::size_t number = 0; number < lines.size(); ++number) {
        std::string_view line = lines[number];
        bool empty = isLineEmpty(line);
        switch (state) {
        case State::LookingForTiming: {
            if (empty || !containLineStart(line)) break;
            std::size_t arrow = line.find("-->");
            auto start = Subtitle::stringToCMTime(line.substr(0, arrow));
            auto end = Subtitle::stringToCMTime(replaceNewlineCharactersWithSpace(line.substr(arrow + 3)));
            // The state stays LookingForTiming here, so the text lines of the rejected cue are
            // skipped like other lines without an arrow.
            if (end <= start) {
                platform::Log::info(LogCategory, "Subtitle time code error at: line " + std::to_string(number + 1) + ": " +
                                                     std::string(line));
                break;
            }
            range = {start, end - start};
            current.clear();
            state = State::FirstLine;
            break;
        }
        case State::FirstLine:
            if (empty) {
                // A timing line followed at once by an empty line still makes a cue, with a single
                // space as its text, so its time span is kept.
                cues.push_back(Subtitle::subtitleWithText(" ", range, false));
                state = State::LookingForTiming;
            } else {
                current.assign(line);
                state = State::MoreText;
            }
            break;
        case State::MoreText:
            if (empty) {
                if (!current.empty()) cues.push_back(Subtitle::subtitleWithText(current, range, false));
                current.clear();
                state = State::LookingForTiming;
            } else {
                // The lines of one cue become a single line: "Hello" and "there" give "Hello
                // there". The arrow is not looked for in this state, so only an empty line ends
                // the cue.
                current += ' ';
                current += line;
            }
            break;
        }
    }
    // The last cue may end with the text instead of an empty line and is added here. A timing line
    // that is the very last line has no text yet and adds nothing.
    if (state != State::LookingForTiming && !current.empty()) cues.push_back(Subtitle::subtitleWithText(current, range, false));
    setSubtitles(std::move(cues));
}

// The cached format belongs to the old cues and must go with them. index() stays: after two
// samples were handed out, the next one is the third of the new list, or none if that list is
// shorter.
void SubtitlesTextReader::setSubtitles(std::vector<Subtitle> subtitles) {
    subtitles_ = std::move(subtitles);
    format_.reset();
}

std::shared_ptr<const platform::FormatDescription> SubtitlesTextReader::copyFormatDescription() const {
    if (subtitles_.empty()) return nullptr;
    // Made on the first request and kept. This const method writes the cache, so even calls that
    // look like plain reads must not overlap.
    if (!format_ || format_->displayFlags != subtitles_.front().displayFlags) format_ = subtitles_.front().copyFormatDescription();
    return format_;
}

std::optional<platform::SampleBuffer> SubtitlesTextReader::copyNextSampleBuffer() {
    if (index_ >= subtitles_.size()) return std::nullopt;
    const Subtitle& cue = subtitles_[index_++];
    auto shared = copyFormatDescription();
    // The list is not empty here, so the shared format exists. It is passed along only if its
    // flags are this cue's own, since a list given to setSubtitles may mix flags.
    return cue.copySampleBuffer(shared->displayFlags == cue.displayFlags ? shared : nullptr);
}

std::vector<platform::MetadataItem> SubtitlesTextReader::metadata() const {
    std::vector<platform::MetadataItem> items{
        platform::MetadataItem::taggedCharacteristic(platform::MetadataItem::CharacteristicTranscribesSpokenDialog)};
    if (wantsSDH_)
        items.push_back(platform::MetadataItem::taggedCharacteristic(platform::MetadataItem::CharacteristicDescribesMusicAndSound));
    return items;
}

platform::TimeRange SubtitlesTextReader::timeRange() const {
    if (subtitles_.empty()) return {platform::MediaTime::zero(), platform::MediaTime::zero()};
    const Subtitle& last = subtitles_.back();
    auto end = last.end();
    std::int32_t scale = last.timeRange.duration.isNumeric() ? last.timeRange.duration.timescale : Subtitle::Timescale;
    return {subtitles_.front().timeRange.start, end.isNumeric() ? end.convertedTo(scale) : end};
}

std::vector<Subtitle> SubtitlesTextReader::arrayforTimeRange(const platform::TimeRange& range) const {
    if (range == timeRange()) return subtitles_;
    auto rangeEnd = range.end();
    std::vector<Subtitle> kept;
    for (const auto& cue : subtitles_) {
        // The first cue that ends too late closes the list, even if a later one would fit: with a
        // range end of 10, cues ending at 5, 12 and 9 leave only the first. The start of the range
        // plays no part in this loop.
        if (cue.end() > rangeEnd) break;
        kept.push_back(cue);
    }
    return kept;
}

void SubtitlesTextReader::truncateSubtitlesToTimeRange(const platform::TimeRange& range) {
    setSubtitles(arrayforTimeRange(range));
}

bool SubtitlesTextReader::isLineEmpty(std::string_view line) {
    for (char c : line) {
        // Codes 9 to 13: tab, line feed, vertical tab, form feed and carriage return. A line of no
        // characters leaves the loop at once and counts as empty.
        if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
        // Other white space is not ASCII: let the full trimming decide.
        if (static_cast<unsigned char>(c) >= 0x80) return platform::Text::trimmingWhitespaceAndNewlines(line).empty();
        return false;
    }
    return true;
}

bool SubtitlesTextReader::containLineStart(std::string_view line) { return line.find("-->") != std::string_view::npos; }

std::vector<std::string> SubtitlesTextReader::newLineSegments(std::string_view text) {
    // The views are copied into strings, so the result may outlive the text.
    auto views = readerLines(text);
    return {views.begin(), views.end()};
}

// Each character is replaced by itself, so the length stays the same and CR LF becomes two spaces.
std::string SubtitlesTextReader::replaceNewlineCharactersWithSpace(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    return out;
}

}  // namespace zova
