/*
 * Draws the rating row in three states and the description row once, each from records inserted
 * for the purpose. A catalogue entry goes through ratingGalleryShow, which registers the cell
 * layouts, puts up a dark screen, sizes it and then hands its root view to the entry's fill
 * function. The fill function makes the rows, gives them frames by hand and fills them from a
 * fixture. The order matters: a row can only be made once its layout is registered, and its width
 * is read from a root that has already been laid out.
 */
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailRatingGallery.hpp"

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDescriptionTableViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailRatingTableViewCell.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// The catalogue's records live in files of their own, made afresh by each process: the learner's
// store is never touched.
const std::shared_ptr<platform::ManagedObjectContext>& ratingGalleryContext() {
    return learnGalleryContext("LearnRatingGallery");
}

// The fixtures are written as plain value lists, so the order of these fields matters: swapping
// two of the numbers would still compile.
struct RatingGalleryAsset {
    std::int64_t assetID;
    const char* contentType;
    // In stars from 0 to 5, where 0 means the learner has not rated. The row divides it by 5 for
    // its star control.
    double learnerRating;
    double average;
    // The number of ratings. The row cuts it to a whole number before counting with it.
    double total;
    bool downloaded;
};

// Inserts a new pair of records on each call, without looking for an earlier pair with the same ID
// and without saving. The row works on the returned record directly.
std::shared_ptr<NUVLearnAssetUserData> ratingGalleryAsset(const RatingGalleryAsset& fixture) {
    const auto& context = ratingGalleryContext();
    auto meta = context->insert<NUVLearnAssetMetaData>();
    meta->setAssetID(fixture.assetID);
    meta->setPrincipalAssetID(fixture.assetID);
    meta->setTitle("Receiving a Delivery");
    meta->setDesc("Check the delivery note against the pallets, count the cases and sign for what arrived. "
                  "Anything damaged goes back with the driver.");
    meta->setAssetContentType(fixture.contentType);
    meta->setAverageRating(fixture.average);
    meta->setTotalRating(fixture.total);
    auto user = context->insert<NUVLearnAssetUserData>();
    user->setAssetID(fixture.assetID);
    user->setLearnerID(1001);
    user->setLearnerRating(fixture.learnerRating);
    user->setIsDownloaded(fixture.downloaded);
    // The row reads the content type, the average and the number of ratings through this link.
    // Without it they would count as missing and zero.
    user->setMetaData(meta);
    return user;
}

// A dark backdrop, as the page's picture is behind its rows.
class RatingGalleryScreen : public platform::ViewController {
public:
    std::string_view className() const override { return "RatingGalleryScreen"; }
    void viewDidLoad() override { view()->setBackgroundColor(platform::Color::fromHex(0x23262b)); }
};

// The rows go in once the screen has the window's size.
void ratingGalleryShow(platform::Window& window, const std::function<void(platform::View& root)>& fill) {
    // Both layouts are registered whichever screen is shown, and before fill runs, because make()
    // loads a row by its registered name.
    NUVLearnAssetDetailRatingTableViewCell::registerLayout();
    NUVLearnAssetDetailDescriptionTableViewCell::registerLayout();
    auto screen = std::make_shared<RatingGalleryScreen>();
    window.setRootViewController(screen);
    // The first pass gives the root its bounds, which fill uses for the row widths. The second
    // places what fill has added.
    window.layoutIfNeeded();
    fill(*screen->view());
    window.layoutIfNeeded();
}

// Adds one row at y and moves y on to the next free place, with a gap of 12: from 60, a row of 154
// leaves y at 226 and a second one at 392. When no row can be made, y stays put and the answer is
// null.
std::shared_ptr<NUVLearnAssetDetailRatingTableViewCell> ratingGalleryRow(platform::View& root, double& y, double height,
                                                                         const RatingGalleryAsset& fixture,
                                                                         bool training = false) {
    auto row = NUVLearnAssetDetailRatingTableViewCell::make();
    if (!row) return nullptr;
    row->setFrame({0, y, root.bounds().width(), height});
    root.addSubview(row);
    // There is no delegate, and admin mode is off. Passing the modes keeps the session's own modes
    // out of the picture.
    row->initCell(ratingGalleryAsset(fixture), nullptr, {training, false});
    row->layoutIfNeeded();
    y += height + 12;
    return row;
}

}  // namespace

void registerRatingGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("learn.rating", [](platform::Window& window) {
        ratingGalleryShow(window, [](platform::View& root) {
            double y = 60;
            // Rated 3.5 by the learner on a downloaded asset; a video never played; training mode.
            ratingGalleryRow(root, y, 154, {3101, "HTML", 3.5, 3.2, 9, true});
            // Neither rated, downloaded nor streamed, so the row shows its message, in the wording
            // for streamed content.
            ratingGalleryRow(root, y, 154, {3102, "VIDEO", 0, 4.5, 2, false});
            // 42 is the height of the heading band, all that a training row shows.
            ratingGalleryRow(root, y, 42, {3103, "PDF", 0, 2, 4, true}, true);
        });
    });
    catalogue.registerScreen("learn.descriptionRow", [](platform::Window& window) {
        ratingGalleryShow(window, [](platform::View& root) {
            auto row = NUVLearnAssetDetailDescriptionTableViewCell::make();
            if (!row) return;
            auto asset = ratingGalleryAsset({3104, "HTML", 0, 0, 0, false});
            auto meta = asset->metaData();
            // A missing description becomes an empty text, so the height and the label below still
            // have something to work with.
            const std::string text = meta && meta->desc() ? std::string(*meta->desc()) : std::string();
            const double width = root.bounds().width();
            // The height is worked out from the same text and width the row is given. Changing one
            // without the other would cut the text or leave a gap.
            row->setFrame({0, 60, width, NUVLearnAssetDetailDescriptionTableViewCell::heightForCellWithDescription(text, width)});
            root.addSubview(row);
            if (auto heading = row->overviewLabel())
                heading->setText(NUVLocalization::sharedLocalizer().localizedStringForKey("NUV.LEARN.ASSET.DETAIL.OVERVIEW.TITLE"));
            if (auto label = row->assetDescriptionLabel()) label->setText(text);
            row->layoutIfNeeded();
        });
    });
}

}  // namespace zova
