#pragma once
// The grid of the what's-new grid of three rows (layout file "NUVLearnAssetMultiRowCollectionView", on its own
// flow layout): the app's background, no scroll to the start on a status-bar tap, no scroll
// indicators, no paging. Main thread only.

#include "Platform/ui/lists/grid/GridView.hpp"

namespace zova {

class NUVLearnAssetMultiRowCollectionView : public platform::GridView {
public:
    static constexpr const char* LayoutName = "NUVLearnAssetMultiRowCollectionView";

    NUVLearnAssetMultiRowCollectionView(platform::Rect frame, std::shared_ptr<platform::GridLayout> layout)
        : GridView(frame, std::move(layout)) {}
    std::string_view className() const override { return "NUVLearnAssetMultiRowCollectionView"; }

    // The row and its layout as the layout file makes them, woken.
    static std::shared_ptr<NUVLearnAssetMultiRowCollectionView> make();
    static void registerLayout();

    void awakeFromNib() override;
};

}  // namespace zova
