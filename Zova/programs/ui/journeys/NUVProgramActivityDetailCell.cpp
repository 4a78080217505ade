/*
 * Turns a guided learning entry into a row with its kind, picture, title and a completion tick.
 * The layout builder creates the views and connects them to the weak outlets; setDetails then
 * settles the kind first, as that decides both the label and which user data is read. Reuse
 * matters here: setDetails rewrites title, picture and tick each time, but a kind label hidden for
 * an asset is shown again by prepareForReuse.
 */
#include "Zova/programs/ui/journeys/NUVProgramActivityDetailCell.hpp"

#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

namespace {

std::shared_ptr<platform::Label> activityRowLabel(platform::LayoutBuilder& build, platform::TextStyle style,
                                                  platform::FontWeight weight, const platform::Color& color) {
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style, weight));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

// Returns null when the id is missing, no path is known or the image can't be made, and the row
// then shows its grey background. Nothing is cached here: each call goes back to the file.
std::shared_ptr<platform::Image> activityRowPicture(NUVAssetImageType type, std::optional<std::int64_t> id) {
    if (!id) return nullptr;
    auto path = NUVPersistentService::learnAssetImagePathForType(type, *id);
    return path ? platform::Image::imageWithContentsOfFile(*path) : nullptr;
}

}  // namespace

NUVProgramActivityDetailCell::NUVProgramActivityDetailCell() : ListCell(Style::Default) {
    declareOutlet("activityImageView", activityImageView_);
    declareOutlet("activityCompletionStatus", activityCompletionStatus_);
    declareOutlet("activityTitle", activityTitle_);
    declareOutlet("activityType", activityType_);
    declareOutlet("completionImageView", completionImageView_);
}

void NUVProgramActivityDetailCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVProgramActivityDetailCell>();
        cell->setFrame({0, 0, 375, 90});
        auto content = cell->contentView();

        auto image = build.make<platform::ImageView>();
        // Filling keeps the picture's proportions and lets it overflow the frame, so the clipping
        // on the next line is needed, also for the rounded corners.
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        image->setBackgroundColor(platform::SystemColor::systemGray6());
        image->layer()->setCornerRadius(4);
        image->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto kind = activityRowLabel(build, platform::TextStyle::Caption1, platform::FontWeight::Semibold,
                                     platform::SystemColor::secondaryLabel());
        auto title = activityRowLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Regular,
                                      platform::SystemColor::label());
        title->setNumberOfLines(2);
        auto status = activityRowLabel(build, platform::TextStyle::Caption1, platform::FontWeight::Regular,
                                       platform::SystemColor::secondaryLabel());
        status->setHidden(true);
        auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{kind, title, status});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setAlignment(platform::StackView::Alignment::Leading);
        texts->setSpacing(2);
        texts->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto tick = build.make<platform::ImageView>();
        tick->setImage(platform::systemImageNamed("checkmark.circle.fill"));
        tick->setTintColor(NUVColorAdditions::globalTintColor());
        tick->setContentMode(platform::ContentMode::ScaleAspectFit);
        tick->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Hidden from the start, so a row that has not been filled never claims completion.
        tick->setHidden(true);

        content->addSubview(image);
        content->addSubview(texts);
        content->addSubview(tick);
        // The tick's width and margins still apply while it is hidden, so titles wrap alike in
        // completed and open rows. At a width of 375 the texts get 375 - 16 - 12 - 8 - 22 - 16 =
        // 301, less ImageWidth. Image and texts are only centred vertically, so the texts do not
        // set the row's height.
        platform::LayoutConstraint::activate({
            image->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            image->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            image->widthAnchor().constraintEqualToConstant(ImageWidth),
            image->heightAnchor().constraintEqualToConstant(ImageHeight),
            texts->leadingAnchor().constraintEqualTo(image->trailingAnchor(), 12),
            texts->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            tick->leadingAnchor().constraintEqualTo(texts->trailingAnchor(), 8),
            content->trailingAnchor().constraintEqualTo(tick->trailingAnchor(), 16),
            tick->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            tick->widthAnchor().constraintEqualToConstant(22),
            tick->heightAnchor().constraintEqualToConstant(22),
        });

        build.outlet(cell, "activityImageView", image);
        build.outlet(cell, "activityCompletionStatus", status);
        build.outlet(cell, "activityTitle", title);
        build.outlet(cell, "activityType", kind);
        build.outlet(cell, "completionImageView", tick);
    });
}

// Registers the layout on first need, so callers have no setup to do. The result is null when
// nothing is loaded or the first object is of another class.
std::shared_ptr<NUVProgramActivityDetailCell> NUVProgramActivityDetailCell::loadFromLayout() {
    if (!platform::LayoutResource::exists(LayoutName)) registerLayout();
    auto objects = platform::LayoutResource::load(LayoutName, nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<NUVProgramActivityDetailCell>(objects.front());
}

// Letter case is ignored, so "Course" and "course" give the same result. Any other word, an empty
// one included, counts as an asset.
ActivitySubType NUVProgramActivityDetailCell::subTypeForEntityType(const std::string& type) {
    const auto lowered = platform::Text::lowercased(type);
    if (lowered == "recommendation") return ActivitySubType::Collection;
    if (lowered == "course") return ActivitySubType::Course;
    return ActivitySubType::Asset;
}

// Without an entry the title is emptied, the picture removed and the tick hidden, while the kind
// stays as it was. The kind has to be settled before the label and the data are handled, since
// both depend on it.
void NUVProgramActivityDetailCell::setDetails(std::optional<NUVGuidedLearningSectionEntity> entry) {
    details_ = std::move(entry);
    if (auto status = activityCompletionStatus()) status->setHidden(true);
    // An entry without a kind keeps the row's last one.
    if (details_)
        if (auto type = details_->entityType()) activitySubType = subTypeForEntityType(*type);

    if (auto kind = activityType()) {
        auto& localizer = NUVLocalization::sharedLocalizer();
        switch (activitySubType) {
            // An asset shows no kind. The other cases set only the text, and prepareForReuse is
            // what makes the label visible again, so a row passing from an asset to another kind
            // relies on that call in between.
            case ActivitySubType::Asset: kind->setHidden(true); break;
            case ActivitySubType::Collection: kind->setText(localizer.localizedValueForKey(CollectionTitleKey)); break;
            case ActivitySubType::Course: kind->setText(localizer.localizedValueForKey(CourseTitleKey)); break;
        }
    }

    // These defaults are what the row shows when the entry or its user data is absent. They are
    // written to the views at the end in every case, so nothing of an earlier entry remains.
    std::string title;
    std::shared_ptr<platform::Image> picture;
    bool completed = false;
    if (details_) {
        // The row's stored kind decides, not the entry's own: an entry without a kind, on a row
        // that last showed a collection, is read as a collection.
        if (activitySubType == ActivitySubType::Collection) {
            if (auto collection = details_->collectionUserData()) {
                if (auto meta = collection->guidedLearningMetaData()) title = meta->title().value_or("");
                picture = activityRowPicture(NUVAssetImageTypeGuidedLearningAssetCard, collection->guidedLearningID());
                // An unknown completion state counts as not completed.
                completed = collection->isCompleted().value_or(false);
            }
        } else if (auto asset = details_->assetUserData()) {
            // Courses and assets share this branch, both read through the asset's user data.
            // Missing metadata leaves the title empty but does not stop the picture or the
            // completion state from being read.
            if (auto meta = asset->metaData()) title = meta->title().value_or("");
            picture = activityRowPicture(NUVAssetImageTypeBigThumbnailWithoutBlur, asset->assetID());
            completed = asset->isCompleted().value_or(false);
        }
    }
    if (auto label = activityTitle()) label->setText(title);
    if (auto image = activityImageView()) image->setImage(picture);
    if (auto tick = completionImageView()) tick->setHidden(!completed);
}

// Undoes the hiding done for assets. The kind itself is not reset and carries over until an entry
// brings its own.
void NUVProgramActivityDetailCell::prepareForReuse() {
    ListCell::prepareForReuse();
    if (auto kind = activityType()) kind->setHidden(false);
}

void NUVProgramActivityDetailCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    // Indexed by the enum's numeric value, so the words must stay in the enum's order, and a new
    // kind needs a word here or the lookup runs past the end.
    static constexpr const char* kinds[] = {"asset", "collection", "course"};
    node.addWord(std::string("kind=") + kinds[static_cast<int>(activitySubType)]);
    // Read from the tick itself rather than from the entry, so the description tells what the row
    // displays.
    auto tick = completionImageView();
    if (tick && !tick->isHidden()) node.addWord("completed");
}

}  // namespace zova
