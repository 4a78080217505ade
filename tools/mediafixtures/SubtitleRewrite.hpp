#pragma once
// A movie rewritten with subtitle tracks added, the way the app does it, for the tests and the
// benchmark: every source track copied through a pass-through output, one timed-text input per
// subtitle track that has cues, all text tracks in one group with the source's first as the
// default, each input fed on its own serial queue until the writer completes (on the main run
// loop, so call it on the main thread). Header-only: only its users link the media platform.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/media/reader/MediaReader.hpp"
#include "Platform/media/reader/MediaReaderTrackOutput.hpp"
#include "Platform/media/writer/MediaWriter.hpp"
#include "Platform/media/writer/MediaWriterInput.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"

namespace zova::mediafixtures {

struct SubtitleRewrite {
    struct Cue {
        double start, end;
        std::string text;
        bool forced = false;
    };
    struct Track {
        std::string language;
        std::optional<std::string> extendedLanguageTag;
        std::vector<Cue> cues;
        platform::FormatDescription format;
        std::vector<platform::MetadataItem> metadata;
    };
    struct Association {
        std::size_t from, to;  // indices into the added tracks
        std::string type;
    };
    struct Result {
        bool completed = false;
        platform::MediaWriter::Status status = platform::MediaWriter::Status::Unknown;
        std::optional<platform::Error> error;
    };

    // A 3GPP text sample: the 16-bit length, the text, and a 'frcd' box when the cue is forced.
    static std::vector<std::uint8_t> textSample(const std::string& text, bool forced = false) {
        // Sized once and filled: GCC 12 misreads an insert after a two-byte braced list as out of bounds.
        std::vector<std::uint8_t> bytes(2 + text.size());
        bytes[0] = static_cast<std::uint8_t>(text.size() >> 8);
        bytes[1] = static_cast<std::uint8_t>(text.size());
        std::copy(text.begin(), text.end(), bytes.begin() + 2);
        if (forced) bytes.insert(bytes.end(), {0, 0, 0, 8, 'f', 'r', 'c', 'd'});
        return bytes;
    }
    static platform::SampleBuffer textSampleBuffer(double start, double end, const std::string& text, bool forced = false) {
        platform::SampleBuffer sample;
        sample.presentationTime = platform::MediaTime::fromSeconds(start, 1000);
        sample.duration = platform::MediaTime::fromSeconds(end - start, 1000);
        sample.data = textSample(text, forced);
        return sample;
    }

    static Result run(const std::string& source, const std::string& destination, const std::vector<Track>& tracks,
                      const std::vector<Association>& associations = {},
                      const std::vector<platform::MetadataItem>& movieMetadata = {}, double timeoutSeconds = 120) {
        using platform::MediaWriterInput;
        using Next = std::function<std::optional<platform::SampleBuffer>()>;
        Result result;
        platform::Error failure;
        auto reader = platform::MediaReader::make(source, &failure);
        auto writer = reader ? platform::MediaWriter::make(destination, platform::MediaWriter::FileTypeMP4, &failure) : nullptr;
        if (!writer) {
            result.error = failure;
            return result;
        }
        writer->setShouldOptimizeForNetworkUse(true);
        writer->setMetadata(movieMetadata);

        std::vector<std::pair<std::shared_ptr<MediaWriterInput>, Next>> feeds;
        platform::MediaWriterInputGroup text;
        for (const auto& track : reader->tracks()) {
            auto output = platform::MediaReaderTrackOutput::make(track);
            reader->addOutput(output);
            auto input = MediaWriterInput::make(track.mediaType, track.formatDescriptions.front());
            input->setLanguageCode(track.languageCode);
            writer->addInput(input);
            if (track.mediaType == "sbtl" || track.mediaType == "text") {
                text.inputs.push_back(input);
                if (!text.defaultInput) text.defaultInput = input;
            }
            feeds.emplace_back(input, [output] { return output->copyNextSampleBuffer(); });
        }
        std::vector<std::shared_ptr<MediaWriterInput>> added;
        for (const auto& track : tracks) {
            auto input = MediaWriterInput::make("sbtl", std::make_shared<platform::FormatDescription>(track.format));
            input->setLanguageCode(track.language);
            input->setExtendedLanguageTag(track.extendedLanguageTag);
            input->setMetadata(track.metadata);
            writer->addInput(input);
            text.inputs.push_back(input);
            added.push_back(input);
            auto at = std::make_shared<std::size_t>(0);
            feeds.emplace_back(input, [cues = track.cues, at]() -> std::optional<platform::SampleBuffer> {
                if (*at == cues.size()) return std::nullopt;
                const Cue& cue = cues[(*at)++];
                return textSampleBuffer(cue.start, cue.end, cue.text, cue.forced);
            });
        }
        if (!writer->canAddInputGroup(text)) return result;
        writer->addInputGroup(text);
        for (const auto& a : associations)
            if (a.from < added.size() && a.to < added.size()) added[a.from]->addTrackAssociation(added[a.to], a.type);

        if (!reader->startReading() || !writer->startWriting()) {
            result.status = writer->status();
            result.error = writer->error() ? writer->error() : reader->error();
            return result;
        }
        writer->startSession(platform::MediaTime::zero());
        auto left = std::make_shared<std::atomic<int>>(static_cast<int>(feeds.size()));
        auto done = std::make_shared<std::atomic<bool>>(false);
        for (auto& [input, next] : feeds) {
            auto queue = platform::DispatchQueue::serial("subtitle rewrite input");
            input->requestMediaDataWhenReady(queue, [input = input, next = next, writer, left, done] {
                while (input->isReadyForMoreMediaData()) {
                    auto sample = next();
                    if (!sample) {
                        input->markAsFinished();
                        if (--*left == 0) writer->finishWriting([done] { *done = true; });
                        return;
                    }
                    if (!input->append(std::move(*sample))) return;
                }
            });
        }
        // Whether it came is in `completed`.
        (void)platform::RunLoop::main().runUntil([&] { return done->load(); }, timeoutSeconds);
        result.completed = *done;
        result.status = writer->status();
        result.error = writer->error();
        return result;
    }
};

}  // namespace zova::mediafixtures
