#pragma once
// One track the media writer writes: its media type and format (a reader's format description
// for a track copied as it is, or a timed-text description), languages, metadata and associations
// to other inputs. It is configured before the writer starts; then its samples are appended in
// decode order from a block the writer calls on the input's serial queue whenever the input is
// ready for more (see MediaWriter), until it is marked finished.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/media/samples/FormatDescription.hpp"
#include "Platform/media/samples/MetadataItem.hpp"
#include "Platform/media/samples/SampleBuffer.hpp"

namespace platform {

class DispatchQueue;
class MediaWriter;

class MediaWriterInput : public std::enable_shared_from_this<MediaWriterInput> {
public:
    // mediaType "vide", "soun", "sbtl" or "text". Video and audio need a reader's format
    // description (their samples are copied, never encoded); timed text takes any tx3g
    // description, or a default one when none is given.
    [[nodiscard]] static std::shared_ptr<MediaWriterInput> make(std::string mediaType,
                                                               std::shared_ptr<const FormatDescription> formatHint = nullptr);
    std::string className() const { return "MediaWriterInput"; }

    const std::string& mediaType() const { return mediaType_; }
    const std::shared_ptr<const FormatDescription>& sourceFormatHint() const { return formatHint_; }

    // ISO 639-2/T ("deu", "por"), written in the media header; a two-letter code ("de") or a
    // bibliographic one ("ger") of a known language is written as its 639-2/T code.
    const std::optional<std::string>& languageCode() const { return languageCode_; }
    void setLanguageCode(std::optional<std::string> code) { languageCode_ = std::move(code); }
    // BCP 47 ("pt-BR"), written as 'elng'.
    const std::optional<std::string>& extendedLanguageTag() const { return extendedLanguageTag_; }
    void setExtendedLanguageTag(std::optional<std::string> tag) { extendedLanguageTag_ = std::move(tag); }
    // User-data items of the track, tagged characteristics among them.
    const std::vector<MetadataItem>& metadata() const { return metadata_; }
    void setMetadata(std::vector<MetadataItem> items) { metadata_ = std::move(items); }

    // A reference of this input's track to another's ("folw", "forc", "chap" ...): both inputs of
    // one writer that has not started, each pair and type once.
    bool canAddTrackAssociation(const std::shared_ptr<MediaWriterInput>& input, const std::string& type) const;
    void addTrackAssociation(const std::shared_ptr<MediaWriterInput>& input, const std::string& type);
    const std::vector<std::pair<std::weak_ptr<MediaWriterInput>, std::string>>& trackAssociations() const { return associations_; }

    bool isReadyForMoreMediaData() const;
    // Once per input; `queue` must be serial. The writer holds the block until the input is
    // finished or the writer finishes or is cancelled.
    void requestMediaDataWhenReady(std::shared_ptr<DispatchQueue> queue, std::function<void()> block);
    // False when the writer is not writing, the input is finished, or the sample cannot be
    // written (then the writer fails with the reason).
    bool append(const SampleBuffer& sample);
    // The same, the sample's bytes handed over rather than copied.
    bool append(SampleBuffer&& sample);
    void markAsFinished();

    MediaWriterInput(std::string mediaType, std::shared_ptr<const FormatDescription> formatHint);

private:
    friend class MediaWriter;

    std::string mediaType_;
    std::shared_ptr<const FormatDescription> formatHint_;
    std::optional<std::string> languageCode_;
    std::optional<std::string> extendedLanguageTag_;
    std::vector<MetadataItem> metadata_;
    std::vector<std::pair<std::weak_ptr<MediaWriterInput>, std::string>> associations_;

    // Set when added; the rest under the writer's lock.
    std::weak_ptr<MediaWriter> writer_;
    int streamIndex_ = -1;
    bool grouped_ = false;
    std::shared_ptr<DispatchQueue> queue_;
    std::function<void()> block_;
    bool finished_ = false;
    bool scheduled_ = false;
    bool wakeMissed_ = false;
    bool held_ = false;  // ahead of the others: waits for them
    std::atomic<bool> ready_{false};
    std::uint64_t appended_ = 0;
    double lastEnd_ = -1e300;  // seconds, the end of the last sample appended
    std::int64_t lastDecodeTicks_ = INT64_MIN;
    int timeBaseNumerator_ = 1, timeBaseDenominator_ = 1000;  // the muxer's, once writing
    // Timed text: each appended sample's decode time and duration (in the time base) and size, to
    // tell the muxer's own end samples from ours.
    struct TextSample {
        std::int64_t decodeTicks, durationTicks;
        std::uint32_t size;
    };
    std::vector<TextSample> textSamples_;
};

}  // namespace platform
