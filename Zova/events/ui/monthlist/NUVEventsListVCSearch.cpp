// The month list's search: the words of the field, each to be found in one of seven fields of an
// event, bound as values of the store's predicate (never written into a query text), and search
// mode's bar items and field.

#include <algorithm>
#include <set>
#include <utility>

#include "Platform/store/FetchRequest.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/events/ui/monthlist/MonthListDestinations.hpp"
#include "Zova/events/ui/monthlist/NUVEventsListVC.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Tests for six ASCII blanks. No byte of a multi-byte UTF-8 character is among them, so splitting
// cannot cut a character; a non-breaking space stays part of its word.
bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// "  yoga  berlin " gives "yoga" and "berlin": runs of blanks add no empty words, and a blank text
// gives an empty list.
std::vector<std::string> NUVEventsListVC::searchWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (isBlank(static_cast<unsigned char>(c))) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string is valid but its content is unspecified, so it is emptied before
            // the next word.
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Words are joined by and, fields by or: "yoga berlin" finds an event titled "Yoga basics" whose
// venue address contains "Berlin", but not one where a single word matches. Different words may
// match in different fields or sessions.
platform::Predicate NUVEventsListVC::searchPredicate(const std::string& text) {
    using platform::Key;
    using platform::Predicate;
    const auto options = platform::CaseInsensitive | platform::DiacriticInsensitive;
    std::vector<Predicate> perWord;
    for (const auto& word : searchWords(text)) {
        perWord.push_back(Predicate::orPredicate({
            Key("title").contains(word, options),
            Key("titleDesc").contains(word, options),
            Key("status").contains(word, options),
            Key("localizedStatus").contains(word, options),
            Predicate::any("sessions", Key("course.title").contains(word, options) || Key("course.titleDesc").contains(word, options) ||
                                           Key("location").contains(word, options)),
            Predicate::any("sessions", Key("title").contains(word, options)),
            Key("venue.formattedAddress").contains(word, options),
        }));
    }
    return Predicate::andPredicate(std::move(perWord));
}

// A text without words returns the list unchanged, without asking the store. When the first event
// has no context, or the fetch fails, the result is empty rather than unfiltered.
NUVEventsListVC::Events NUVEventsListVC::filterEvents(const Events& events, const std::string& text) const {
    if (searchWords(text).empty() || events.empty()) return events;
    auto context = events.front()->managedObjectContext();
    if (!context) return {};
    // The store answers which of the listed events match; the list keeps its own order.
    platform::Array listed;
    for (const auto& event : events)
        if (event->eventID()) listed.push_back(*event->eventID());
    auto condition = searchPredicate(text) && platform::Key("eventID").in(std::move(listed));
    // The learner is taken from the first event, so the list is expected to belong to one learner.
    if (auto learner = events.front()->learnerID()) condition = std::move(condition) && platform::Key("learnerID") == *learner;
    auto found = context->fetch<NUVTrainingEvent>(platform::FetchRequest(NUVTrainingEvent::entityName(), std::move(condition)));
    // Matches are kept by object and by ID, so a listed event still counts when the store hands
    // back another object with the same ID.
    std::set<const NUVTrainingEvent*> matching;
    std::set<std::int64_t> matchingIDs;
    for (const auto& event : found.value_or(Events{})) {
        matching.insert(event.get());
        if (event->eventID()) matchingIDs.insert(*event->eventID());
    }
    Events kept;
    for (const auto& event : events)
        if (matching.contains(event.get()) || (event->eventID() && matchingIDs.contains(*event->eventID()))) kept.push_back(event);
    return kept;
}

void NUVEventsListVC::searchTextChanged(const std::string& text) {
    if (fetchedEvents) {
        auto matches = filterEvents(*fetchedEvents, text);
        if (noResultsView) noResultsView->setHidden(!matches.empty());
        buildMonthSections(matches);
    }
    auto list = listView();
    list->reloadData();
    // Layout is forced here so that the largest offset is measured on the new rows, not on those
    // before the reload.
    list->layoutIfNeeded();
    // Fewer matches than rows before: the list is not left scrolled past its new end (set from
    // here, the offset also stops a scroll still running towards the rows before).
    const auto offset = list->contentOffset();
    // Content shorter than the list can put the maximum below the minimum; taking the larger keeps
    // the top in place. With a limit of 400, an offset of 900 becomes 400 and one of 100 stays.
    const double most = std::max(list->maximumContentOffset().y, list->minimumContentOffset().y);
    list->setContentOffset({offset.x, std::min(offset.y, most)});
    reselectSelectedEvent();
}

void NUVEventsListVC::searchBarTextDidChange(platform::SearchField&, const std::string& text) { searchTextChanged(text); }

// Just gives up the keyboard: the rows already match the text, since each change of it has
// filtered them.
void NUVEventsListVC::searchBarSearchButtonClicked(platform::SearchField& field) {
    if (auto inner = field.searchTextField()) (void)inner->resignFirstResponder();
}

void NUVEventsListVC::searchBarCancelButtonClicked(platform::SearchField&) {
    if (noResultsView) noResultsView->setHidden(true);
    hideSearchBar();
}

void NUVEventsListVC::showSearchBar() {
    if (auto root = secondaryRoot(); root && monthlistdestinations::isEventDetail(*root)) {
        monthlistdestinations::clearEventDetail(*root);
        // The selection goes with the detail. If it stayed, sizeTransitionCompleted could find an
        // event detail without its event and fill it again during the search.
        selectedEventID.reset();
    }
    auto field = searchBar();
    field->setHidden(false);
    field->setAlpha(0);
    field->setPlaceholder(NUVLocalization::sharedLocalizer().localizedValueForKey(SearchPlaceholderKey));
    // Centred in the bar, as wide as it can be without reaching the Cancel item.
    field->setFrame({0, 0, std::max(160.0, view()->bounds().width() - 170), platform::SearchField::Height});
    auto item = navigationItem();
    item->setTitleView(field);
    // Made anew for each search, because hideSearchBar clears the tint of the previous item; the
    // member is how it reaches it.
    cancelItem_ = std::make_shared<platform::BarButtonItem>(NUVLocalization::sharedLocalizer().localizedValueForKey(CancelTitleKey),
                                                            platform::BarButtonItem::Style::Plain, shared_from_this(),
                                                            platform::Action(HideSearchAction));
    item->setRightBarButtonItem(cancelItem_);
    // Undoes the zero alpha that hideSearchBar leaves on the inner field; without this a second
    // search would show no text field.
    if (auto inner = field->searchTextField()) inner->setAlpha(1);
    item->setLeftBarButtonItem(nullptr);
    listView()->setScrollsToTop(false);
    std::weak_ptr<platform::SearchField> weakField = field;
    // The keyboard is asked for when the fade has ended, and not at all if the field is gone by
    // then.
    platform::View::animate(SearchFadeIn, [field] { field->setAlpha(1); }, [weakField](bool) {
        if (auto shown = weakField.lock())
            if (auto inner = shown->searchTextField()) (void)inner->becomeFirstResponder();
    });
}

void NUVEventsListVC::hideSearchBar() {
    auto list = listView();
    list->setScrollsToTop(true);
    if (noResultsView) noResultsView->setHidden(true);
    auto field = searchBar();
    field->setText("");
    // The rows return to the full list at once, while the bar's items stay until the fade ends.
    // The sections are rebuilt directly, without relying on the cleared text to report a change.
    if (fetchedEvents) buildMonthSections(*fetchedEvents);
    list->reloadData();
    reselectSelectedEvent();
    auto inner = field->searchTextField();
    // The copy keeps the fade on this item even if a new search replaces the member in the
    // meantime.
    auto cancel = cancelItem_;
    std::weak_ptr<platform::Object> weak = shared_from_this();
    platform::View::animate(
        SearchFadeOut,
        [inner, cancel] {
            if (inner) inner->setAlpha(0);
            if (cancel) cancel->setTintColor(platform::Color::clear());
        },
        [weak](bool) {
            auto screen = std::dynamic_pointer_cast<NUVEventsListVC>(weak.lock());
            if (!screen) return;
            auto item = screen->navigationItem();
            item->setTitleView(nullptr);
            item->setLeftBarButtonItem(nullptr);
            item->setRightBarButtonItem(screen->searchButton);
            if (auto inner = screen->searchBar()->searchTextField()) (void)inner->resignFirstResponder();
        });
}

}  // namespace zova
