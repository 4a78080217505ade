/*
 * Offers a list of activities for some items and carries out the one chosen. Loading the view
 * collects placeholders first, because the view reads them as it is built. A choice gathers the
 * real items, dismisses the sheet, and only then performs the activity and calls the completion; a
 * cancel takes the same route without the middle step. `finishing_` is shared by both routes, so
 * once one has started the other is refused until finish() clears it. Hand-offs are appended to a
 * record owned by the application rather than by a sheet.
 */
#include "Platform/ui/presentations/ShareSheet.hpp"

#include <algorithm>

#include "Platform/ui/internal/ApplicationOwned.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/presentations/AnchoredPopover.hpp"
#include "Platform/ui/presentations/ShareSheetView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

namespace {

constexpr const char* handOffsKey = "platform.ui.shareHandOffs";

struct ActivityFacts {
    const char* type;
    const char* title;
    const char* symbol;
};

// The order here is the order of builtInActivityTypes(), and so that of the tiles and of
// describeLine().
constexpr ActivityFacts activityFacts[] = {
    {ActivityType::Message, "Message", "message"},
    {ActivityType::Mail, "Mail", "envelope"},
    {ActivityType::Copy, "Copy", "doc.on.doc"},
    {ActivityType::Print, "Print", "printer"},
    {ActivityType::AddToReadingList, "Add to Reading List", "eyeglasses"},
    {ActivityType::AssignToContact, "Assign to Contact", "person.crop.circle"},
    {ActivityType::SaveToCameraRoll, "Save Image", "square.and.arrow.down"},
    {ActivityType::MarkupAsPDF, "Markup as PDF", "pencil.tip.crop.circle"},
    {ActivityType::OpenInBooks, "Books", "book"},
    {ActivityType::PostToFacebook, "Facebook", "square.and.arrow.up"},
    {ActivityType::PostToTwitter, "Twitter", "square.and.arrow.up"},
    {ActivityType::PostToWeibo, "Weibo", "square.and.arrow.up"},
    {ActivityType::PostToTencentWeibo, "Tencent Weibo", "square.and.arrow.up"},
    {ActivityType::PostToFlickr, "Flickr", "square.and.arrow.up"},
    {ActivityType::PostToVimeo, "Vimeo", "square.and.arrow.up"},
};

// Compares the text, not the pointers, so a type from a caller's own string matches too. Null for
// a type that is not in the table.
const ActivityFacts* factsOf(std::string_view type) {
    for (auto& facts : activityFacts)
        if (type == facts.type) return &facts;
    return nullptr;
}

// With `make` false nothing is created, and the result may be null when nothing was handed off
// yet.
std::shared_ptr<std::vector<ShareHandOff>> handOffRecord(bool make) {
    return ui_detail::applicationOwned<std::vector<ShareHandOff>>(handOffsKey, make);
}

}  // namespace

ShareSheet::ShareSheet(std::vector<ActivityItem> items) : items_(std::move(items)) {
    ui_detail::requireMainThread("ShareSheet::ShareSheet");
    setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
}

std::shared_ptr<ShareSheet> ShareSheet::make(std::vector<ActivityItem> items) {
    auto sheet = std::make_shared<ShareSheet>(std::move(items));
    // A popover where the width allows it; a card at the bottom otherwise.
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    return sheet;
}

const std::vector<std::string>& ShareSheet::builtInActivityTypes() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> types = [] {
        std::vector<std::string> all;
        for (auto& facts : activityFacts) all.emplace_back(facts.type);
        return all;
    }();
    return types;
}

std::string ShareSheet::activityTitle(std::string_view type) {
    auto* facts = factsOf(type);
    // An unknown type serves as its own title.
    return facts ? facts->title : std::string(type);
}

std::string ShareSheet::activitySymbol(std::string_view type) {
    auto* facts = factsOf(type);
    return facts ? facts->symbol : "square.and.arrow.up";
}

void ShareSheet::setExcludedActivityTypes(std::vector<std::string> types) {
    excluded_ = std::move(types);
    // Without a loaded view there is nothing to refresh: the view builds its tiles from the
    // current list when it is created.
    if (auto view = std::dynamic_pointer_cast<ShareSheetView>(viewIfLoaded())) view->rebuild();
}

std::vector<std::string> ShareSheet::offeredActivityTypes() const {
    std::vector<std::string> offered;
    // Walks the built-in list, so the order in which types were excluded has no effect, nor does
    // excluding one twice or naming an unknown one.
    for (auto& type : builtInActivityTypes())
        if (std::find(excluded_.begin(), excluded_.end(), type) == excluded_.end()) offered.push_back(type);
    return offered;
}

std::shared_ptr<PresentationController> ShareSheet::makePresentationController(ModalPresentationStyle style) {
    if (style != ModalPresentationStyle::Popover) return ViewController::makePresentationController(style);
    // The callbacks hold the sheet weakly, so the popover they are stored in does not keep it
    // alive.
    std::weak_ptr<ShareSheet> weak = std::static_pointer_cast<ShareSheet>(shared_from_this());
    auto popover = std::make_shared<AnchoredPopover>(std::static_pointer_cast<ViewController>(shared_from_this()),
                                                     "ShareSheet: the share sheet", [weak] {
                                                         if (auto sheet = weak.lock()) sheet->fallbackToCard_ = true;
                                                     });
    // Only reports the cancellation to the completion; it does not call dismiss() as cancel()
    // does.
    popover->setOutsideDismissal([weak] {
        if (auto sheet = weak.lock()) sheet->finish(std::nullopt, false);
    });
    return popover;
}

void ShareSheet::loadView() {
    // Emptied first, so loading the view again does not double the entries.
    placeholders_.clear();
    for (auto& item : items_) {
        // A source may give no placeholder and is then left out, so placeholders_ can be shorter
        // than items_ and the two must not be matched by index.
        std::optional<Pasteboard::Item> placeholder = item.source ? item.source->placeholderItem(*this) : item.value;
        if (placeholder) placeholders_.push_back(std::move(*placeholder));
    }
    // Must follow the loop: the view's constructor calls rebuild(), which reads placeholders().
    setView(std::make_shared<ShareSheetView>(std::static_pointer_cast<ShareSheet>(shared_from_this())));
}

void ShareSheet::viewWillAppear(bool) {
    // The popover's size, unless the presenter chose one: the card's at the window's text size.
    if (preferredContentSize() != Size{}) return;
    // The cast relies on loadView() having set a ShareSheetView.
    auto view = std::static_pointer_cast<ShareSheetView>(this->view());
    setPreferredContentSize(view->popoverSize(TraitCollection::current()));
}

void ShareSheet::viewWillLayoutSubviews() {
    // Repeated on each layout because the container exists only while the sheet is presented.
    if (auto presentation = presentationController())
        if (auto container = presentation->containerView()) container->setAccessibilityViewIsModal(true);
}

bool ShareSheet::chooseActivity(std::string_view type) {
    ui_detail::requireMainThread("ShareSheet::chooseActivity");
    auto offered = offeredActivityTypes();
    if (std::find(offered.begin(), offered.end(), type) == offered.end()) return false;
    if (finishing_ || !presentingViewController() || isBeingPresented() || isBeingDismissed()) return false;
    // Set before the sources are called, so a source that calls back into chooseActivity() or
    // cancel() gets false.
    finishing_ = true;
    std::vector<Pasteboard::Item> items;
    std::optional<std::string> subject;
    for (auto& item : items_) {
        if (!item.source) {
            items.push_back(*item.value);
            continue;
        }
        // A source with nothing for this activity is skipped, so the activity may get fewer items
        // than the sheet holds.
        if (auto given = item.source->itemForActivityType(*this, type)) items.push_back(std::move(*given));
        // The first subject given wins; sources after it are not asked for one.
        if (!subject) subject = item.source->subjectForActivityType(*this, type);
    }
    auto self = std::static_pointer_cast<ShareSheet>(shared_from_this());
    // The lambda keeps the sheet alive through the animation and owns a copy of `type`, whose
    // characters belong to the caller. perform() comes before finish(), so the completion finds
    // the pasteboard or the record already updated.
    dismiss(true, [self, chosen = std::string(type), items = std::move(items), subject = std::move(subject)]() mutable {
        self->perform(chosen, std::move(items), std::move(subject));
        self->finish(chosen, true);
    });
    return true;
}

bool ShareSheet::cancel() {
    ui_detail::requireMainThread("ShareSheet::cancel");
    if (finishing_ || !presentingViewController() || isBeingPresented() || isBeingDismissed()) return false;
    finishing_ = true;
    auto self = std::static_pointer_cast<ShareSheet>(shared_from_this());
    dismiss(true, [self] { self->finish(std::nullopt, false); });
    return true;
}

void ShareSheet::perform(const std::string& type, std::vector<Pasteboard::Item> items, std::optional<std::string> subject) {
    if (type == ActivityType::Copy) {
        // The subject is dropped here, and a copy leaves no entry in the hand-off record.
        Pasteboard::general().setItems(std::move(items));
        return;
    }
    if (auto record = handOffRecord(true)) record->push_back({type, std::move(items), std::move(subject)});
}

void ShareSheet::finish(std::optional<std::string> type, bool completed) {
    // Cleared before the completion runs, so a completion that presents this sheet again finds it
    // ready for another choice. The completion is kept and runs for every finish.
    finishing_ = false;
    if (completion_) completion_(std::move(type), completed);
}

std::vector<ShareHandOff> ShareSheet::handOffs() {
    // Returns a copy, so later hand-offs do not show up in a list already taken.
    auto record = handOffRecord(false);
    return record ? *record : std::vector<ShareHandOff>{};
}

std::string ShareSheet::describeLine() const {
    std::string line(className());
    line += " activities=[";
    auto offered = offeredActivityTypes();
    for (std::size_t i = 0; i < offered.size(); ++i) {
        if (i) line += ",";
        line += DescribeNode::quoted(offered[i]);
    }
    std::string base = ViewController::describeLine();
    // The base line is expected to start with the class name, which is cut off because `line`
    // already has it. For "ShareSheet" that drops ten characters, and the rest of the base line
    // follows the closing bracket.
    return line + "]" + base.substr(className().size());
}

}  // namespace platform
