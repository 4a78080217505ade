#pragma once
// What reads a collection's fetched sections into CollectionSection objects, for the collection
// screens and for readers without a screen (the badge detail). Holds no state: make one where it
// is needed.

#include <vector>

#include "Zova/collections/data/CollectionSection.hpp"

namespace zova {

struct NUVGuidedLearningSectionInfo;

class CollectionDatasource {
public:
    // CollectionSection::parseSections.
    [[nodiscard]] CollectionSection::Sections parseSections(
        const std::vector<NUVGuidedLearningSectionInfo>& sections) const;
};

}  // namespace zova
