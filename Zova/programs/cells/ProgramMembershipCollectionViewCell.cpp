/*
 * Fills a card with two texts and an optional picture, on a layout built in code and loaded by
 * name. One configure method takes a program and keeps the picture's place open; the other takes a
 * learner's program and opens that place only once a badge picture has loaded. Both note the
 * awaited picture in wanted_, try a local file, and otherwise use fetchWanted, which drops answers
 * that no longer match. setImageHidden moves the texts by swapping two constraint priorities, and
 * prepareForReuse empties the card and forgets the awaited picture.
 */
#include "Zova/programs/cells/ProgramMembershipCollectionViewCell.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// A missing value and one without text both become an empty string, so the label is emptied and
// does not keep its earlier text.
std::string membershipText(const std::optional<platform::Value>& value) {
    return value ? value->textValue().value_or("") : "";
}

// The badge ids of a learner's level; nothing without a list or when any of them is not a whole
// number.
std::optional<std::vector<std::int64_t>> membershipBadgeIDs(const std::optional<platform::Value>& value) {
    const platform::Array* list = value ? value->array() : nullptr;
    if (!list) return std::nullopt;
    std::vector<std::int64_t> ids;
    for (const auto& element : *list) {
        auto id = element.wholeNumberValue();
        // One bad entry discards the ids gathered before it: 3 and 7 give both, while 3 and a word
        // give nothing at all. An empty list is different and gives an empty vector, which the
        // caller has to handle too.
        if (!id) return std::nullopt;
        ids.push_back(*id);
    }
    return ids;
}

}  // namespace

ProgramMembershipCollectionViewCell::ProgramMembershipCollectionViewCell() : ProgramMembershipCollectionViewCell(platform::Rect{}) {}

ProgramMembershipCollectionViewCell::ProgramMembershipCollectionViewCell(platform::Rect frame) : GridCell(frame) {
    // Each name has to match a build.outlet call in registerLayout. The two constraints are
    // outlets as well, since setImageHidden changes their priorities later.
    declareOutlet("imageView", imageView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("subtitleLabel", subtitleLabel_);
    declareOutlet("stackViewLeadingConstraint", stackViewLeadingConstraint_);
    declareOutlet("stackViewToImageConstraint", stackViewToImageConstraint_);
}

// Must run before loadFromLayout can find the layout.
void ProgramMembershipCollectionViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // The picture of 48 is centred in a height of 72, which leaves 12 above and below, the
        // same as the side margin. The texts start at 12 + 48 + 10 = 70 beside the picture, or at
        // 12 without it.
        constexpr double width = 260, height = 72, margin = 12, picture = 48;
        auto cell = build.makeTopLevel<ProgramMembershipCollectionViewCell>(platform::Rect{0, 0, width, height});
        cell->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        auto content = cell->contentView();

        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(image);

        // The title's font is left to awakeFromNib, which can ask the cell for its content size
        // category.
        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(0);
        auto subtitle = build.make<platform::Label>();
        subtitle->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Caption1));
        subtitle->setAdjustsFontForContentSizeCategory(true);
        subtitle->setTextColor(platform::SystemColor::secondaryLabel());
        subtitle->setNumberOfLines(0);
        auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, subtitle});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setSpacing(2);
        texts->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(texts);

        // Both places of the texts stay active; their priorities pick one.
        auto leading = texts->leadingAnchor().constraintEqualTo(content->leadingAnchor(), margin);
        auto afterImage = texts->leadingAnchor().constraintEqualTo(image->trailingAnchor(), 10);
        // The layout starts in the state that setImageHidden(false) produces, with the texts
        // placed after the picture. The two must agree, or a fresh card would be laid out
        // differently from a configured one.
        leading->setPriority(InactivePriority);
        afterImage->setPriority(ActivePriority);
        // As the texts are centred, the gap of at least 8 at the top also holds at the bottom, and
        // no bottom constraint is needed. Texts 60 high need 60 + 16 = 76, so a list that sizes
        // the card by them makes it taller than 72.
        auto centred = texts->centerYAnchor().constraintEqualTo(content->centerYAnchor());
        // Gives way while the card is shorter than its texts, until the list sizes it.
        auto top = texts->topAnchor().constraintGreaterThanOrEqualTo(content->topAnchor(), 8);
        top->setPriority(999);
        platform::LayoutConstraint::activate({
            image->leadingAnchor().constraintEqualTo(content->leadingAnchor(), margin),
            image->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            image->widthAnchor().constraintEqualToConstant(picture),
            image->heightAnchor().constraintEqualToConstant(picture),
            leading,
            afterImage,
            content->trailingAnchor().constraintGreaterThanOrEqualTo(texts->trailingAnchor(), margin),
            centred,
            top,
        });

        build.outlet(cell, "imageView", image);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "subtitleLabel", subtitle);
        build.outlet(cell, "stackViewLeadingConstraint", leading);
        build.outlet(cell, "stackViewToImageConstraint", afterImage);
    });
}

// Takes the last loaded object as the card. Null means that the layout is not registered, that it
// loaded nothing, or that the object is of another type.
std::shared_ptr<ProgramMembershipCollectionViewCell> ProgramMembershipCollectionViewCell::loadFromLayout(
    const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramMembershipCollectionViewCell>(objects.back());
}

void ProgramMembershipCollectionViewCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setIsAccessibilityElement(true);
    // Added to the traits already present, so that the card is announced as a button without
    // losing the others.
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    layer()->setCornerRadius(kCornerRadius);
    setClipsToBounds(true);
    if (auto title = titleLabel()) {
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Semibold, true,
                                                     ViewHelpers::contentSizeCategory(*this)));
        title->setAdjustsFontForContentSizeCategory(true);
    }
    if (auto image = imageView()) {
        // The pictures may be much larger than the 48 square they are shown in; trilinear
        // filtering keeps them smooth when shrunk.
        image->layer()->setMinificationFilter("trilinear");
        image->layer()->setShouldRasterize(true);
        // Must follow the screen's scale once rasterizing is on. A layer is otherwise rasterized
        // at a scale of 1 and looks blurred on a denser screen.
        image->layer()->setRasterizationScale(platform::Device::current().mainScreenScale());
        image->layer()->setCornerRadius(kCornerRadius);
        image->setClipsToBounds(true);
    }
}

// Hides or shows the picture and moves the texts to match, so callers should use this and not hide
// the image view directly. If either constraint is gone, the texts stay where they are.
void ProgramMembershipCollectionViewCell::setImageHidden(bool hidden) {
    if (auto image = imageView()) image->setHidden(hidden);
    auto leading = stackViewLeadingConstraint();
    auto afterImage = stackViewToImageConstraint();
    if (!leading || !afterImage) return;
    // The required one is lowered first, so that the two are never both required.
    if (hidden) {
        afterImage->setPriority(InactivePriority);
        leading->setPriority(ActivePriority);
    } else {
        leading->setPriority(InactivePriority);
        afterImage->setPriority(ActivePriority);
    }
}

// The base class records the new state first, as the animation helper is given only the cell and
// not the flag.
void ProgramMembershipCollectionViewCell::setHighlighted(bool highlighted) {
    GridCell::setHighlighted(highlighted);
    ViewHelpers::animateHighlightScale(std::static_pointer_cast<platform::GridCell>(shared_from_this()));
}

void ProgramMembershipCollectionViewCell::showImage(std::shared_ptr<platform::Image> image) {
    if (auto view = imageView()) view->setImage(std::move(image));
}

// Uses the program's current level for the title and picture, and the program's own title for the
// second line. Without a level the title is empty and the id counts as 0. The picture's place
// stays open even when there is nothing to show in it.
void ProgramMembershipCollectionViewCell::configureWithProgram(const std::shared_ptr<NUVProgram>& program) {
    auto level = program ? program->currentLevel() : nullptr;
    if (auto title = titleLabel()) title->setText(level ? level->title().value_or("") : "");
    if (auto subtitle = subtitleLabel()) subtitle->setText(program ? program->title().value_or("") : "");
    setImageHidden(false);

    const std::int64_t levelID = level ? level->levelID().value_or(0) : 0;
    auto style = traitCollection().userInterfaceStyle;
    // While the card has no style of its own, the current traits choose between the dark and the
    // light picture.
    if (style == platform::UserInterfaceStyle::Unspecified) style = platform::TraitCollection::current().userInterfaceStyle;
    const bool dark = style == platform::UserInterfaceStyle::Dark;
    std::optional<std::string> darkAddress;
    if (level) darkAddress = level->darkModeImageURL();
    // Dark needs both the dark style and a dark address. Otherwise the light kind is used for file
    // and fetch alike, so a light picture is not filed as a dark one. This differs from
    // ProgramJourneyCell, which picks the kind by style alone.
    const std::int64_t kind = dark && darkAddress ? NUVImageTypeProgramLevelDark : NUVImageTypeProgramLevel;
    std::optional<std::string> address;
    if (level) address = kind == NUVImageTypeProgramLevelDark ? darkAddress : std::optional<std::string>(level->imageURL());
    // Replaced before the file is tried, so a fetch begun for an earlier level is refused even
    // when this picture is found locally.
    wanted_ = WantedPicture{kind, levelID};

    const std::string path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, levelID).value_or("");
    if (!path.empty())
        if (auto image = platform::Image::imageWithContentsOfFile(path)) {
            showImage(std::move(image));
            return;
        }
    // There is no file and nothing to fetch, so an earlier picture is cleared here and does not
    // stay beside the new texts.
    if (!address) {
        showImage(nullptr);
        return;
    }
    fetchWanted(address, path, [](ProgramMembershipCollectionViewCell& card, const std::string& file) {
        // Nothing that loads clears what the card showed before.
        card.showImage(file.empty() ? nullptr : platform::Image::imageWithContentsOfFile(file));
    });
}

// Starts with the picture hidden and the texts at the margin. Each early return below leaves the
// card that way, as a complete card with texts only. The picture's place opens only after an image
// has really been loaded.
void ProgramMembershipCollectionViewCell::configureWithLearnerProgram(const std::shared_ptr<NUVLearnerProgram>& learnerProgram) {
    if (auto title = titleLabel()) title->setText(learnerProgram ? membershipText(learnerProgram->levelTitle()) : "");
    if (auto subtitle = subtitleLabel()) subtitle->setText(learnerProgram ? membershipText(learnerProgram->programTitle()) : "");
    setImageHidden(true);
    // Cleared before the checks that may return early, so that a fetch from the card's earlier use
    // cannot bring its picture back.
    wanted_.reset();
    if (!learnerProgram) return;

    // Without a usable id list no badge is looked up. An empty list passes this test and ends
    // below, where there is no first badge.
    auto ids = membershipBadgeIDs(learnerProgram->levelBadgesIDs());
    if (!ids) return;
    auto badges = NUVAchievementPersistentService::programBadgesWithIDs(*ids);
    if (!badges || badges->empty() || !badges->front()) return;
    // Only the first badge found is shown, even when the level has several.
    const auto& badge = badges->front();
    const std::int64_t badgeID = badge->badgeID().value_or(0);
    auto meta = badge->metaData();
    // Badge pictures go under the light level kind in either style, with the badge's id in place
    // of a level id. The path lookup below has to use the same pair as the fetch, because the
    // arrived picture is read from that path.
    wanted_ = WantedPicture{NUVImageTypeProgramLevel, badgeID};

    const std::string path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(NUVImageTypeProgramLevel, badgeID).value_or("");
    // The file has to exist and also pass the update check against the badge's modified time,
    // which counts as 0 without metadata. An outdated file is skipped, and the picture is fetched
    // again if there is an address.
    if (!path.empty() && NUVCommonContent::isItemExistsAtpath(path) &&
        !NUVCommonContent::isItemUpdateRequired(meta ? meta->modifiedTimestamp().value_or(0) : 0, path))
        if (auto image = platform::Image::imageWithContentsOfFile(path)) {
            // The image is set before its place is opened, so the card does not show an empty
            // square or an earlier picture.
            showImage(std::move(image));
            setImageHidden(false);
            return;
        }
    std::optional<std::string> address;
    if (meta) address = meta->programBadgeImageURL();
    if (!address) return;
    fetchWanted(address, path, [](ProgramMembershipCollectionViewCell& card, const std::string& file) {
        // When the file gives no image the card is left as it is, with the picture hidden. The
        // program variant clears its picture here instead, because its place is open all the time.
        auto image = file.empty() ? nullptr : platform::Image::imageWithContentsOfFile(file);
        if (!image) return;
        card.showImage(std::move(image));
        card.setImageHidden(false);
    });
}

// Callers must set wanted_ first; without it nothing is requested. The callback is a plain
// function pointer, so the lambdas passed in cannot capture anything and get the card and the path
// as arguments. They read the picture from that path, as the image the fetcher hands over is not
// used.
void ProgramMembershipCollectionViewCell::fetchWanted(const std::optional<std::string>& address, const std::string& path,
                                                      void (*arrived)(ProgramMembershipCollectionViewCell&, const std::string&)) {
    if (!wanted_) return;
    // A copy, because wanted_ may have changed by the time the answer comes; comparing the two
    // then shows whether the card has moved on.
    const WantedPicture wanted = *wanted_;
    std::weak_ptr<ProgramMembershipCollectionViewCell> weakCard =
        std::static_pointer_cast<ProgramMembershipCollectionViewCell>(shared_from_this());
    NUVNetworkImageFetcher::sharedInstance().fetchImageURL(
        address, wanted.kind, wanted.id,
        [weakCard, wanted, path, arrived](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>&) {
            platform::DispatchQueue::main()->async([weakCard, wanted, path, arrived, itemID] {
                // Locking keeps the card alive until the callback has finished. If the list has
                // already let it go, the answer is ignored.
                auto card = weakCard.lock();
                // Reused for another level or badge meanwhile: its own picture stays.
                if (!card || !itemID || *itemID != wanted.id || card->wanted_ != wanted) return;
                arrived(*card, path);
            });
        });
}

// Reads the title and then the subtitle as one phrase: "A" and "B" give "A, B". If one is blank
// the other stands alone without a comma, and if both are blank there is no label.
std::optional<std::string> ProgramMembershipCollectionViewCell::accessibilityLabel() const {
    auto title = titleLabel_.lock();
    auto subtitle = subtitleLabel_.lock();
    auto parts = StringListAdditions::nonBlankStrings({title ? title->text() : std::nullopt, subtitle ? subtitle->text() : std::nullopt});
    if (parts.empty()) return std::nullopt;
    std::string joined = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) joined += ", " + parts[i];
    return joined;
}

// The title alone is the name a user can say to choose the card; it is an empty string when there
// is none.
std::vector<std::string> ProgramMembershipCollectionViewCell::accessibilityUserInputLabels() const {
    auto title = titleLabel_.lock();
    return {title ? title->text().value_or("") : ""};
}

// Forgetting wanted_ makes late answers fail their comparison, so they cannot fill the emptied
// card. Whether the picture's place is open is not reset, since both configure methods set that
// themselves.
void ProgramMembershipCollectionViewCell::prepareForReuse() {
    GridCell::prepareForReuse();
    wanted_.reset();
    showImage(nullptr);
    if (auto title = titleLabel()) title->setText(std::nullopt);
    if (auto subtitle = subtitleLabel()) subtitle->setText(std::nullopt);
}

// The texts are constrained to the content view, so its fitting size is the one that grows as they
// wrap.
platform::Size ProgramMembershipCollectionViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// Blank texts are left out. A hidden picture and an open place without a picture are reported in
// different words, so a test can tell a learner's card without a badge from a program card still
// waiting for its image.
void ProgramMembershipCollectionViewCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = titleLabel_.lock(); title && !title->text().value_or("").empty()) node.addWord("level: " + *title->text());
    if (auto subtitle = subtitleLabel_.lock(); subtitle && !subtitle->text().value_or("").empty())
        node.addWord("program: " + *subtitle->text());
    auto image = imageView_.lock();
    if (!image || image->isHidden()) node.addWord("picture hidden");
    else if (auto shown = image->image()) node.addWord("picture " + std::to_string(shown->width()) + "x" + std::to_string(shown->height()));
    else node.addWord("no picture");
}

}  // namespace zova
