/*
 * Hands a track's calls on to the writer it was added to, which does the work of scheduling,
 * appending and finishing. The link is a weak pointer, locked anew in each call: before the input
 * is added, or once the writer is gone, questions and appends answer false and the other calls do
 * nothing.
 */
#include "Platform/media/writer/MediaWriterInput.hpp"

#include <algorithm>

#include "Platform/media/writer/MediaWriter.hpp"

namespace platform {

std::shared_ptr<MediaWriterInput> MediaWriterInput::make(std::string mediaType, std::shared_ptr<const FormatDescription> formatHint) {
    return std::make_shared<MediaWriterInput>(std::move(mediaType), std::move(formatHint));
}

MediaWriterInput::MediaWriterInput(std::string mediaType, std::shared_ptr<const FormatDescription> formatHint)
    : mediaType_(std::move(mediaType)), formatHint_(std::move(formatHint)) {}

bool MediaWriterInput::canAddTrackAssociation(const std::shared_ptr<MediaWriterInput>& input, const std::string& type) const {
    auto writer = writer_.lock();
    // The test for a null writer comes before the comparison: two inputs that belong to no writer
    // would otherwise compare equal and pass.
    if (!input || input.get() == this || type.size() != 4 || !writer || input->writer_.lock() != writer ||
        writer->status() != MediaWriter::Status::Unknown)
        return false;
    // An association whose input is gone locks to null and matches nothing; the same input under
    // another type is still accepted.
    return std::none_of(associations_.begin(), associations_.end(),
                        [&](const auto& a) { return a.first.lock() == input && a.second == type; });
}

void MediaWriterInput::addTrackAssociation(const std::shared_ptr<MediaWriterInput>& input, const std::string& type) {
    if (canAddTrackAssociation(input, type)) associations_.emplace_back(input, type);
}

bool MediaWriterInput::isReadyForMoreMediaData() const {
    auto writer = writer_.lock();
    return writer && writer->isReady(*this);
}

void MediaWriterInput::requestMediaDataWhenReady(std::shared_ptr<DispatchQueue> queue, std::function<void()> block) {
    if (auto writer = writer_.lock(); writer && queue && block)
        writer->requestMediaData(shared_from_this(), std::move(queue), std::move(block));
}

bool MediaWriterInput::append(const SampleBuffer& sample) {
    auto writer = writer_.lock();
    return writer && writer->append(shared_from_this(), sample);
}

bool MediaWriterInput::append(SampleBuffer&& sample) {
    auto writer = writer_.lock();
    // The pointer to the bytes lets the writer take them, so the caller should not count on
    // sample.data afterwards.
    return writer && writer->append(shared_from_this(), sample, &sample.data);
}

void MediaWriterInput::markAsFinished() {
    if (auto writer = writer_.lock()) writer->markFinished(shared_from_this());
}

}  // namespace platform
