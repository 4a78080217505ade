/*
 * Maps each kind of row on the asset page to the reuse identifier of its cell and to a short name
 * for descriptions, with filler as the answer for any other value.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailRowKind.hpp"

namespace zova {

const char* reuseIdentifierForRowKind(NUVLearnAssetDetailRowKind kind) {
    switch (kind) {
    case NUVLearnAssetDetailRowKind::Title: return "LearnAssetDetailTitleTableViewCell";
    case NUVLearnAssetDetailRowKind::Overview: return "LearnAssetDetailDescriptionTableViewCell";
    case NUVLearnAssetDetailRowKind::ActivityDescription: return "ActivityDetailDescriptionTableViewCell";
    case NUVLearnAssetDetailRowKind::ActivityAssetTitleAndDescription: return "activityAssetTtitleAndDescriptionTableViewCell";
    // Has to stay equal to the rating cell's own ReuseIdentifier, under which its layout is
    // registered.
    case NUVLearnAssetDetailRowKind::Rating: return "LearnAssetDetailRatingTableViewCell";
    case NUVLearnAssetDetailRowKind::Filler: return "ExtraCell";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn about a kind left out.
    return "ExtraCell";
}

const char* describeNameForRowKind(NUVLearnAssetDetailRowKind kind) {
    switch (kind) {
    case NUVLearnAssetDetailRowKind::Title: return "title";
    case NUVLearnAssetDetailRowKind::Overview: return "overview";
    case NUVLearnAssetDetailRowKind::ActivityDescription: return "activityDescription";
    case NUVLearnAssetDetailRowKind::ActivityAssetTitleAndDescription: return "activityTitleAndDescription";
    case NUVLearnAssetDetailRowKind::Rating: return "rating";
    case NUVLearnAssetDetailRowKind::Filler: return "filler";
    }
    return "filler";
}

}  // namespace zova
