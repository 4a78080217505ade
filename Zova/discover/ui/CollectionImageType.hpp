#pragma once
// The geometry kinds of a collection thumbnail: corner radius, marker inset and side, and the
// progress bar's base height (before bold text and the accessibility scale).

namespace zova {

enum class CollectionImageType {
    Common = 0,
    CollectionDetailCompact = 1,
    CollectionDetailRegular = 2,
    LearningNowCompact = 3,
    LearningNowRegular = 4,
};

struct CollectionImageGeometry {
    double cornerRadius;
    double markerInset;
    double markerSide;
    double barBaseHeight;
};

constexpr CollectionImageGeometry collectionImageGeometry(CollectionImageType type) {
    switch (type) {
        case CollectionImageType::Common: return {4, 6, 17, 6};
        case CollectionImageType::CollectionDetailCompact: return {6, 8, 17, 6};
        case CollectionImageType::CollectionDetailRegular: return {12, 16, 35, 8};
        case CollectionImageType::LearningNowCompact: return {4, 8, 17, 6};
        case CollectionImageType::LearningNowRegular: return {4, 8, 17, 6};
    }
    return {4, 6, 17, 6};
}

}  // namespace zova
