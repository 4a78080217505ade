/*
 * Forwards to CollectionSection::parseSections unchanged, so the parsing rules live there and not
 * in this class.
 */
#include "Zova/collections/data/CollectionDatasource.hpp"

#include "Zova/learn/data/NUVGuidedLearningSectionInfo.hpp"

namespace zova {

CollectionSection::Sections CollectionDatasource::parseSections(
    const std::vector<NUVGuidedLearningSectionInfo>& sections) const {
    return CollectionSection::parseSections(sections);
}

}  // namespace zova
