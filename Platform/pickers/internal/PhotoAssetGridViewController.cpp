/*
 * Shows a list of assets as square cells and fills in their thumbnails as they are made.
 * cellForItem() configures a cell with the kept image or none, and for a missing one calls
 * requestThumbnail(), whose result comes back over the main queue into thumbnails_ and into the
 * cell. The assets are set at construction and not changed afterwards, so an index stays good
 * across that asynchronous step. Picks and Cancel leave through the owner's callbacks; nothing
 * here dismisses the screen.
 */
#include "Platform/pickers/internal/PhotoAssetGridViewController.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/pickers/internal/PhotoAssetCell.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/thumbnails/FileThumbnailGenerator.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform::pickers_detail {

namespace {

constexpr double GridSpacing = 2;
constexpr const char* AssetCellIdentifier = "asset";

// Columns of about 120 points, three at least.
double cellSide(double width) {
    // At 390 points, 390 / 120 truncates to 3 columns, their two gaps take 4, and 386 / 3 is
    // floored to 128. Rounding down keeps the row (388) within the width, so the last column isn't
    // pushed onto the next line.
    const int columns = std::max(3, static_cast<int>(width / 120));
    return std::floor((width - GridSpacing * (columns - 1)) / columns);
}

std::shared_ptr<FlowLayout> squareGridLayout() {
    auto layout = std::make_shared<FlowLayout>();
    layout->setMinimumInteritemSpacing(GridSpacing);
    layout->setMinimumLineSpacing(GridSpacing);
    return layout;
}

}  // namespace

PhotoAssetGridViewController::PhotoAssetGridViewController(std::vector<PhotoAsset> assets, std::string folder, Pick pick,
                                                           Cancel cancel)
    : GridViewController(squareGridLayout()),
      assets_(std::move(assets)),
      folder_(std::move(folder)),
      pick_(std::move(pick)),
      cancel_(std::move(cancel)) {}

std::shared_ptr<PhotoAssetGridViewController> PhotoAssetGridViewController::overSharedLibrary(
    const std::function<bool(const PhotoAsset&)>& shows, Pick pick, Cancel cancel) {
    auto& library = PhotoLibrary::sharedPhotoLibrary();
    std::vector<PhotoAsset> assets = library.fetchAssetsIgnoringAccess();
    std::erase_if(assets, [&](const PhotoAsset& asset) { return !shows(asset); });
    // The folder goes along with the assets because pathOf() joins it to their file names.
    auto grid = std::make_shared<PhotoAssetGridViewController>(std::move(assets), library.folder(), std::move(pick), std::move(cancel));
    grid->setTitle(Title);
    return grid;
}

const PhotoAsset* PhotoAssetGridViewController::assetWithIdentifier(const std::string& localIdentifier) const {
    // The result points into assets_, so it must not outlive this controller.
    auto found = std::find_if(assets_.begin(), assets_.end(),
                              [&](const PhotoAsset& asset) { return asset.localIdentifier == localIdentifier; });
    return found == assets_.end() ? nullptr : &*found;
}

void PhotoAssetGridViewController::viewDidLoad() {
    GridViewController::viewDidLoad();
    auto grid = gridView();
    grid->setBackgroundColor(SystemColor::systemBackground());
    grid->registerCell<PhotoAssetCell>(AssetCellIdentifier);
    // The action captures a copy of cancel_ instead of this, so the button doesn't keep the
    // controller alive.
    navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        "Cancel", BarButtonItem::Style::Plain, nullptr, Action("cancel", [cancel = cancel_](Object*, const Event*) {
            if (cancel) cancel();
        })));
}

std::optional<Size> PhotoAssetGridViewController::sizeForItem(GridView& grid, FlowLayout&, const IndexPath&) {
    const double side = cellSide(grid.bounds().width());
    return Size{side, side};
}

std::shared_ptr<GridCell> PhotoAssetGridViewController::cellForItem(GridView& grid, const IndexPath& path) {
    // The static cast relies on viewDidLoad() having registered PhotoAssetCell under this
    // identifier.
    auto cell = std::static_pointer_cast<PhotoAssetCell>(grid.dequeueReusableCell(AssetCellIdentifier, path));
    const PhotoAsset& asset = assets_[path.row];
    auto known = thumbnails_.find(asset.localIdentifier);
    cell->configure(asset, known == thumbnails_.end() ? nullptr : known->second);
    if (known == thumbnails_.end()) {
        // A scale of 0 counts as 1, because requestThumbnail() divides by it.
        const double scale = grid.traitCollection().displayScale;
        requestThumbnail(path.row, cellSide(grid.bounds().width()), scale > 0 ? scale : 1);
    }
    return cell;
}

void PhotoAssetGridViewController::requestThumbnail(std::size_t index, double side, double scale) {
    const std::string identifier = assets_[index].localIdentifier;
    // An identifier stays in requested_ even when no thumbnail comes, so a cell scrolled in and
    // out asks once and a failed file isn't tried again.
    if (!requested_.insert(identifier).second) return;
    ThumbnailRequest request;
    request.fileURL = URL::fileURL(pathOf(assets_[index]));
    // Fitted inside the request, so asked large enough for its short side to cover the cell.
    const PhotoAsset& asset = assets_[index];
    // For a 400 by 300 photo and a side of 128 the aspect is 1.33 and about 171 points are asked
    // for: fitted into that square the picture is 171 by 128, and its short side covers the cell.
    // Unknown dimensions (0) count as square. The cap keeps wanted * scale within MaximumPixels.
    const double shortSide = std::min(asset.pixelWidth, asset.pixelHeight);
    const double aspect = shortSide > 0 ? std::max(asset.pixelWidth, asset.pixelHeight) / shortSide : 1;
    const double wanted = std::min(side * aspect, FileThumbnailGenerator::MaximumPixels / scale);
    request.size = {wanted, wanted};
    request.scale = scale;
    std::weak_ptr<PhotoAssetGridViewController> weakSelf = std::static_pointer_cast<PhotoAssetGridViewController>(shared_from_this());
    FileThumbnailGenerator::shared().generateBestRepresentation(
        request, [weakSelf, identifier, index](std::optional<ThumbnailRepresentation> thumbnail, std::optional<Error>) {
            // A file without a thumbnail keeps its grey square.
            if (!thumbnail) return;
            // The hop to main keeps thumbnails_ and the cells on the main thread, whichever thread
            // the generator answers on. The weak reference lets the screen go while a request is
            // still running.
            DispatchQueue::main()->async([weakSelf, identifier, index, image = thumbnail->image] {
                auto self = weakSelf.lock();
                if (!self) return;
                // Kept before the cell is looked for, so an asset that has scrolled away finds its
                // image next time.
                self->thumbnails_[identifier] = image;
                if (!self->isViewLoaded()) return;
                // The cell is looked up by its path now, not captured at the request, since that
                // one may have been reused for another asset.
                if (auto cell = std::dynamic_pointer_cast<PhotoAssetCell>(self->gridView()->cellForItem({0, index})))
                    cell->setThumbnail(image);
            });
        });
}

void PhotoAssetGridViewController::didSelectItem(GridView& grid, const IndexPath& path) {
    ui_detail::requireMainThread("PhotoAssetGridViewController::didSelectItem");
    // Deselected before pick_ runs, so the cell doesn't stay selected if the screen remains.
    grid.deselectItem(path, false);
    if (pick_ && path.row < assets_.size()) pick_(assets_[path.row]);
}

}  // namespace platform::pickers_detail
