/*
 * Lists a virtual event's notes and its conferencing link. viewDidLoad decides once which rows
 * exist, and the table callbacks then follow that list, while the text of each row is read from
 * the event when its cell is configured. Replacing the event later therefore changes the texts but
 * not the set of rows until the list is rebuilt. A long press on the link leads to a menu whose
 * actions come back to open and copyURL.
 */
#include "Zova/events/ui/venues/NUVEventVirtualVenueDetailVC.hpp"

#include "Platform/foundation/URL.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/presentations/Pasteboard.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/ui/venues/NUVVirtualNotesCell.hpp"
#include "Zova/events/ui/venues/NUVVirtualVenueCell.hpp"
#include "Zova/events/ui/venues/VenueCellParts.hpp"
#include "Zova/events/ui/venues/VenueMenuLabel.hpp"
#include "Zova/foundation/NUVExternalURL.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Folds an empty string into nullopt, so callers can test for usable text with a plain if. Text of
// spaces alone still counts as present.
std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}

}  // namespace

NUVEventVirtualVenueDetailVC::NUVEventVirtualVenueDetailVC() : platform::ListViewController(platform::ListView::Style::Plain) {
    // The edit menu's items reach the screen up the responder chain from the link label.
    declareAction("copyURL", [this](platform::Object*, const platform::Event*) { copyURL(); });
    // The name must match the action the menu sends, so renaming the method alone does not affect
    // it but changing this string does.
    declareAction("open", [this](platform::Object*, const platform::Event*) { open(); });
}

bool NUVEventVirtualVenueDetailVC::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::EventStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<NUVEventVirtualVenueDetailVC>(); });
}

void NUVEventVirtualVenueDetailVC::registerLayouts() {
    NUVVirtualVenueCell::registerLayout();
    NUVVirtualNotesCell::registerLayout();
}

// An empty joining note falls through to the venue notes: a note of "" with venue notes "Ring the
// bell" gives "Ring the bell". If both are empty the answer is nullopt, and viewDidLoad adds no
// notes row.
std::optional<std::string> NUVEventVirtualVenueDetailVC::notesText() const {
    if (!event) return std::nullopt;
    if (auto note = nonEmpty(event->webExNote())) return note;
    return nonEmpty(event->venueNotes());
}

void NUVEventVirtualVenueDetailVC::open() {
    auto link = event ? nonEmpty(event->webExURL()) : std::nullopt;
    // Text that does not parse as a URL is dropped silently. The row still shows it and copyURL
    // still copies it, since neither parses the link.
    if (!link || !platform::URL::parse(*link)) return;
    openExternalURL(*link);
}

void NUVEventVirtualVenueDetailVC::copyURL() {
    // Without a link the pasteboard keeps what it had.
    if (auto link = event ? nonEmpty(event->webExURL()) : std::nullopt) platform::Pasteboard::general().setString(*link);
}

void NUVEventVirtualVenueDetailVC::didLongPressVirtualVenueURLLabel(platform::GestureRecognizer& gesture) {
    (void)showVenueLinkMenu(gesture);
}

void NUVEventVirtualVenueDetailVC::viewDidLoad() {
    platform::ListViewController::viewDidLoad();
    // One layout stands for both here, because registerLayouts adds the two together; it runs
    // before the table registers its cells by layout name.
    if (!platform::LayoutResource::exists(NUVVirtualVenueCell::LayoutName)) registerLayouts();
    auto list = listView();
    venuecells::configureVenueTable(*list);
    list->registerCellResource(NUVVirtualVenueCell::ReuseIdentifier, NUVVirtualVenueCell::LayoutName);
    list->registerCellResource(NUVVirtualNotesCell::ReuseIdentifier, NUVVirtualNotesCell::LayoutName);
    navigationItem()->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    rowDatasource.clear();
    if (event) {
        // The order of these two checks is the order on screen, notes above link. An event with a
        // link but no notes has one row, URL at index 0.
        if (notesText()) rowDatasource.push_back(VirtualVenueRowType::Notes);
        if (nonEmpty(event->webExURL())) rowDatasource.push_back(VirtualVenueRowType::URL);
    }
    list->reloadData();
}

std::size_t NUVEventVirtualVenueDetailVC::numberOfRows(platform::ListView&, std::size_t) { return rowDatasource.size(); }

std::shared_ptr<platform::ListCell> NUVEventVirtualVenueDetailVC::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    // Keeps the lookup below in range. The plain cell is also the answer when dequeuing gives
    // another class, so the table gets a cell on these paths too.
    if (path.row >= rowDatasource.size()) return venuecells::plainCell();
    auto& localizer = NUVLocalization::sharedLocalizer();
    if (rowDatasource[path.row] == VirtualVenueRowType::URL) {
        auto cell = std::dynamic_pointer_cast<NUVVirtualVenueCell>(list.dequeueReusableCell(NUVVirtualVenueCell::ReuseIdentifier, path));
        if (!cell) return venuecells::plainCell();
        cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
        if (auto label = cell->virtualDeliveryTitleLabel()) label->setText(localizer.localizedValueForKey(DeliveryMethodKey));
        if (auto label = cell->virtualDeliveryOptionLabel()) label->setText(localizer.localizedValueForKey(LocationKey));
        if (auto label = cell->virtualDeliveryURLLabel()) label->setText(event ? std::optional<std::string>(event->webExURL()) : std::nullopt);
        // Held weakly because the cell lives inside the screen's own table; a strong reference in
        // the handler would keep both alive. The handler is assigned at each configuration, so a
        // reused cell reports to the present screen.
        std::weak_ptr<platform::Object> weak = shared_from_this();
        cell->longPressHandler = [weak](platform::GestureRecognizer& gesture) {
            if (auto self = std::dynamic_pointer_cast<NUVEventVirtualVenueDetailVC>(weak.lock()))
                self->didLongPressVirtualVenueURLLabel(gesture);
        };
        return cell;
    }
    // Reached for Notes, the one other row type. A third type would be drawn as notes unless it
    // gets its own branch above.
    auto cell = std::dynamic_pointer_cast<NUVVirtualNotesCell>(list.dequeueReusableCell(NUVVirtualNotesCell::ReuseIdentifier, path));
    if (!cell) return venuecells::plainCell();
    cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    // Uses the same fallback as the check that added the row, so the row and its text agree; the
    // empty string covers an event cleared since then.
    if (auto text = cell->virtualNotesTextView()) text->setText(notesText().value_or(""));
    return cell;
}

// Adds the rows in order to the base description, such as "rows=notes,link". The link itself is
// not written out, only the fact that its row exists.
std::string NUVEventVirtualVenueDetailVC::describeLine() const {
    std::string line = platform::ListViewController::describeLine() + " rows=";
    for (std::size_t i = 0; i < rowDatasource.size(); ++i)
        line += std::string(i ? "," : "") + (rowDatasource[i] == VirtualVenueRowType::Notes ? "notes" : "link");
    return line;
}

}  // namespace zova
