#pragma once
// An asset row in compact form (layout file "SearchResourcesCollectionViewCell"), with the time
// on task in minutes: see SearchCompactCell. Main thread only.

#include "Zova/search/ui/SearchCompactCell.hpp"

namespace zova {

class SearchResourcesCollectionViewCell : public SearchCompactCell {
public:
    static constexpr const char* LayoutName = "SearchResourcesCollectionViewCell";

    std::string_view className() const override { return "SearchResourcesCollectionViewCell"; }
    static void registerLayout();

private:
    std::int64_t pictureKindFor(bool dark) const override;
    std::int64_t pictureItemID(const ProgramMoreResources& resource) const override;
    bool showsDuration() const override { return true; }
};

}  // namespace zova
