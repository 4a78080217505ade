// The pager's scene: its layout (named after the class, so loading the view builds it) and its
// screen in the "Learn" scene. The page grid fills the screen below the tablet's close bar, under
// the translucent bottom toolbar; on phones the custom navigation bar sits on top of the pages.
#include <memory>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/ui/NUVBundledImages.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewFlowLayout.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// One height for the close bar, the bottom bar and the custom navigation bar, so the three stay
// equal when the toolkit's default changes.
constexpr double SceneBarHeight = platform::Toolbar::DefaultHeight;
constexpr double ScenePageSpacing = 10;
constexpr double SceneFixedSpacerWidth = 12;

// Draws a line icon from the path that the shape callback fills in. The stroke is 2.2 wide, so it
// reaches 1.1 to either side of the path: shapes keep their points about 2 from the edge or the
// line is cut off. The result is a template image, so its colour comes from the tint of whatever
// shows it and the white here only marks the covered area.
std::shared_ptr<platform::Image> sceneStrokedImage(platform::Size size, const char* name,
                                                   const std::function<void(platform::Path&)>& shape) {
    platform::ImageRenderer renderer(size, 3);
    auto image = renderer.image([&](platform::GraphicsContext& context) {
        platform::Path path;
        shape(path);
        context.setStrokeColor(platform::Color::white());
        context.setLineWidth(2.2);
        context.setLineCap(platform::LineCap::Round);
        context.setLineJoin(platform::LineJoin::Round);
        context.strokePath(path);
    });
    // A failed rendering gives null, and the icon functions below keep that null in their statics,
    // so a failure is not tried again.
    if (!image) return nullptr;
    return image->withName(name)->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
}

// Activates a constraint and returns it, so a layout line can both set it up and keep it for an
// outlet. A priority under 1000 is set before activation, so the constraint never takes part in
// the layout as a required one.
std::shared_ptr<platform::LayoutConstraint> sceneActive(std::shared_ptr<platform::LayoutConstraint> constraint,
                                                        float priority = 1000) {
    if (priority < 1000) constraint->setPriority(priority);
    constraint->setActive(true);
    return constraint;
}

// The bundled trash picture, else a can drawn here.
std::shared_ptr<platform::Image> sceneTrashImage() {
    // The bundled picture is looked up on each call, while the drawn one is made at the first call
    // that needs it and then shared.
    if (auto bundled = NUVBundledImages::named("trash")) return bundled;
    // The lid runs from x 2 to 20 at y 5 with a handle rising to y 2. The body narrows from
    // 4.5..17.5 under the lid to 6..16 at the foot, and two ribs stand at x 9 and 13.
    static const auto drawn = sceneStrokedImage({22, 24}, "trash", [](platform::Path& path) {
        path.moveTo({2, 5});
        path.lineTo({20, 5});
        path.moveTo({8, 5});
        path.lineTo({8, 2});
        path.lineTo({14, 2});
        path.lineTo({14, 5});
        path.moveTo({4.5, 5});
        path.lineTo({6, 22});
        path.lineTo({16, 22});
        path.lineTo({17.5, 5});
        path.moveTo({9, 9});
        path.lineTo({9, 18});
        path.moveTo({13, 9});
        path.lineTo({13, 18});
    });
    return drawn;
}

}  // namespace

// Prefers the bundled picture and falls back on a drawn chevron, kept after the first drawing. Its
// tip is at (2, 11), half of the 22 high canvas, so the arrow sits centred beside a title.
std::shared_ptr<platform::Image> NUVLearnAssetDetailViewController::backChevronImage() {
    if (auto bundled = NUVBundledImages::named(BackChevronImageName)) return bundled;
    static const auto drawn = sceneStrokedImage({13, 22}, BackChevronImageName, [](platform::Path& path) {
        path.moveTo({11, 2});
        path.lineTo({2, 11});
        path.lineTo({11, 20});
    });
    return drawn;
}

std::shared_ptr<platform::Image> NUVLearnAssetDetailViewController::listIconImage() {
    if (auto bundled = NUVBundledImages::named(ListIconImageName)) return bundled;
    static const auto drawn = sceneStrokedImage({22, 18}, ListIconImageName, [](platform::Path& path) {
        // Three rows, 6 apart: a stub from x 2 to 3, which the round caps turn into a bullet, then
        // a line from x 7 to 20.
        for (double y : {3.0, 9.0, 15.0}) {
            path.moveTo({2, y});
            path.lineTo({3, y});
            path.moveTo({7, y});
            path.lineTo({20, y});
        }
    });
    return drawn;
}

// Stores a builder under the class name; the views are made when the layout is loaded, not here.
// The builder's owner is the object the layout is loaded for, and it becomes the target of the bar
// buttons.
void NUVLearnAssetDetailViewController::registerSceneLayout() {
    platform::LayoutResource::registerLayout("NUVLearnAssetDetailViewController", [](platform::LayoutBuilder& build) {
        auto root = build.makeTopLevel<platform::View>();
        root->setBackgroundColor(platform::Color::black());
        auto owner = build.owner();

        auto layout = build.make<NUVLearnAssetDetailCollectionViewFlowLayout>();
        layout->setScrollDirection(platform::FlowLayout::ScrollDirection::Horizontal);
        // Both spacings are set to the same 10: in a horizontally scrolling flow layout the gap
        // between columns is the line spacing, while the interitem spacing applies within a
        // column.
        layout->setMinimumInteritemSpacing(ScenePageSpacing);
        layout->setMinimumLineSpacing(ScenePageSpacing);
        auto grid = build.make<NUVLearnAssetDetailCollectionView>(platform::Rect{}, layout);
        grid->setBackgroundColor(platform::Color::black());
        grid->setShowsHorizontalScrollIndicator(false);
        grid->registerCell(NUVLearnAssetDetailCollectionViewCell::ReuseIdentifier,
                           [] { return NUVLearnAssetDetailCollectionViewCell::make(); });
        grid->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto closeBar = build.make<platform::Toolbar>();
        closeBar->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto bottomBar = build.make<platform::Toolbar>();
        bottomBar->setTranslatesAutoresizingMaskIntoConstraints(false);
        bottomBar->setBarStyle(platform::Toolbar::BarStyle::Black);
        auto separator = build.make<platform::View>();
        separator->setBackgroundColor(platform::Color::white().withAlphaComponent(0.2));
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto customBar = build.make<platform::Toolbar>();
        customBar->setTranslatesAutoresizingMaskIntoConstraints(false);

        // Later subviews draw on top, so the grid goes in first and the bars lie over the pages.
        // The separator follows the bottom bar, and the custom bar ends up topmost.
        root->addSubview(grid);
        root->addSubview(closeBar);
        root->addSubview(bottomBar);
        root->addSubview(separator);
        root->addSubview(customBar);

        auto safe = root->safeAreaLayoutGuide();
        // The close bar starts hidden above the top edge: only the tablet's modal shows it.
        auto closeBarTop = sceneActive(closeBar->topAnchor().constraintEqualTo(
            root->topAnchor(), NUVLearnAssetDetailViewController::TopToolBarHiddenHeight));
        closeBar->setHidden(true);
        sceneActive(closeBar->heightAnchor().constraintEqualToConstant(SceneBarHeight));
        sceneActive(closeBar->leadingAnchor().constraintEqualTo(root->leadingAnchor()));
        sceneActive(closeBar->trailingAnchor().constraintEqualTo(root->trailingAnchor()));

        // The pages hang from the close bar's lower edge, so changing the one constant in
        // closeBarTop moves bar and pages together. With a constant of minus the bar's height, the
        // bar's lower edge, and so the first row of the page, is at the top of the view.
        sceneActive(grid->topAnchor().constraintEqualTo(closeBar->bottomAnchor()));
        sceneActive(grid->leadingAnchor().constraintEqualTo(root->leadingAnchor()));
        // The grid has no trailing constraint, so this constant alone decides its width. The 375
        // is a starting value; the constraint is handed out as an outlet so that it can be changed
        // to fit the screen.
        auto width = sceneActive(grid->widthAnchor().constraintEqualToConstant(375));
        // Pages stop at the toolbar until the pager lets them run under it.
        auto aboveToolbar = sceneActive(grid->bottomAnchor().constraintEqualTo(bottomBar->topAnchor()));
        // Two bottom edges are active at once. While aboveToolbar is active at 1000 it wins and
        // this one at 750 gives way; once aboveToolbar is deactivated, this one takes over and the
        // grid reaches the foot of the view. Raising it to 1000 would make the two contradict each
        // other.
        sceneActive(grid->bottomAnchor().constraintEqualTo(root->bottomAnchor()), 750);

        sceneActive(bottomBar->leadingAnchor().constraintEqualTo(root->leadingAnchor()));
        sceneActive(bottomBar->trailingAnchor().constraintEqualTo(root->trailingAnchor()));
        // The bar ends at the safe area, not at the view's edge, so its buttons stay clear of the
        // system's strip at the bottom.
        sceneActive(bottomBar->bottomAnchor().constraintEqualTo(safe->bottomAnchor()));
        sceneActive(bottomBar->heightAnchor().constraintEqualToConstant(SceneBarHeight));
        sceneActive(separator->heightAnchor().constraintEqualToConstant(0.5));
        sceneActive(separator->bottomAnchor().constraintEqualTo(bottomBar->topAnchor()));
        sceneActive(separator->leadingAnchor().constraintEqualTo(root->leadingAnchor()));
        auto separatorTrailing = sceneActive(separator->trailingAnchor().constraintEqualTo(root->trailingAnchor()));

        sceneActive(customBar->topAnchor().constraintEqualTo(safe->topAnchor()));
        sceneActive(customBar->leadingAnchor().constraintEqualTo(root->leadingAnchor()));
        sceneActive(customBar->trailingAnchor().constraintEqualTo(root->trailingAnchor()));
        sceneActive(customBar->heightAnchor().constraintEqualToConstant(SceneBarHeight));

        auto& localizer = NUVLocalization::sharedLocalizer();
        // The button actions carry a name and no callback, with the layout's owner as target, so
        // the owner has to answer to these names.
        auto download = build.make<platform::BarButtonItem>(
            localizer.localizedStringForKey(NUVLearnAssetDetailToolbarManager::titleKeyForDownloadButton(
                NUVDownloadButtonTitleType::Download)),
            platform::BarButtonItem::Style::Plain, owner, platform::Action(DownloadActionName));
        auto trash = platform::BarButtonItem::withImage(sceneTrashImage(),
                                                        platform::BarButtonItem::Style::Plain, owner,
                                                        platform::Action(TrashActionName));
        // Items from the image and spacer factories are not created through build.make, so they
        // are handed to the builder explicitly.
        build.adopt(trash);
        auto favorite = platform::BarButtonItem::withImage(NUVLearnAssetDetailToolbarManager::favoriteEmptyImage(),
                                                           platform::BarButtonItem::Style::Plain, owner,
                                                           platform::Action(FavoriteActionName));
        build.adopt(favorite);
        auto spacer = build.adopt(platform::BarButtonItem::fixedSpace(SceneFixedSpacerWidth));
        // The flexible space takes up the free width: download stays at the left, favorite goes to
        // the right, and the fixed spacer keeps it 12 away from the end.
        bottomBar->setItems({download, platform::BarButtonItem::flexibleSpace(), favorite, spacer});

        // Outlets are matched by plain strings, so the compiler does not notice a changed name.
        // The spelling in "layoutConstraintSeperatorTrailing" is part of that contract.
        build.outlet("collectionView", grid);
        build.outlet("toolBar", bottomBar);
        build.outlet("topToolBar", closeBar);
        build.outlet("topToolBarHeight", closeBarTop);
        build.outlet("customNavigationBar", customBar);
        build.outlet("collectionViewWidthConstraint", width);
        build.outlet("topToToolBarTopConstraint", aboveToolbar);
        build.outlet("layoutConstraintSeperatorTrailing", separatorTrailing);
        // The items outlive the load only if someone holds them: the trash item is in no bar yet.
        if (auto pager = std::dynamic_pointer_cast<NUVLearnAssetDetailViewController>(owner)) {
            // Written straight to the pager's members before the outlets are connected. With an
            // owner of another class the cast gives null and this step is skipped.
            pager->downloadButton_ = download;
            pager->trashButton_ = trash;
            pager->favoriteButton_ = favorite;
            pager->fixedSpacer_ = spacer;
        }
        build.outlet("downloadButton", download);
        build.outlet("trashButton", trash);
        build.outlet("favoriteButton", favorite);
        build.outlet("fixedSpacer", spacer);
    });
}

// The layout is registered before the screen, so it is in place when the factory makes its first
// controller. The result is that of addScreen alone.
bool NUVLearnAssetDetailViewController::registerScene() {
    registerSceneLayout();
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::LearnStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<NUVLearnAssetDetailViewController>(); });
}

}  // namespace zova
