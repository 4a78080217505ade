/*
 * Lists an event's venue address and notes in a table. viewDidLoad turns the event into a list of
 * row types, and the row count, the cells and the description are all read from that list. The
 * address row passes a long press back to the screen, which shows a menu whose copyURL and open
 * actions return here by name. Copying uses the same text as the row, while opening builds a maps
 * link from the venue's formatted address.
 */
#include "Zova/events/ui/venues/NUVEventVenueVC.hpp"

#include "Platform/foundation/URL.hpp"
#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/presentations/Pasteboard.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/venues/NUVEventAddressCell.hpp"
#include "Zova/events/ui/venues/NUVEventAddressNotesCell.hpp"
#include "Zova/events/ui/venues/VenueCellParts.hpp"
#include "Zova/events/ui/venues/VenueMenuLabel.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Treats a missing string and an empty one alike; a true answer also means the optional may be
// dereferenced.
bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

NUVEventVenueVC::NUVEventVenueVC() : platform::ListViewController(platform::ListView::Style::Plain) {
    // The handlers capture a bare this, which holds because the actions are declared on the screen
    // itself.
    declareAction("copyURL", [this](platform::Object*, const platform::Event*) { copyURL(); });
    declareAction("open", [this](platform::Object*, const platform::Event*) { open(); });
}

bool NUVEventVenueVC::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::EventStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<NUVEventVenueVC>(); });
}

void NUVEventVenueVC::registerLayouts() {
    NUVEventAddressCell::registerLayout();
    NUVEventAddressNotesCell::registerLayout();
}

// With appendCourseLocation on and a session location of "Room 4", the result is "Room 4", a line
// break, then the venue's text. Without a session, or with an empty location, the venue's text
// stands alone with no leading break.
std::string NUVEventVenueVC::addressText() const {
    auto venue = event ? event->venue() : nullptr;
    if (!venue) return {};
    if (!appendCourseLocation) return venue->locationText(true);
    std::string text = venue->locationText(false);
    if (session)
        if (auto location = session->location(); hasText(location)) return *location + "\n" + text;
    return text;
}

// Each missing piece ends in nullopt rather than a partial link, and openMaps then does nothing.
// describeLine calls this too, so it must stay free of side effects.
std::optional<std::string> NUVEventVenueVC::mapsURL() const {
    auto venue = event ? event->venue() : nullptr;
    // The first address line is required separately from the formatted address, so a venue lacking
    // that line gets no maps link even if it has other text to show.
    if (!venue || !hasText(venue->addressLine1())) return std::nullopt;
    auto address = venue->formattedAddress();
    auto host = platform::ExternalURLOpener::mapsHost();
    if (!hasText(address) || !hasText(host)) return std::nullopt;
    // From parts, so the address is encoded as a query value whatever it holds ("&", "#", lines).
    platform::URLComponents components;
    components.setScheme("http");
    components.setHost(*host);
    components.setQueryItems(std::vector<platform::URLQueryItem>{{"address", *address}});
    auto url = components.url();
    if (!url) return std::nullopt;
    return url->absoluteString();
}

void NUVEventVenueVC::openMaps() {
    if (auto url = mapsURL()) (void)platform::ExternalURLOpener::open(*url);
}

void NUVEventVenueVC::open() { openMaps(); }

void NUVEventVenueVC::copyURL() {
    const std::string text = addressText();
    // An empty address leaves the pasteboard's present contents alone instead of overwriting them
    // with nothing.
    if (!text.empty()) platform::Pasteboard::general().setString(text);
}

void NUVEventVenueVC::didLongPressAddressLabel(platform::GestureRecognizer& gesture) { (void)showVenueLinkMenu(gesture); }

void NUVEventVenueVC::viewDidLoad() {
    platform::ListViewController::viewDidLoad();
    // registerLayouts adds both row layouts, so the address layout being present is taken to stand
    // for the pair. This has to come before the table is told to use them.
    if (!platform::LayoutResource::exists(NUVEventAddressCell::LayoutName)) registerLayouts();
    // Cleared first so that a second run does not double the rows. An event with a venue and notes
    // gives Address, Notes; one with notes alone gives a single Notes row at index 0.
    rowDatasource.clear();
    if (event) {
        if (event->venue()) rowDatasource.push_back(VenueRowType::Address);
        if (hasText(event->venueNotes())) rowDatasource.push_back(VenueRowType::Notes);
    }
    auto list = listView();
    venuecells::configureVenueTable(*list);
    list->registerCellResource(NUVEventAddressCell::ReuseIdentifier, NUVEventAddressCell::LayoutName);
    list->registerCellResource(NUVEventAddressNotesCell::ReuseIdentifier, NUVEventAddressNotesCell::LayoutName);
    // A phone's opener gives the screen its title.
    if (NUVDeviceAdditions::isTavix())
        navigationItem()->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    // Comes last, once the rows and both cell resources are in place, because reloading asks this
    // class for counts and cells.
    list->reloadData();
}

std::size_t NUVEventVenueVC::numberOfRows(platform::ListView&, std::size_t) { return rowDatasource.size(); }

std::shared_ptr<platform::ListCell> NUVEventVenueVC::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    // Guards the indexing below: a path past the end gets a plain cell, as does a dequeued cell of
    // an unexpected class.
    if (path.row >= rowDatasource.size()) return venuecells::plainCell();
    auto& localizer = NUVLocalization::sharedLocalizer();
    // The row's type is looked up instead of being inferred from its index, since Notes moves to
    // index 0 when there is no venue.
    if (rowDatasource[path.row] == VenueRowType::Address) {
        auto cell = std::dynamic_pointer_cast<NUVEventAddressCell>(list.dequeueReusableCell(NUVEventAddressCell::ReuseIdentifier, path));
        if (!cell) return venuecells::plainCell();
        cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
        if (auto label = cell->addressTitleLabel()) label->setText(localizer.localizedValueForKey(AddressTitleKey));
        if (auto label = cell->addressLabel()) label->setText(addressText());
        // The screen holds the table and its cells, so a strong capture would form a cycle and
        // keep the screen alive. With the weak one, a press after the screen is gone does nothing.
        std::weak_ptr<platform::Object> weak = shared_from_this();
        cell->longPressHandler = [weak](platform::GestureRecognizer& gesture) {
            if (auto self = std::dynamic_pointer_cast<NUVEventVenueVC>(weak.lock())) self->didLongPressAddressLabel(gesture);
        };
        return cell;
    }
    // VenueRowType has two values, so anything that is not Address is Notes here. A new value
    // needs its own branch before this point and in describeLine.
    auto cell = std::dynamic_pointer_cast<NUVEventAddressNotesCell>(list.dequeueReusableCell(NUVEventAddressNotesCell::ReuseIdentifier, path));
    if (!cell) return venuecells::plainCell();
    cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    if (auto label = cell->venueNotesTitleLabel()) label->setText(localizer.localizedValueForKey(NotesTitleKey));
    // Text is assigned even when there are no notes, so a reused cell does not keep the notes of
    // an earlier use.
    if (auto text = cell->venueNotesTextView()) text->setText(event ? event->venueNotes().value_or("") : std::string());
    return cell;
}

std::string NUVEventVenueVC::describeLine() const {
    std::string line = platform::ListViewController::describeLine() + " rows=";
    // The comma goes before each entry but the first: two rows read "rows=address,notes", and no
    // rows leave "rows=" with nothing after it.
    for (std::size_t i = 0; i < rowDatasource.size(); ++i)
        line += std::string(i ? "," : "") + (rowDatasource[i] == VenueRowType::Address ? "address" : "notes");
    if (auto url = mapsURL()) line += " maps=" + *url;
    return line;
}

}  // namespace zova
