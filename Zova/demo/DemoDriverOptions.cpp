/*
 * Saves an asset from a viewer's options sheet, starting at a spotlight on Discover, and checks
 * the save against the store and a new saved-content fetch. It picks a spotlight whose asset is
 * unsaved and opens as a page, taps its cell, opens the sheet and taps Save, then follows the
 * bezel, the stored row and the fetch before going back. Where no spotlight suits, it says so and
 * succeeds without opening anything. The Asset value taken before the first tap identifies the
 * asset in the later checks.
 */
#include "Zova/demo/DemoDriver.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/discover/tab/CompactFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/discover/tab/LargeFeaturedCollectionViewCell.hpp"
#include "Zova/discover/ui/OptionCell.hpp"
#include "Zova/discover/ui/OptionsViewController.hpp"
#include "Zova/kit/BezelView.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {
namespace {

// The viewer's options button, as its bar names it for assistive technologies.
constexpr const char* optionsButtonLabelKey = "VST.MORE.ACCESSIBILITY_LABEL";

// The two featured cell types are tried in turn. A cell of another type gives null, which the
// search for the chosen spotlight passes over.
std::shared_ptr<NUVSpotlight> optionsCellSpotlight(const std::shared_ptr<platform::GridCell>& cell) {
    if (auto large = std::dynamic_pointer_cast<LargeFeaturedCollectionViewCell>(cell)) return large->spotlight();
    if (auto compact = std::dynamic_pointer_cast<CompactFeaturedCollectionViewCell>(cell)) return compact->spotlight();
    return nullptr;
}

// The first bezel in the view's tree.
std::shared_ptr<BezelView> optionsShownBezel(const std::shared_ptr<platform::View>& view) {
    // Covers the view handed in as well as each child, since the function calls itself on the
    // subviews.
    if (!view) return nullptr;
    if (auto bezel = std::dynamic_pointer_cast<BezelView>(view)) return bezel;
    // Depth first: a bezel deep inside the first subview is found before one that is itself the
    // second subview.
    for (const auto& child : view->subviews())
        if (auto found = optionsShownBezel(child)) return found;
    return nullptr;
}

// Matches learner, asset, principal asset and type together, so a row for the same asset under
// another principal asset or another learner does not count. Null means that there is no context
// or that no such row was found.
std::shared_ptr<NUVSavedContent> optionsSavedRow(const Asset& asset) {
    const auto& context = DiscoverPersistentService::store().mainObjectContext();
    if (!context) return nullptr;
    auto learnerID = NUVAppSession::sharedSession().learnerID().value_or(0);
    auto row = context->first(NUVSavedContent::learnerIDKey == learnerID && NUVSavedContent::assetIDKey == asset.assetID &&
                              NUVSavedContent::principalAssetIDKey == asset.principalAssetID &&
                              NUVSavedContent::assetTypeKey == std::string(assetTypeText(asset.assetType)));
    return row ? *row : nullptr;
}

}  // namespace

bool DemoDriver::saveFromTheOptionsSheet() {
    const char* step = "Options";
    auto discover = discoverOnShow(step);
    if (!discover) return false;
    auto tabs = root();
    auto stack = tabs->discoverNavigationController();
    auto grid = discover->collectionView();

    // A spotlight Discover shows of an asset with a page of its own (the viewer hands video and
    // audio to the player, and closes with it) that the learner has not saved: Save then saves
    // it. A tenant without one leaves the step out and the road goes on.
    auto stored = DiscoverPersistentService::fetchSpotlights();
    // Settled before the wait below, so that an empty store leaves the step out instead of
    // entering a wait whose failure would fail it.
    if (!stored || stored->empty()) {
        out_ << step << ": no spotlights stored; not opened\n";
        return true;
    }
    if (!waitFor(step, [&] { return discover->spotlights() && discover->visibleSpotlightsCount() > 0; })) return false;
    std::shared_ptr<NUVSpotlight> chosen;
    std::shared_ptr<NUVLearnAssetUserData> content;
    const auto& shown = *discover->spotlights();
    // The smaller count keeps the index inside the list: 5 spotlights with 3 visible are tried at
    // 0 to 2, and 2 spotlights with 3 reported visible at 0 and 1. The first match ends the loop.
    for (std::size_t i = 0; i < std::min(shown.size(), discover->visibleSpotlightsCount()) && !chosen; ++i) {
        const auto& spotlight = shown[i];
        if (!spotlight || spotlight->entityType() != std::string("ASSET") || !spotlight->entityID()) continue;
        auto record = NUVLearnPersistentService::fetchAssetForAssetID(*spotlight->entityID());
        auto meta = record ? record->metaData() : nullptr;
        // Without metadata the content type cannot be told, so the spotlight is passed over.
        if (!meta) continue;
        const std::string type = meta->assetContentType().value_or("");
        // An asset without a content type stays eligible, as its empty text equals neither media
        // type.
        if (type == "VIDEO" || type == "AUDIO" || Asset::resource(record).isSaved) continue;
        chosen = spotlight;
        content = record;
    }
    if (!chosen) {
        out_ << step << ": no spotlight of an unsaved asset with a page on show; not opened\n";
        return true;
    }
    std::shared_ptr<platform::GridCell> cell;
    auto showsChosen = [&] {
        for (const auto& visible : grid->visibleCells()) {
            auto spotlight = optionsCellSpotlight(visible);
            // Compared by ID, not by pointer, so a cell that holds another object for the same
            // spotlight still matches.
            if (spotlight && spotlight->spotlightID() == chosen->spotlightID()) {
                cell = visible;
                return true;
            }
        }
        return false;
    };
    if (!waitFor(step, showsChosen)) return false;
    const Asset asset = Asset::resource(content);
    auto metaData = content->metaData();
    const std::string title = metaData ? metaData->title().value_or("") : std::string();

    if (!driver_.tap(cell)) return failed(step, driver_.lastFailure());
    std::shared_ptr<WebViewViewController> viewer;
    // Pushed, appeared, its page's load ended (or failed without a web engine) and the cover gone.
    auto opened = [&] {
        if (stack->transitionCoordinator()) return false;
        viewer = std::dynamic_pointer_cast<WebViewViewController>(stack->topViewController());
        auto web = viewer ? viewer->webView() : nullptr;
        return viewer && viewer->viewHasAppeared() && web && viewer->url() && !web->isLoading() && !viewer->activityIndicatorView();
    };
    if (!waitFor(step, opened)) return false;
    out_ << step << ": the spotlight of asset " << asset.assetID << " (" << title << ") tapped, the viewer opened\n";

    // Opening content may earn an award, whose banner comes down over the bar for a few seconds:
    // the learner waits until it has gone up again.
    auto banner = tabs->notificationBannerView;
    if (!waitFor(step, [&banner] { return !banner || !banner->superview(); })) return false;
    // The button is found by its accessibility label, so the text comes from the app's localizer
    // and not from a fixed word.
    const std::string optionsLabel = NUVLocalization::sharedLocalizer().localizedValueForKey(optionsButtonLabelKey);
    if (!driver_.tapBarItem(optionsLabel)) return failed(step, driver_.lastFailure());
    std::shared_ptr<OptionsViewController> sheet;
    auto sheetShown = [&] {
        sheet = std::dynamic_pointer_cast<OptionsViewController>(viewer->presentedViewController());
        // The sheet must have finished its presentation before it is recorded, and its table must
        // exist because the Save cell is fetched from it.
        return sheet && !sheet->isBeingPresented() && sheet->tableView();
    };
    if (!waitFor(step, sheetShown)) return false;
    record("OptionsSheet");

    // Save is found by its row kind, so neither the order of the sheet's rows nor the language of
    // their titles matters.
    std::optional<platform::IndexPath> savePath;
    for (std::size_t section = 0; section < sheet->sections().size() && !savePath; ++section)
        for (std::size_t row = 0; row < sheet->rowsForSection(section).size(); ++row)
            if (sheet->rowKindAt({section, row}) == RowKind::save) {
                // The break leaves only the loop over rows; the savePath test in the outer
                // condition is what ends the loop over sections.
                savePath = platform::IndexPath{section, row};
                break;
            }
    if (!savePath) return failed(step, "the sheet offers no Save");
    auto saveRow = sheet->tableView()->cellForRow(*savePath);
    auto saveCell = std::dynamic_pointer_cast<OptionCell>(saveRow);
    auto saveLabel = saveCell ? saveCell->optionTitle() : nullptr;
    // Read before the tap, because the message that quotes it is printed after the sheet has gone.
    const std::string saveTitle = saveLabel ? saveLabel->text().value_or("") : std::string();
    out_ << step << ": the sheet shown with " << sheet->sections().size() << " sections\n";
    if (!driver_.tap(saveRow)) return failed(step, driver_.lastFailure());
    // Given up so that this function does not keep the dismissed sheet alive. From here on the
    // viewer is asked whether it still presents something.
    sheet.reset();

    // The sheet goes first, then the save shows its bezel over the viewer.
    std::shared_ptr<BezelView> bezel;
    auto saved = [&] {
        // While the sheet is still presented the view tree is not searched, so a bezel is accepted
        // only after the sheet has gone.
        if (viewer->presentedViewController()) return false;
        bezel = optionsShownBezel(viewer->view());
        return bezel != nullptr;
    };
    if (!waitFor(step, saved)) return false;
    record("SavedBezel");
    auto bezelLabel = bezel->label();
    out_ << step << ": \"" << saveTitle << "\" tapped, the bezel says \""
         << (bezelLabel ? bezelLabel->text().value_or("") : std::string()) << "\"\n";
    // The bezel was needed only for its text; the checks that follow read stored data.
    bezel.reset();

    // The server took it once the saved row is no longer offline; its next saved-content reply
    // is the reference the app syncs to, so a row still there after that sync was listed.
    if (!waitFor(step, [&] {
            // Missing values count against the row: no saved flag reads as not saved, and no
            // offline flag as still offline. A row with neither therefore keeps the wait going.
            auto row = optionsSavedRow(asset);
            return row && row->isSaved().value_or(false) && !row->offline().value_or(true);
        }))
        return failed(step, "the saved row stayed offline");
    // Atomic, so the completion may set it from whichever thread it runs on, and shared, so it
    // still exists if the completion comes after the wait has given up and the function has
    // returned.
    auto synced = std::make_shared<std::atomic<bool>>(false);
    NUVDiscoverNetworkService::fetchSavedContentWithCompletion([synced](const std::optional<platform::Error>&) { *synced = true; });
    if (!waitFor(step, [&synced] { return synced->load(); })) return false;
    if (!DiscoverPersistentService::assetWithUserState(asset))
        return failed(step, "the saved-content reply does not list asset " + std::to_string(asset.assetID));
    out_ << step << ": the saved-content reply lists asset " << asset.assetID << "\n";

    // The function's own hold on the viewer ends before the way back, so that it does not keep the
    // viewer alive once it is popped.
    viewer.reset();
    if (!backToDiscover(step, discover, "DiscoverAfterTheOptions")) return false;
    out_ << step << ": back on Discover\n";
    return true;
}

}  // namespace zova
