#pragma once
// The kinds of rows an asset page shows, with the reuse identifier (and layout name) of each
// row's cell.

#include <cstdint>

namespace zova {

enum class NUVLearnAssetDetailRowKind : std::int64_t {
    Title = 0,
    Overview = 1,
    ActivityDescription = 2,
    ActivityAssetTitleAndDescription = 3,
    Rating = 4,
    Filler = 5,
};

// The reuse identifier of the kind's cell, also the name of its layout.
const char* reuseIdentifierForRowKind(NUVLearnAssetDetailRowKind kind);
// "title", "overview", ... as the page's description names its rows.
const char* describeNameForRowKind(NUVLearnAssetDetailRowKind kind);

}  // namespace zova
