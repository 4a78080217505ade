/*
 * Builds the in-detail search's row in code and fills it from an asset. The registered layout
 * creates the cell and its views, gives the cell the constraints that depend on the button, and
 * connects the outlets under the names the constructor declared. awakeFromNib then makes the
 * download handler and passes it those constraints and the button, so the layout must have set
 * them by then. After that initCell can run any number of times as the row is reused, and a tap on
 * the button goes through the cell to the handler.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailSearchCell.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/ui/NUVLearnAssetCellDownloadHandler.hpp"

namespace zova {

namespace searchcell {

constexpr double Side = 15;
constexpr double MarkSide = 18;
// The title starts past the mark: 15 + 18 + 10 = 43. The place is kept when the mark is hidden, so
// titles line up in all rows.
constexpr double TitleLeading = Side + MarkSide + 10;
constexpr double ButtonSide = 34;

// A white tick in a ring: the learner completed the asset.
std::shared_ptr<platform::Image> completionMarkImage() {
    // Drawn on first use and shared by all cells. The ring is inset by 1 so that its 1.5 wide
    // stroke, reaching 0.75 outwards, stays inside the 18 point square.
    static const std::shared_ptr<platform::Image> drawn = [] {
        platform::ImageRenderer renderer({MarkSide, MarkSide}, 3);
        auto image = renderer.image([](platform::GraphicsContext& g) {
            g.setStrokeColor(platform::Color::white());
            g.setLineWidth(1.5);
            g.setLineCap(platform::LineCap::Round);
            g.setLineJoin(platform::LineJoin::Round);
            g.strokeEllipse({1, 1, MarkSide - 2, MarkSide - 2});
            platform::Path tick;
            tick.moveTo({5, 9.5});
            tick.lineTo({8, 12.5});
            tick.lineTo({13, 6.5});
            g.strokePath(tick);
        });
        return image;
    }();
    return drawn;
}

}  // namespace searchcell

// The outlet names must match the ones registerLayout connects. The members behind them are weak:
// the view tree owns the views, and the getters give null once a view is gone.
NUVLearnAssetDetailSearchCell::NUVLearnAssetDetailSearchCell() : ListCell(Style::Default, ReuseIdentifier) {
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("downloadButton", downloadButton_);
    declareOutlet("completionImageView", completionImageView_);
}

NUVLearnAssetDetailSearchCell::~NUVLearnAssetDetailSearchCell() = default;

void NUVLearnAssetDetailSearchCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        using namespace searchcell;
        auto cell = build.makeTopLevel<NUVLearnAssetDetailSearchCell>();
        cell->setBackgroundColor(platform::Color::clear());
        auto content = cell->contentView();
        content->setBackgroundColor(platform::Color::clear());

        auto mark = build.make<platform::ImageView>();
        mark->setImage(completionMarkImage());
        mark->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto title = build.make<platform::Label>();
        // If the named font is not installed, the system font of the same size takes its place.
        title->setFont(platform::Font::named("HelveticaNeue", 16).value_or(platform::Font::systemFont(16)));
        title->setTextColor(platform::Color::white());
        title->setNumberOfLines(2);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto button = build.make<platform::Button>(platform::Button::Type::System);
        button->setTintColor(platform::Color::white());
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(mark);
        content->addSubview(title);
        content->addSubview(button);

        // Without the button (downloaded, or a training shell) the title runs to the edge.
        auto toEdge = content->trailingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), Side);
        // Left out of the activation below and handed to the cell for the download handler
        // instead. The button is 34 wide and ends 8 from the edge, so with this constraint the
        // title stops at least 34 + 8 + 8 = 50 short of the edge; with toEdge alone it may come as
        // near as 15.
        auto beforeButton = button->leadingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), 8);
        platform::LayoutConstraint::activate({
            mark->leadingAnchor().constraintEqualTo(content->leadingAnchor(), Side),
            mark->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            mark->widthAnchor().constraintEqualToConstant(MarkSide),
            mark->heightAnchor().constraintEqualToConstant(MarkSide),
            title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), TitleLeading),
            title->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            toEdge,
            content->trailingAnchor().constraintEqualTo(button->trailingAnchor(), 8),
            button->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            button->widthAnchor().constraintEqualToConstant(ButtonSide),
            button->heightAnchor().constraintEqualToConstant(ButtonSide),
        });
        // Must happen while the layout is built, because awakeFromNib copies the list to the
        // handler once.
        cell->setButtonConstraints({beforeButton});
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "downloadButton", button);
        build.outlet(cell, "completionImageView", mark);
    });
}

// Runs after the outlets are connected. Until then there is no handler, which is why initCell and
// downloadButtonClicked test for it.
void NUVLearnAssetDetailSearchCell::awakeFromNib() {
    ListCell::awakeFromNib();
    downloadHandler_ = NUVLearnAssetCellDownloadHandler::make();
    downloadHandler_->setContentView(contentView());
    downloadHandler_->setButtonConstraints(buttonConstraints_);
    downloadHandler_->setTintColor(platform::Color::white());
    // Hidden until initCell knows the asset's state.
    if (auto mark = completionImageView()) mark->setHidden(true);
    if (auto button = downloadButton()) {
        downloadHandler_->setDownloadButton(button);
        button->setImage(NUVLearnAssetCellDownloadHandler::downloadButtonImage());
        // The button belongs to the cell's own view tree, so a strong reference in its callback
        // would keep the cell alive for good.
        std::weak_ptr<NUVLearnAssetDetailSearchCell> weak =
            std::static_pointer_cast<NUVLearnAssetDetailSearchCell>(shared_from_this());
        button->addTarget(shared_from_this(), platform::Action(DownloadActionName,
                                                               [weak](platform::Object*, const platform::Event*) {
                                                                   if (auto cell = weak.lock()) cell->downloadButtonClicked();
                                                               }),
                          platform::ControlEvent::TouchUpInside);
    }
}

// Fills the row anew each time, so nothing of the previous asset remains. With a null asset the
// title is cleared and the mark hidden; an asset without metadata also gets no title but can still
// show its mark.
void NUVLearnAssetDetailSearchCell::initCell(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    if (downloadHandler_) downloadHandler_->setAsset(asset);
    asset_ = asset;
    auto meta = asset ? asset->metaData() : nullptr;
    auto title = titleLabel();
    std::optional<std::string> text;
    if (meta) text = meta->title();
    if (title) title->setText(std::move(text));
    // The separator starts under the title, past the completion mark.
    setNeedsLayout();
    // The layout is forced now because the next line reads the title's frame, which would
    // otherwise still be that of an earlier layout, or zero in a new cell. The left inset normally
    // comes out as TitleLeading, 43.
    layoutIfNeeded();
    setSeparatorInset({0, title ? title->frame().origin.x : 0, 0, 0});
    // An unset completion flag counts as not completed.
    if (auto mark = completionImageView()) mark->setHidden(!(asset && asset->isCompleted().value_or(false)));
}

void NUVLearnAssetDetailSearchCell::downloadButtonClicked() {
    if (downloadHandler_) downloadHandler_->downloadButtonClicked();
}

// asset_ is kept until the next initCell, so asset() still names the old row's asset in between.
void NUVLearnAssetDetailSearchCell::prepareForReuse() {
    ListCell::prepareForReuse();
    removeFromSuperview();
}

}  // namespace zova
