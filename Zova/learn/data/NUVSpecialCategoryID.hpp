#pragma once
// The reserved principal category IDs of the categories that collect assets (and collections)
// by state; they have no title or section of their own.

#include <cstdint>

namespace zova {

enum NUVSpecialCategoryID : std::int64_t {
    NUVSpecialCategoryFeatured = -1,
    NUVSpecialCategoryNew = -2,
    NUVSpecialCategoryFavorites = -3,
    NUVSpecialCategoryRecentlyViewed = -4,
    NUVSpecialCategoryDownloaded = -5,
    NUVSpecialCategoryCollections = -6,
};

}  // namespace zova
