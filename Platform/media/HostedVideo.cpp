#include "Platform/media/HostedVideo.hpp"

namespace platform {

std::optional<HostedVideo> HostedVideo::fromDocument(const Dictionary& document) {
    auto identifier = document["id"].textValue();
    if (!identifier) {
        if (auto number = document["id"].integerValue()) identifier = std::to_string(*number);
    }
    if (!identifier) return std::nullopt;
    HostedVideo video;
    video.identifier = *identifier;
    for (const auto& [key, value] : document)
        if (key != "id" && key != "sources") video.properties.set(key, value);
    if (const Array* sources = document["sources"].array()) {
        for (const auto& entry : *sources) {
            const Dictionary* source = entry.dictionary();
            if (!source) continue;
            Source made;
            made.url = (*source)["src"].textValue();
            made.deliveryMethod = (*source)["delivery"].textValue();
            for (const auto& [key, value] : *source)
                if (key != "src" && key != "delivery") made.properties.set(key, value);
            video.sources.push_back(std::move(made));
        }
    }
    return video;
}

}  // namespace platform
