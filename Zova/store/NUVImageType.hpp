#pragma once
// The kinds of downloaded content images. Each kind has one cache file name per item and one
// parameter asking the content host to size the image for this device (NUVImageFiles).

#include <cstdint>

namespace zova {

enum NUVImageType : std::int64_t {
    NUVImageTypeSpotlight = 0,
    NUVImageTypeSpotlightDark = 1,
    NUVImageTypeCollectionCategory = 2,
    NUVImageTypeCollection = 3,
    NUVImageTypeCollectionDark = 4,
    NUVImageTypeCollectionCrop = 5,
    NUVImageTypeCollectionCropDark = 6,
    NUVImageTypeResources = 7,
    NUVImageTypeResourcesDark = 8,
    NUVImageTypeProgram = 9,
    NUVImageTypeProgramTask = 10,
    NUVImageTypeProgramSublevel = 11,
    NUVImageTypeProgramBadge = 12,
    NUVImageTypeProgramLevel = 13,
    NUVImageTypeProgramLevelDark = 14,
    NUVImageTypeEvent = 15,
    NUVImageTypeCourse = 16,
    NUVImageTypeCourseDark = 17,
    NUVImageTypeAchievementBadge = 18,
    NUVImageTypeAchievementBadgeGray = 19,
    NUVImageTypeAchievementHistoryBadge = 20,
    NUVImageTypeMediaUpload = 21,
    NUVImageTypeZovaPlus = 22,
    NUVImageTypeZovaPlusStatic = 23,
};

}  // namespace zova
