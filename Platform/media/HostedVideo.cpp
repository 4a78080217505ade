/*
 * Turns a catalogue document into a video value and picks what to play from it. Parsing is
 * lenient: only a missing identifier rejects the document, while a source without an address or
 * delivery method is kept and passed over at selection. The playable choice falls back to the
 * bitrate-sorted MP4 list when no HLS source has an address.
 */
#include "Platform/media/HostedVideo.hpp"

#include <algorithm>

namespace platform {

HostedVideo::Source HostedVideo::Source::make(std::string url, std::optional<std::string> deliveryMethod,
                                              Dictionary properties) {
    return Source{std::move(url), std::move(deliveryMethod), std::move(properties)};
}

std::optional<HostedVideo> HostedVideo::fromDocument(const Dictionary& document) {
    auto identifier = document[VideoIDKey].textValue();
    if (!identifier) {
        // A numeric identifier is taken as its decimal text, 42 as "42"; the properties still keep
        // the number as it came.
        if (auto number = document[VideoIDKey].integerValue()) identifier = std::to_string(*number);
    }
    if (!identifier) return std::nullopt;
    HostedVideo video;
    video.identifier = *identifier;
    for (const auto& [key, value] : document)
        if (key != "sources" && key != CuePointsKey) video.properties.set(key, value);
    if (const Array* cuePoints = document[CuePointsKey].array()) video.cuePoints = *cuePoints;
    if (const Array* sources = document["sources"].array()) {
        for (const auto& entry : *sources) {
            const Dictionary* source = entry.dictionary();
            // An entry that is no dictionary is skipped, and the others keep their order.
            if (!source) continue;
            Source made;
            made.url = (*source)[SourceURLKey].textValue();
            made.deliveryMethod = (*source)["delivery"].textValue();
            for (const auto& [key, value] : *source)
                if (key != SourceURLKey && key != "delivery") made.properties.set(key, value);
            video.sources.push_back(std::move(made));
        }
    }
    return video;
}

HostedVideo HostedVideo::withSource(Source source) {
    HostedVideo video;
    video.sources.push_back(std::move(source));
    return video;
}

HostedVideo HostedVideo::updated(const std::function<void(HostedVideo&)>& change) const {
    HostedVideo copy = *this;
    // An empty function gives an unchanged copy; calling it would throw std::bad_function_call.
    if (change) change(copy);
    return copy;
}

std::vector<HostedVideo::Source> HostedVideo::mp4Sources() const {
    std::vector<Source> found;
    for (const auto& source : sources)
        if (source.deliveryMethod == std::optional<std::string>(MP4DeliveryMethod)) found.push_back(source);
    // A source without a bitrate goes last; equal ones keep their order.
    std::stable_sort(found.begin(), found.end(), [](const Source& a, const Source& b) {
        auto x = a.properties[BitrateKey].numberValue();
        auto y = b.properties[BitrateKey].numberValue();
        // Bitrates 800, none, 2400 end up as 2400, 800, none. Two sources without a bitrate
        // compare false both ways, as the sort's strict weak ordering demands.
        if (!x || !y) return x.has_value() && !y.has_value();
        return *x > *y;
    });
    return found;
}

std::optional<HostedVideo::Source> HostedVideo::playableSource() const {
    for (const auto& source : sources)
        if (source.deliveryMethod == std::optional<std::string>(HLSDeliveryMethod) && source.url) return source;
    // The temporary list lives until the loop ends, and the return copies the source out of it.
    for (const auto& source : mp4Sources())
        if (source.url) return source;
    return std::nullopt;
}

}  // namespace platform
