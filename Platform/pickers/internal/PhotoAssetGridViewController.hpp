#pragma once
// The asset grid both pickers show: the assets it is given in square cells, columns of about 120
// points (three at least), their thumbnails made by the file thumbnail generator from the
// library's files and kept while the screen lives; Cancel on the right of the bar. A tap on a
// cell picks its asset. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/services/PhotoAsset.hpp"
#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"

namespace platform {

class Image;

namespace pickers_detail {

class PhotoAssetGridViewController : public GridViewController, public FlowLayoutDelegate {
public:
    using Pick = std::function<void(const PhotoAsset& asset)>;
    using Cancel = std::function<void()>;

    static constexpr const char* Title = "Photos";

    PhotoAssetGridViewController(std::vector<PhotoAsset> assets, std::string folder, Pick pick, Cancel cancel);
    // Every asset of the shared library's folder that `shows` keeps, whatever access the app has,
    // newest first, under the title "Photos".
    static std::shared_ptr<PhotoAssetGridViewController> overSharedLibrary(const std::function<bool(const PhotoAsset&)>& shows,
                                                                           Pick pick, Cancel cancel);
    std::string_view className() const override { return "PhotoAssetGrid"; }

    const std::vector<PhotoAsset>& assets() const { return assets_; }
    // The shown asset of the identifier; none for another.
    const PhotoAsset* assetWithIdentifier(const std::string& localIdentifier) const;
    // Where the asset's file lies.
    std::string pathOf(const PhotoAsset& asset) const { return folder_ + "/" + asset.filename; }

    void viewDidLoad() override;
    std::size_t numberOfItems(GridView&, std::size_t) override { return assets_.size(); }
    std::shared_ptr<GridCell> cellForItem(GridView& grid, const IndexPath& path) override;
    void didSelectItem(GridView& grid, const IndexPath& path) override;
    std::optional<Size> sizeForItem(GridView& grid, FlowLayout& layout, const IndexPath& path) override;

private:
    void requestThumbnail(std::size_t index, double side, double scale);

    std::vector<PhotoAsset> assets_;
    std::string folder_;
    Pick pick_;
    Cancel cancel_;
    std::map<std::string, std::shared_ptr<Image>> thumbnails_;
    std::set<std::string> requested_;
};

}  // namespace pickers_detail
}  // namespace platform
