/*
 * Shows an earned badge as a row with its picture, title and earning date. The registered layout
 * builds the views and connects them to weak outlets, awakeFromNib gives them their fixed look,
 * and configure fills them for one badge. The picture comes from the image cache's file when there
 * is one; otherwise it is fetched and set later. shownBadgeID_ links the two steps: it records
 * which badge the row stands for now, so a late answer can be matched against it. Spoken and test
 * descriptions are read back from the labels.
 */
#include "Zova/programs/ui/journeys/ProgramDetailHistoryBadgeCell.hpp"

#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/programs/cells/ProgramDetailRowParts.hpp"
#include "Zova/programs/ui/journeys/HistoryItem.hpp"

namespace zova {

namespace {

// Together these give a row of 80 points, 56 for the picture's box and 12 above and below, with 44
// points left for the picture inside its padding of 6.
constexpr double BadgeRowInset = 16;
constexpr double BadgeRowVerticalInset = 12;
constexpr double BadgeImageSide = 56;
constexpr double BadgeImagePadding = 6;

// Called from the constructor, so it runs for every cell made; the check keeps it to a single
// registration under this name, with ListCell as the parent.
void registerBadgeCellClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("ProgramDetailHistoryBadgeCell")) registry.registerClass("ProgramDetailHistoryBadgeCell", "ListCell");
}

// Looks up the file the image fetcher keeps for this badge and reads it. Gives nullptr when there
// is no path or no file, which configure takes as the sign to fetch. The file is read anew at each
// call, as nothing is held in memory here.
std::shared_ptr<platform::Image> storedBadgeImage(std::int64_t badgeID) {
    auto path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(ProgramDetailHistoryBadgeCell::BadgeImageType, badgeID);
    if (!path || !platform::FileManager::defaultManager().fileExists(*path)) return nullptr;
    return platform::Image::imageWithContentsOfFile(*path);
}

}  // namespace

// The names pair with the build.outlet calls in registerLayout; a name changed in one place has to
// change in the other.
ProgramDetailHistoryBadgeCell::ProgramDetailHistoryBadgeCell(Style style, std::string reuseIdentifier)
    : ListCell(style, std::move(reuseIdentifier)) {
    registerBadgeCellClass();
    declareOutlet("imageContainerView", imageContainerView_);
    declareOutlet("programBadgeImageView", programBadgeImageView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("dateLabel", dateLabel_);
    declareOutlet("separatorView", separatorView_);
}

void ProgramDetailHistoryBadgeCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ProgramDetailHistoryBadgeCell>(Style::Default, std::string(ReuseIdentifier));
        cell->setFrame({0, 0, 375, BadgeImageSide + 2 * BadgeRowVerticalInset});
        auto content = cell->contentView();

        // The box carries the badge's background colour and the rounded border, while the picture
        // sits inset within it, so the colour shows as a margin around the picture.
        auto container = build.make<platform::View>(platform::Rect{});
        container->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
        container->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFit);
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(image);

        auto title = build.make<platform::Label>();
        title->setNumberOfLines(0);
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        auto date = build.make<platform::Label>();
        date->setNumberOfLines(0);
        date->setFont(platform::Font::preferredFont(platform::TextStyle::Caption1));
        date->setAdjustsFontForContentSizeCategory(true);
        date->setTextColor(platform::SystemColor::secondaryLabel());
        // Title and date share one stack, so the pair can be centred on the picture as a unit.
        auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, date});
        labels->setAxis(platform::LayoutAxis::Vertical);
        labels->setSpacing(4);
        labels->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(container);
        content->addSubview(labels);

        // Inset at the leading side to line up with the picture's box, but running to the
        // content's trailing edge. It lies on the bottom edge and takes no part in the row's
        // height.
        auto separator = build.make<platform::View>(platform::Rect{});
        separator->setBackgroundColor(platform::SystemColor::separator());
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(separator);

        // Estimated before it is measured, the row overflows rather than squeezing the picture.
        auto bottom = content->bottomAnchor().constraintGreaterThanOrEqualTo(container->bottomAnchor(), BadgeRowVerticalInset);
        // The picture's box keeps its required 56 points, so in a row estimated at, say, 44 points
        // this inset is what gives way.
        bottom->setPriority(999);
        auto labelsBottom = content->bottomAnchor().constraintGreaterThanOrEqualTo(labels->bottomAnchor(), BadgeRowVerticalInset);
        labelsBottom->setPriority(999);
        platform::LayoutConstraint::activate({
            container->topAnchor().constraintEqualTo(content->topAnchor(), BadgeRowVerticalInset),
            container->leadingAnchor().constraintEqualTo(content->leadingAnchor(), BadgeRowInset),
            container->widthAnchor().constraintEqualToConstant(BadgeImageSide),
            container->heightAnchor().constraintEqualToConstant(BadgeImageSide),
            bottom,
            image->topAnchor().constraintEqualTo(container->topAnchor(), BadgeImagePadding),
            image->leadingAnchor().constraintEqualTo(container->leadingAnchor(), BadgeImagePadding),
            container->trailingAnchor().constraintEqualTo(image->trailingAnchor(), BadgeImagePadding),
            container->bottomAnchor().constraintEqualTo(image->bottomAnchor(), BadgeImagePadding),
            labels->leadingAnchor().constraintEqualTo(container->trailingAnchor(), 12),
            content->trailingAnchor().constraintEqualTo(labels->trailingAnchor(), BadgeRowInset),
            labels->centerYAnchor().constraintEqualTo(container->centerYAnchor()),
            labels->topAnchor().constraintGreaterThanOrEqualTo(content->topAnchor(), BadgeRowVerticalInset),
            labelsBottom,
            separator->heightAnchor().constraintEqualToConstant(0.5),
            separator->leadingAnchor().constraintEqualTo(content->leadingAnchor(), BadgeRowInset),
            content->trailingAnchor().constraintEqualTo(separator->trailingAnchor()),
            content->bottomAnchor().constraintEqualTo(separator->bottomAnchor()),
        });

        // The cell reaches these views through weak references, so they live as long as the
        // content view holds them.
        build.outlet(cell, "imageContainerView", container);
        build.outlet(cell, "programBadgeImageView", image);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "dateLabel", date);
        build.outlet(cell, "separatorView", separator);
    });
}

// Gives nullptr if the layout is not registered, if nothing is loaded, or if the last object is
// not this cell; check before use.
std::shared_ptr<ProgramDetailHistoryBadgeCell> ProgramDetailHistoryBadgeCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramDetailHistoryBadgeCell>(objects.back());
}

void ProgramDetailHistoryBadgeCell::awakeFromNib() {
    ListCell::awakeFromNib();
    if (auto container = imageContainerView()) {
        auto layer = container->layer();
        layer->setCornerRadius(ImageCornerRadius);
        // The radius alone would round the box's own background and border but let its subviews
        // stick out at the corners.
        container->setClipsToBounds(true);
        layer->setBorderWidth(0.5);
        layer->setBorderColor(NUVColorAdditions::namedColor("imageBorder"));
    }
    if (auto image = programBadgeImageView()) {
        image->layer()->setMinificationFilter("trilinear");
        // The layer is drawn once to a bitmap and reused. The bitmap has to be made at the
        // screen's scale, since at a lower one the picture would look blurred on a dense display.
        image->layer()->setShouldRasterize(true);
        image->layer()->setRasterizationScale(platform::Device::current().mainScreenScale());
    }
    // Makes the row a single stop for assistive technology, with the label composed in
    // accessibilityLabel in place of separate stops for title and date.
    setIsAccessibilityElement(true);
}

platform::Size ProgramDetailHistoryBadgeCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                      float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

// Fills the row in a fixed order: colours and title from the badge's metadata, the date, then the
// picture, from the file or by a fetch. A null badge leaves the row untouched. Metadata may be
// missing, in which case there is no title and no fetch, but the date and a stored picture still
// show.
void ProgramDetailHistoryBadgeCell::configure(const std::shared_ptr<NUVAchievementBadgeUserData>& badge, const HistoryItem& item) {
    if (!badge) return;
    auto metaData = badge->metaData();
    auto title = titleLabel();
    auto container = imageContainerView();
    if (metaData) {
        // The colours arrive as hex text, such as "#DDEBFF", and one that cannot be read is not
        // applied.
        if (auto hex = metaData->backgroundColor(); hex && container)
            if (auto color = NUVColorAdditions::colorFromHexString(*hex)) container->setBackgroundColor(*color);
        if (auto hex = metaData->textColor(); hex && title)
            if (auto color = NUVColorAdditions::colorFromHexString(*hex)) title->setTextColor(*color);
    }
    // A missing title clears the label, so a reused row does not keep the title of another badge.
    if (title) title->setText(metaData && metaData->title() ? std::optional<std::string>(*metaData->title()) : std::nullopt);

    std::int64_t earned = badge->timestamp().value_or(0);
    // Zero and negative times count as missing, like an absent one. A badge without a timestamp in
    // an item dated 1783950000000 therefore shows the item's date.
    if (earned < 1) earned = item.dateEarnedTimestamp.value_or(0);
    if (auto date = dateLabel())
        date->setText(NUVDateAdditions::stringFromTemplate(NUVDateAdditions::dateFromTimeStamp(static_cast<double>(earned)), DateTemplate));

    // A badge without an id is treated as number 0 throughout the rest of this method.
    const std::int64_t badgeID = badge->badgeID().value_or(0);
    auto imageView = programBadgeImageView();
    // A reused row never shows the picture of the badge it showed before.
    if (shownBadgeID_ != badgeID && imageView) imageView->setImage(nullptr);
    // Set before any fetch starts, because the answer is compared with it. It is also set when the
    // picture comes from the file, so that an answer still on its way for the previous badge is
    // turned down.
    shownBadgeID_ = badgeID;
    if (auto image = storedBadgeImage(badgeID)) {
        if (imageView) imageView->setImage(image);
        return;
    }
    std::optional<std::string> url;
    if (metaData)
        if (auto text = metaData->badgeImageURL()) url = std::string(*text);
    // Without an address the picture stays as the lines above left it: empty for a newly shown
    // badge.
    if (!url) return;
    // The closure shares ownership of the cell, so the cell outlives the fetch even if the list
    // lets it go. This needs the cell to be held by a shared_ptr already, as one from
    // loadFromLayout is.
    auto self = std::static_pointer_cast<ProgramDetailHistoryBadgeCell>(shared_from_this());
    NUVNetworkImageFetcher::sharedInstance().fetchImageURL(
        url, BadgeImageType, badgeID,
        [self, badge](const std::optional<std::int64_t>& answered, const std::shared_ptr<platform::Image>&) {
            // Views and shownBadgeID_ are touched on the main queue, whichever thread the answer
            // comes on.
            platform::DispatchQueue::main()->async([self, badge, answered] {
                // Compared with what the row shows now: a row reused for another badge keeps its own.
                if (!answered || self->shownBadgeID_ != answered || badge->badgeID().value_or(0) != *answered) return;
                // The picture handed to the callback is ignored and the stored file is read, so a
                // fetched badge and a cached one are shown from the same source. If no file was
                // stored, the view is left empty.
                if (auto view = self->programBadgeImageView()) view->setImage(storedBadgeImage(*answered));
            });
        });
}

// Built from what the labels show at the time of asking, so it needs no update in configure. A
// missing label or text is passed on as absent.
std::optional<std::string> ProgramDetailHistoryBadgeCell::accessibilityLabel() const {
    auto title = titleLabel_.lock();
    auto date = dateLabel_.lock();
    return programRowSpokenLabel({title ? title->text() : std::nullopt, date ? date->text() : std::nullopt});
}

// Offers the title alone, without the date, as the phrase a user can say to pick the row. The list
// has one element in every case, an empty string when there is no title.
std::vector<std::string> ProgramDetailHistoryBadgeCell::accessibilityUserInputLabels() const {
    auto title = titleLabel_.lock();
    return {title ? title->text().value_or(std::string()) : std::string()};
}

// The picture's word combines two facts: whether an image is set, and which badge the row stands
// for, as in "picture=badge-731". A hidden separator is reported as "last"; this cell does not
// hide it itself, so the word reflects what its owner chose.
void ProgramDetailHistoryBadgeCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    if (auto title = titleLabel_.lock()) node.addWord("title=" + platform::DescribeNode::quoted(title->text().value_or("")));
    if (auto date = dateLabel_.lock(); date && date->text()) node.addWord("earned=" + platform::DescribeNode::quoted(*date->text()));
    if (auto image = programBadgeImageView_.lock())
        node.addWord(image->image() ? "picture=badge-" + std::to_string(shownBadgeID_.value_or(0)) : std::string("picture=empty"));
    if (auto separator = separatorView_.lock(); separator && separator->isHidden()) node.addWord("last");
}

}  // namespace zova
