/*
 * Turns a course asset's metadata into an UnavailableSession and recognises challenge courses from
 * a comma-separated list of delivery types.
 */
#include "Zova/events/data/UnavailableSessionReader.hpp"

#include <string_view>

#include "Platform/foundation/Text.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"

namespace zova {

bool UnavailableSessionReader::isChallengeCourse(const std::optional<std::string>& deliveryTypes) {
    if (!deliveryTypes) return false;
    const auto lowered = platform::Text::lowercased(*deliveryTypes);
    // Whole entries are compared, without trimming: "Video,CHALLENGE" passes over video and then
    // matches, while "challenges" does not. The last entry has no comma after it and ends the
    // loop.
    std::string_view rest = lowered;
    while (true) {
        const auto comma = rest.find(',');
        if (rest.substr(0, comma) == "challenge") return true;
        if (comma == std::string_view::npos) return false;
        rest.remove_prefix(comma + 1);
    }
}

UnavailableSession UnavailableSessionReader::fromCourseAsset(const NUVLearnAssetMetaData& meta, std::int64_t entityID) {
    UnavailableSession session;
    session.title = meta.title();
    session.titleDesc = meta.desc();
    // The id comes from the caller, not from the metadata; a missing principal asset id becomes 0.
    session.sessionID = entityID;
    session.principalSessionID = meta.principalAssetID().value_or(0);
    session.isChallengeCourse = isChallengeCourse(meta.courseDeliveryTypes());
    session.imageURL = meta.assetImageURL();
    session.darkImageURL = meta.darkImageURL();
    session.primaryCollectionID = meta.primaryCollectionPrincipalId();
    return session;
}

}  // namespace zova
