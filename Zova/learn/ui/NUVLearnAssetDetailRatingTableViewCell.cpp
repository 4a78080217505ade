/*
 * Builds the rating row, fills it for an asset and carries a changed rating to the store and the
 * network. registerLayout has to run before make, which loads the row by its reuse identifier with
 * its outlets connected. initCell sets the stars from the asset, and updateCellRating then reads
 * them back to show the average and count. rateContent uses the same calculation after a change,
 * stores the result, and sends the rating once the store has reported success. The stars and the
 * asset may therefore differ for a moment, and the calculation relies on that difference.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailRatingTableViewCell.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVStarRatingView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace ratingcell {

// The heading band; in training mode it is the whole row.
constexpr double HeadingHeight = 42;
constexpr double Side = 20;
// The stars sit in the middle of the space under the heading band (154 - 42).
constexpr double StarsCentreBelowSeparator = 56;
// The two ways of placing the stars are both kept active, and initCell swaps these values between
// them. The constraint at 750 wins over the one at 250.
constexpr float Raised = 750;
constexpr float Lowered = 250;

std::string localized(const char* key) { return NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

// Missing metadata or a missing type counts as not streaming. The comparison is exact, so only
// these upper-case names match.
bool isStreamingKind(const NUVLearnAssetMetaData* meta) {
    if (!meta) return false;
    auto type = meta->assetContentType();
    return type && (*type == "VIDEO" || *type == "AUDIO");
}

// The constraints come from weak outlets and may be null, in which case nothing is changed.
void setPriority(const std::shared_ptr<platform::LayoutConstraint>& constraint, float priority) {
    if (constraint) constraint->setPriority(priority);
}

}  // namespace ratingcell

// Ties each outlet name to its member. The names have to match those passed to build.outlet in
// registerLayout letter for letter, including the spelling "Veritical".
NUVLearnAssetDetailRatingTableViewCell::NUVLearnAssetDetailRatingTableViewCell()
    : ListCell(Style::Default, ReuseIdentifier) {
    declareOutlet("ratingLabel", ratingLabel_);
    declareOutlet("overallRating", overallRating_);
    declareOutlet("overallRatingCount", overallRatingCount_);
    declareOutlet("separator", separator_);
    declareOutlet("ratingUnavailableLabel", ratingUnavailableLabel_);
    declareOutlet("rating", rating_);
    declareOutlet("starRatingView", starRatingView_);
    declareOutlet("separatorLayoutConstraintH", separatorLayoutConstraintH_);
    declareOutlet("starRatingTopConstraint", starRatingTopConstraint_);
    declareOutlet("starRatingRatingDisabledLabelVeriticalConstraint", starRatingRatingDisabledLabelVeriticalConstraint_);
    declareOutlet("starRatingCenterYConstraint", starRatingCenterYConstraint_);
}

void NUVLearnAssetDetailRatingTableViewCell::registerLayout() {
    using ratingcell::Side;
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVLearnAssetDetailRatingTableViewCell>();
        cell->setSelectionStyle(SelectionStyle::None);
        cell->setBackgroundColor(platform::Color::clear());
        // Keeps anything placed below the heading band from drawing outside a row that is only 42
        // high.
        cell->setClipsToBounds(true);
        auto content = cell->contentView();

        auto heading = build.make<platform::Label>();
        heading->setFont(platform::Font::boldSystemFont(17));
        auto count = build.make<platform::Label>();
        count->setFont(platform::Font::systemFont(15));
        auto average = build.make<NUVLearnAssetAverageRatingView>(platform::Rect{0, 0, 90, 18});
        auto separator = build.make<platform::View>();
        separator->setBackgroundColor(platform::Color::withWhite(1, 0.3));
        auto message = build.make<platform::Label>();
        message->setFont(platform::Font::systemFont(15));
        auto stars = build.make<NUVLearnAssetRatingView>(platform::Rect{0, 0, 200, 40});
        for (const std::shared_ptr<platform::View>& view :
             std::initializer_list<std::shared_ptr<platform::View>>{heading, count, average, separator, message, stars}) {
            // The views are placed by the constraints below alone. Constraints derived from their
            // starting frames would clash with them.
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(view);
        }

        auto separatorHeight = separator->heightAnchor().constraintEqualToConstant(1);
        auto messageTop = message->topAnchor().constraintEqualTo(separator->bottomAnchor(), 10);
        auto starsUnderMessage = stars->topAnchor().constraintEqualTo(message->bottomAnchor(), 8);
        auto starsCentred = stars->centerYAnchor().constraintEqualTo(separator->bottomAnchor(), ratingcell::StarsCentreBelowSeparator);
        // The starting priorities are those of a row that can be rated: stars centred in the space
        // below the separator. initCell raises the two message constraints instead when the
        // message has to show.
        messageTop->setPriority(ratingcell::Lowered);
        starsUnderMessage->setPriority(ratingcell::Lowered);
        starsCentred->setPriority(ratingcell::Raised);
        // The count is pinned to the right edge and the average sits to its left, so a wider count
        // such as "(1200)" pushes the average towards the heading, which must end at least 8
        // before it. Constraints on the right edge start from the content view so that their
        // constants stay positive.
        platform::LayoutConstraint::activate({
            heading->leadingAnchor().constraintEqualTo(content->leadingAnchor(), Side),
            heading->topAnchor().constraintEqualTo(content->topAnchor()),
            heading->heightAnchor().constraintEqualToConstant(ratingcell::HeadingHeight),
            average->leadingAnchor().constraintGreaterThanOrEqualTo(heading->trailingAnchor(), 8),
            content->trailingAnchor().constraintEqualTo(count->trailingAnchor(), Side),
            count->centerYAnchor().constraintEqualTo(heading->centerYAnchor()),
            count->leadingAnchor().constraintEqualTo(average->trailingAnchor(), 6),
            average->centerYAnchor().constraintEqualTo(heading->centerYAnchor()),
            average->widthAnchor().constraintEqualToConstant(90),
            average->heightAnchor().constraintEqualToConstant(18),
            separator->topAnchor().constraintEqualTo(heading->bottomAnchor()),
            separator->leadingAnchor().constraintEqualTo(content->leadingAnchor(), Side),
            content->trailingAnchor().constraintEqualTo(separator->trailingAnchor(), Side),
            separatorHeight,
            message->leadingAnchor().constraintEqualTo(content->leadingAnchor(), Side),
            content->trailingAnchor().constraintEqualTo(message->trailingAnchor(), Side),
            messageTop,
            stars->centerXAnchor().constraintEqualTo(content->centerXAnchor()),
            stars->widthAnchor().constraintEqualToConstant(200),
            stars->heightAnchor().constraintEqualToConstant(40),
            starsUnderMessage,
            starsCentred,
        });

        // The members behind these outlets are weak, so it is the content view that keeps the
        // subviews alive.
        build.outlet(cell, "ratingLabel", heading);
        build.outlet(cell, "overallRating", average);
        build.outlet(cell, "overallRatingCount", count);
        build.outlet(cell, "separator", separator);
        build.outlet(cell, "ratingUnavailableLabel", message);
        // Connected under two names: initCell reaches the control through rating, the rating
        // calculation through starRatingView. Both have to stay on the same view, or the average
        // would be worked out from the wrong stars.
        build.outlet(cell, "rating", stars);
        build.outlet(cell, "starRatingView", stars);
        build.outlet(cell, "separatorLayoutConstraintH", separatorHeight);
        build.outlet(cell, "starRatingTopConstraint", messageTop);
        build.outlet(cell, "starRatingRatingDisabledLabelVeriticalConstraint", starsUnderMessage);
        build.outlet(cell, "starRatingCenterYConstraint", starsCentred);
    });
}

// Answers the first loaded object that is a rating row, or null when there is none, so callers
// have to check.
std::shared_ptr<NUVLearnAssetDetailRatingTableViewCell> NUVLearnAssetDetailRatingTableViewCell::make() {
    for (const auto& object : platform::LayoutResource::load(ReuseIdentifier, nullptr))
        if (auto cell = std::dynamic_pointer_cast<NUVLearnAssetDetailRatingTableViewCell>(object)) return cell;
    return nullptr;
}

// The modes are read from the session at the moment of filling. A later switch shows only when the
// row is filled again.
void NUVLearnAssetDetailRatingTableViewCell::initCell(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                                                      const std::shared_ptr<NUVLearnAssetDetailDelegate>& learnDelegate) {
    auto& session = NUVAppSession::sharedSession();
    initCell(asset, learnDelegate, Modes{session.isTrainingMode(), session.isInAdminMode()});
}

void NUVLearnAssetDetailRatingTableViewCell::initCell(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                                                      const std::shared_ptr<NUVLearnAssetDetailDelegate>& learnDelegate,
                                                      Modes modes) {
    asset_ = asset;
    auto heading = ratingLabel();
    auto count = overallRatingCount();
    auto stars = rating();
    auto message = ratingUnavailableLabel();
    if (heading) {
        heading->setText(ratingcell::localized(TitleKey));
        heading->setTextColor(platform::Color::white());
    }
    if (count) count->setTextColor(platform::Color::white());
    // Without an asset only the heading and the colours are set, and the rest of the row keeps
    // what it had.
    if (!asset || !stars) return;

    const double learnerRating = asset->learnerRating().value_or(0);
    stars->setLearnDelegate(learnDelegate);
    // The control works in fractions of five stars, so 3.5 stars become 0.7. This has to come
    // before updateCellRating, which reads the rating back from the control.
    stars->setCurrentRating(learnerRating / 5);
    updateCellRating(*this, *asset, nullptr);

    auto meta = asset->metaData();
    const bool certification = meta && meta->isCertificationContent().value_or(false);
    if (message) {
        message->setNumberOfLines(0);
        message->setTextColor(platform::Color::white());
        message->setTextAlignment(platform::TextAlignment::Center);
        // The content type is checked first, so a certification video gets the streaming message
        // and not the certification one.
        message->setText(ratingcell::localized(ratingcell::isStreamingKind(meta.get()) ? StreamUnavailableKey
                                               : certification                         ? CertificationUnavailableKey
                                                                                       : UnavailableKey));
    }

    const bool downloaded = asset->isDownloaded().value_or(false);
    const bool streamed = asset->isStreamed().value_or(false);
    const bool completed = asset->isCompleted().value_or(false);
    // An asset with no rating that was neither downloaded nor streamed needs room for the message
    // above the stars.
    const bool waitingForUse = learnerRating == 0 && !downloaded && !streamed;
    // The three priorities move together. While waiting, the message sits 10 below the separator
    // and the stars 8 below the message; otherwise the stars are centred 56 below the separator.
    // With equal priorities the two placements would compete.
    ratingcell::setPriority(starRatingCenterYConstraint(), waitingForUse ? ratingcell::Lowered : ratingcell::Raised);
    ratingcell::setPriority(starRatingRatingDisabledLabelVeriticalConstraint(),
                            waitingForUse ? ratingcell::Raised : ratingcell::Lowered);
    ratingcell::setPriority(starRatingTopConstraint(), waitingForUse ? ratingcell::Raised : ratingcell::Lowered);

    // Certification content can be rated only after a recent view or completion; a download or an
    // earlier rating is not enough. For other content any one of the four conditions will do, so
    // an asset rated 3.5 stays open to rating after its download is gone.
    const bool mayRate = certification ? asset->isRecentlyViewed().value_or(false) || completed
                                       : learnerRating > 0 || downloaded || streamed || completed;
    if (message) message->setHidden(mayRate);
    stars->setIsEditable(mayRate);

    auto line = separator();
    // Comes after the message was shown or hidden above, because training mode hides it in either
    // case. The other branch brings the separator and stars back on a row that was last used in
    // training mode.
    if (modes.training) {
        if (message) message->setHidden(true);
        if (line) line->setHidden(true);
        stars->setHidden(true);
    } else {
        if (line) line->setHidden(false);
        stars->setHidden(false);
    }
    // Applied on top of the editable state, so in admin mode the stars take no touches even when
    // the asset may be rated.
    if (modes.admin) stars->setUserInteractionEnabled(false);
    setNeedsLayout();
}

// Takes the new rating from the stars and the previous one from the asset, so it has to run before
// the new rating is written to the asset.
double NUVLearnAssetDetailRatingTableViewCell::updateCellRating(NUVLearnAssetDetailRatingTableViewCell& cell,
                                                                const NUVLearnAssetUserData& asset, std::int64_t* total) {
    auto stars = cell.starRatingView();
    const double r = stars ? 5 * stars->currentRating() : 0;
    auto meta = asset.metaData();
    const auto T = static_cast<std::int64_t>(meta ? meta->totalRating().value_or(0) : 0);
    const double A = meta ? meta->averageRating().value_or(0) : 0;
    const double L = asset.learnerRating().value_or(0);
    // A first rating adds one to the count, a changed one leaves it alone, and a cleared one takes
    // one off: from 4 ratings these give 5, 4 and 3.
    std::int64_t n = r > 0 ? (L == 0 ? T + 1 : T) : (L == 0 ? T : T - 1);
    // The stored average is weighted by the other n - 1 ratings and the learner's stars are added.
    // With average 4 from 3 ratings, a first rating of 5 gives n = 4 and (4 * 3 + 5) / 4 = 4.25. A
    // count below one answers 0 and avoids dividing by zero.
    const double average = n < 1 ? 0 : (A * static_cast<double>(n - 1) + r) / static_cast<double>(n);
    if (total) *total = n;
    if (auto count = cell.overallRatingCount()) count->setText("(" + std::to_string(n) + ")");
    // The average view takes a fraction as well, so 4.25 is passed as 0.85.
    if (auto overall = cell.overallRating()) overall->setCurrentRating(average / 5);
    return average;
}

// Updates the row at once, then works through the store, the event and the request in turn. Each
// way out calls finished. Without stars or an asset it runs immediately on the caller's thread,
// otherwise later on main.
void NUVLearnAssetDetailRatingTableViewCell::rateContent(const std::shared_ptr<NUVLearnAssetDetailRatingTableViewCell>& cell,
                                                         const std::shared_ptr<NUVLearnAssetUserData>& asset,
                                                         std::function<void()> finished) {
    auto stars = cell ? cell->starRatingView() : nullptr;
    if (!stars || !asset) {
        if (finished) finished();
        return;
    }
    const double r = 5 * stars->currentRating();
    // Kept before setLearnerRating overwrites it, because the store's callback compares it with
    // the new rating.
    const double old = asset->learnerRating().value_or(0);
    std::int64_t n = 0;
    const double average = updateCellRating(*cell, *asset, &n);
    // Stops a second rating from starting while this one is under way. Every path from here has to
    // end in enableStars, or the stars would stay disabled.
    stars->setEnabled(false);
    // An average of zero is stored as having no ratings, whatever count came out of the
    // calculation.
    if (average == 0) n = 0;
    // Only now, after updateCellRating: written earlier, a first rating would look like a changed
    // one and the count would not go up.
    asset->setLearnerRating(r);

    const std::int64_t assetID = asset->assetID().value_or(0);
    auto meta = asset->metaData();
    const std::int64_t principalAssetID = meta ? meta->principalAssetID().value_or(0) : 0;
    // Whatever thread reports, the stars are touched on main only, and only while the row lives.
    std::weak_ptr<NUVLearnAssetRatingView> weakStars = stars;
    // Copied into each callback below, so it holds the stars weakly and does not keep a closed
    // row's control alive. finished is held by value and runs even when the stars are gone.
    auto enableStars = [weakStars, finished = std::move(finished)] {
        platform::DispatchQueue::main()->async([weakStars, finished] {
            if (auto view = weakStars.lock()) view->setEnabled(true);
            if (finished) finished();
        });
    };
    NUVLearnPersistentService::updateRatingsForAsset(
        assetID, average, n,
        [assetID, principalAssetID, r, old, enableStars](const std::optional<platform::Error>& error) {
            // After a store error, or when the rating is the same as before, there is no event and
            // no request; the stars are just enabled again.
            if (error || r == old) return enableStars();
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentRatedEvent,
                                          platform::Dictionary{{"assetID", assetID},
                                                               {"principalAssetID", principalAssetID},
                                                               {"rating", r}});
            // Success and failure both lead to enableStars, so the learner gets the stars back
            // however the request ends.
            NUVLearnNetworkService::rateAsset(
                assetID, r, [enableStars](const std::optional<platform::Value>&) { enableStars(); },
                [enableStars](const platform::Error&) { enableStars(); });
        });
}

// Lets go of the asset so that a row waiting for reuse does not hold on to the record. The texts
// and stars stay until the next initCell.
void NUVLearnAssetDetailRatingTableViewCell::prepareForReuse() {
    ListCell::prepareForReuse();
    asset_.reset();
}

void NUVLearnAssetDetailRatingTableViewCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    auto count = overallRatingCount();
    auto overall = overallRating();
    if (count && overall)
        node.addWord(count->text().value_or("") + " average " + platform::DescribeNode::number(overall->drawnFraction() * 5));
}

}  // namespace zova
