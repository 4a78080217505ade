#pragma once
// The grid of a favourites, recently viewed or collections row (layout file "NUVLearnAssetSingleRowCollectionView", on its own
// flow layout): the app's background, no scroll to the start on a status-bar tap, no scroll
// indicators, no paging. Main thread only.

#include "Platform/ui/lists/grid/GridView.hpp"

namespace zova {

class NUVLearnAssetSingleRowCollectionView : public platform::GridView {
public:
    static constexpr const char* LayoutName = "NUVLearnAssetSingleRowCollectionView";

    NUVLearnAssetSingleRowCollectionView(platform::Rect frame, std::shared_ptr<platform::GridLayout> layout)
        : GridView(frame, std::move(layout)) {}
    std::string_view className() const override { return "NUVLearnAssetSingleRowCollectionView"; }

    // The row and its layout as the layout file makes them, woken.
    static std::shared_ptr<NUVLearnAssetSingleRowCollectionView> make();
    static void registerLayout();

    void awakeFromNib() override;
};

}  // namespace zova
