#pragma once
// A collection or recommendation row in compact form (layout file
// "SearchCollectionsCollectionViewCell"): see SearchCompactCell. Main thread only.

#include "Zova/search/ui/SearchCompactCell.hpp"

namespace zova {

class SearchCollectionsCollectionViewCell : public SearchCompactCell {
public:
    static constexpr const char* LayoutName = "SearchCollectionsCollectionViewCell";

    std::string_view className() const override { return "SearchCollectionsCollectionViewCell"; }
    static void registerLayout();

private:
    std::int64_t pictureKindFor(bool dark) const override;
    std::int64_t pictureItemID(const ProgramMoreResources& resource) const override;
    bool showsDuration() const override { return false; }
};

}  // namespace zova
