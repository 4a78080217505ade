/*
 * Builds the history row's views in code, fills them from one record and clears part of them for
 * reuse. The layout has to be registered before a cell can be loaded from it; building it connects
 * the subviews to the weak outlets that the constructor declares, and the later methods reach the
 * subviews through those, testing each for null. The spoken label and the description read the
 * views back, so they report what the row shows, not what the record holds.
 */
#include "Zova/programs/ui/journeys/NUVProgramHistoryCell.hpp"

#include <utility>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/cells/ProgramDetailRowParts.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

namespace {

constexpr double HistoryRowInset = 16;
constexpr double HistoryImageSide = 66;
constexpr double HistoryMarkSide = 24;

// Runs for each cell constructed; the check keeps the name from being registered a second time.
void registerHistoryCellClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("NUVProgramHistoryCell")) registry.registerClass("NUVProgramHistoryCell", "ListCell");
}

}  // namespace

NUVProgramHistoryCell::NUVProgramHistoryCell(Style style, std::string reuseIdentifier) : ListCell(style, std::move(reuseIdentifier)) {
    registerHistoryCellClass();
    // These names must match the ones given to `build.outlet` in registerLayout, or the subviews
    // are not connected to the members.
    declareOutlet("activityImageView", activityImageView_);
    declareOutlet("activityTitle", activityTitle_);
    declareOutlet("completionStatusLabel", completionStatusLabel_);
    declareOutlet("completionImageView", completionImageView_);
}

void NUVProgramHistoryCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVProgramHistoryCell>(Style::Default, std::string(ReuseIdentifier));
        cell->setFrame({0, 0, 375, 90});
        cell->setSelectionStyle(SelectionStyle::None);
        auto content = cell->contentView();

        auto image = build.make<platform::ImageView>();
        // Filling lets a picture that is not square spill over the 66-point frame; clipping cuts
        // off the excess and makes the rounded corners apply to the picture. The grey background
        // is what remains when a record has no picture.
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        image->layer()->setCornerRadius(8);
        image->setBackgroundColor(platform::Color(0.93, 0.93, 0.93, 1));
        image->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto title = build.make<platform::Label>();
        title->setNumberOfLines(2);
        title->setFont(platform::Font::systemFont(16, platform::FontWeight::Semibold));
        title->setTextColor(platform::Color(0, 0, 0, 1));
        auto status = build.make<platform::Label>();
        status->setNumberOfLines(1);
        status->setFont(platform::Font::systemFont(14));
        status->setTextColor(platform::Color(0, 0, 0, 1));
        auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, status});
        labels->setAxis(platform::LayoutAxis::Vertical);
        labels->setSpacing(4);
        labels->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto mark = build.make<platform::ImageView>();
        // Symbol and tint are set once here; configureWithHistory only hides or shows the mark.
        mark->setImage(platform::systemImageNamed("checkmark.circle.fill"));
        mark->setTintColor(platform::SystemColor::systemGreen());
        mark->setContentMode(platform::ContentMode::ScaleAspectFit);
        mark->setTranslatesAutoresizingMaskIntoConstraints(false);

        content->addSubview(image);
        content->addSubview(labels);
        content->addSubview(mark);
        // The constraints form one chain from edge to edge, which leaves the labels the remaining
        // width. In a content view 375 wide they start at 16 + 66 + 12 = 94 and end at 375 - 16 -
        // 24 - 8 = 327, so 233 points. Hiding the mark changes none of these constraints.
        platform::LayoutConstraint::activate({
            image->leadingAnchor().constraintEqualTo(content->leadingAnchor(), HistoryRowInset),
            image->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            image->widthAnchor().constraintEqualToConstant(HistoryImageSide),
            image->heightAnchor().constraintEqualToConstant(HistoryImageSide),
            labels->leadingAnchor().constraintEqualTo(image->trailingAnchor(), 12),
            labels->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            mark->leadingAnchor().constraintEqualTo(labels->trailingAnchor(), 8),
            content->trailingAnchor().constraintEqualTo(mark->trailingAnchor(), HistoryRowInset),
            mark->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            mark->widthAnchor().constraintEqualToConstant(HistoryMarkSide),
            mark->heightAnchor().constraintEqualToConstant(HistoryMarkSide),
        });

        build.outlet(cell, "activityImageView", image);
        build.outlet(cell, "activityTitle", title);
        build.outlet(cell, "completionStatusLabel", status);
        build.outlet(cell, "completionImageView", mark);
    });
}

// Gives null when the layout is not registered, when loading yields nothing or when the last
// object is not this class. Taking the last object works because registerLayout makes the cell its
// only top-level one.
std::shared_ptr<NUVProgramHistoryCell> NUVProgramHistoryCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<NUVProgramHistoryCell>(objects.back());
}

// Sets title, mark, status text, status colour and picture on every call, because a reused row
// still carries some of them from its previous record.
void NUVProgramHistoryCell::configureWithHistory(const NUVProgramHistory& history) {
    if (auto title = activityTitle()) title->setText(history.title());
    // A record without a completion flag is treated as not completed and reads as missed.
    const bool completed = history.completed().value_or(false);
    if (auto mark = completionImageView()) mark->setHidden(!completed);
    auto status = completionStatusLabel();
    if (status && completed) {
        // Without a completion date the row says nothing rather than another record's date.
        if (auto date = history.completionDate()) {
            // The date is formatted first and then put into the localized text as its single
            // argument, so a translation can place it where its grammar needs it.
            const std::string when = NUVDateAdditions::stringFromTemplate(NUVDateAdditions::dateFromTimeStamp(static_cast<double>(*date)),
                                                                          DateTemplate);
            status->setText(platform::TextTemplate::fill(NUVLocalization::sharedLocalizer().localizedValueForKey(CompletedKey), {when}));
        } else {
            status->setText(std::nullopt);
        }
        // The colour has to be set back here, since the row may last have shown a missed activity
        // in orange.
        status->setTextColor(platform::Color(0, 0, 0, 1));
    } else if (status) {
        status->setText(NUVLocalization::sharedLocalizer().localizedValueForKey(MissedKey));
        // The fallback is the same orange as `MissedColor`: FF is 255/255 = 1, 95 is 149/255 =
        // 0.584 and 00 is 0.
        status->setTextColor(NUVColorAdditions::colorFromHexString(MissedColor).value_or(platform::Color(1, 0.584, 0, 1)));
    }
    auto image = activityImageView();
    if (!image) return;
    std::shared_ptr<platform::Image> picture;
    // A picture needs a recommendation id, a path for it and a file at that path. The file is
    // looked up on each call, so configuring the row again after a download is enough to make the
    // picture appear.
    if (auto id = history.recommendationID())
        if (auto path = NUVPersistentService::learnAssetImagePathForType(NUVAssetImageTypeProgramHistory, *id);
            path && platform::FileManager::defaultManager().fileExists(*path))
            picture = platform::Image::imageWithContentsOfFile(*path);
    // No file: no picture, not the one of the record the row showed before.
    image->setImage(picture);
}

// Title, mark and status colour are left as they are; configureWithHistory overwrites them when
// the row gets its next record.
void NUVProgramHistoryCell::prepareForReuse() {
    ListCell::prepareForReuse();
    if (auto image = activityImageView()) image->setImage(nullptr);
    if (auto status = completionStatusLabel()) status->setText(std::nullopt);
}

// Title comes first, then the status. A label that is gone is passed as an empty optional, in the
// same way as one without text.
std::optional<std::string> NUVProgramHistoryCell::accessibilityLabel() const {
    auto title = activityTitle_.lock();
    auto status = completionStatusLabel_.lock();
    return programRowSpokenLabel({title ? title->text() : std::nullopt, status ? status->text() : std::nullopt});
}

// The title word is written even for an empty title, while the other words appear only when there
// is something to show. A missed row without a picture therefore gives title and status but
// neither "done" nor "picture".
void NUVProgramHistoryCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    if (auto title = activityTitle_.lock()) node.addWord("title=" + platform::DescribeNode::quoted(title->text().value_or("")));
    if (auto status = completionStatusLabel_.lock(); status && status->text())
        node.addWord("status=" + platform::DescribeNode::quoted(*status->text()));
    if (auto mark = completionImageView_.lock(); mark && !mark->isHidden()) node.addWord("done");
    if (auto image = activityImageView_.lock(); image && image->image()) node.addWord("picture");
}

}  // namespace zova
