#pragma once
// Subtitle text made into timed-text samples for a movie writer, one sample per cue. Two forms:
// the numbered-cue text form ("hh:mm:ss,mmm --> hh:mm:ss,mmm", a " !!!" after the end marking a
// forced cue, one text line; header lines "language: ", "extended language: ",
// "characteristics: ... SDH"), and WebVTT with the language given by the caller. A reader hands
// its samples out once, in order; use one reader from one queue at a time. No toolkit.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/media/samples/FormatDescription.hpp"
#include "Platform/media/samples/MetadataItem.hpp"
#include "Platform/media/samples/SampleBuffer.hpp"
#include "Platform/media/time/TimeRange.hpp"
#include "Zova/media/data/Subtitle.hpp"

namespace zova {

class SubtitlesTextReader {
public:
    static constexpr const char* LogCategory = "subtitles";

    // A reader without cues, language or extended language tag.
    SubtitlesTextReader() = default;

    // The text form; with no text, no cues and no language or extended tag.
    static std::shared_ptr<SubtitlesTextReader> subtitlesTextReaderWithText(std::optional<std::string_view> text);
    static std::shared_ptr<SubtitlesTextReader> initWithText(std::optional<std::string_view> text);
    // WebVTT; the language code is kept as given, no extended tag, no SDH, no forced cues. A cue
    // whose end is not after its start is logged with its line number and skipped with its text.
    static std::shared_ptr<SubtitlesTextReader> initWithVTT(std::string_view text, std::string languageCode);

    // The next cue to hand out as a sample.
    std::size_t index() const { return index_; }
    bool wantsSDH() const { return wantsSDH_; }
    void setWantsSDH(bool wants) { wantsSDH_ = wants; }
    // The text form gives both, empty when its header line is missing.
    const std::optional<std::string>& languageCode() const { return languageCode_; }
    const std::optional<std::string>& extendedLanguageTag() const { return extendedLanguageTag_; }
    const std::vector<Subtitle>& subtitles() const { return subtitles_; }
    void setSubtitles(std::vector<Subtitle> subtitles);

    // The first cue's format; nothing without cues.
    std::shared_ptr<const platform::FormatDescription> copyFormatDescription() const;
    // The cue at index() as a sample, then index() + 1; nothing once all were handed out.
    std::optional<platform::SampleBuffer> copyNextSampleBuffer();
    // Tagged characteristics: transcribes spoken dialog, and with SDH describes music and sound.
    std::vector<platform::MetadataItem> metadata() const;

    // Start: the first cue's start; duration: the last cue's end time itself (not less the first
    // start). The zero range without cues.
    platform::TimeRange timeRange() const;
    // All cues when the range is timeRange(); else the cues before the first that ends after the
    // range's end.
    std::vector<Subtitle> arrayforTimeRange(const platform::TimeRange& range) const;
    void truncateSubtitlesToTimeRange(const platform::TimeRange& range);

    // Nothing but white space.
    static bool isLineEmpty(std::string_view line);
    // Holds "-->".
    static bool containLineStart(std::string_view line);
    // The lines between line ends (LF, CR, CR LF, NEL, LS, PS); none after a final line end.
    static std::vector<std::string> newLineSegments(std::string_view text);
    static std::string replaceNewlineCharactersWithSpace(std::string_view text);

private:
    void readTextForm(std::string_view text);
    void readWebVTT(std::string_view text);

    std::size_t index_ = 0;
    bool wantsSDH_ = false;
    std::optional<std::string> languageCode_;
    std::optional<std::string> extendedLanguageTag_;
    std::vector<Subtitle> subtitles_;
    // Shared by every sample while the cues' flags match the first cue's.
    mutable std::shared_ptr<const platform::FormatDescription> format_;
};

}  // namespace zova
