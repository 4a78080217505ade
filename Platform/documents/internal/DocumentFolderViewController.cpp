/*
 * Shows one folder as a list and turns taps into navigation or a pick. The folder is read once, in
 * viewDidLoad, and the rows, footer and taps all index that same listing_, so row numbers stay
 * matched to entries while the screen lives. The picker is held weakly: it owns the navigation
 * stack that holds these screens. Tapping a folder pushes another screen of this class, and
 * tapping a file hands its URL to the picker.
 */
#include "Platform/documents/internal/DocumentFolderViewController.hpp"

#include "Platform/documents/DocumentKind.hpp"
#include "Platform/documents/DocumentPickerViewController.hpp"
#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform::documents_detail {

namespace {

constexpr const char* EntryCellIdentifier = "documents.entry";

const char* symbolFor(const DocumentFolderEntry& entry) {
    // Folders must be handled first: their type is unset, and the lines below dereference it
    // unchecked. Files do have one, because the listing drops those of unknown type.
    if (entry.isFolder) return "folder";
    if (entry.type->conforms(ContentType::image())) return "photo";
    if (entry.type->conforms(ContentType::movie())) return "film";
    if (entry.type->conforms(ContentType::audio())) return "waveform";
    if (entry.type->conforms(ContentType::pdf())) return "doc.richtext";
    return "doc";
}

// Folders show no size, as the listing sets theirs to 0. A file of 1234 bytes shows "1.2 KB"
// between its type and its date.
std::string detailFor(const DocumentFolderEntry& entry) {
    DateFormatter formatter;
    formatter.setLocalizedDateFormatFromTemplate("yMMMd");
    const std::string date = formatter.string(entry.modificationDate);
    if (entry.isFolder) return "Folder · " + date;
    return entry.type->localizedDescription() + " · " + documentSizeText(entry.size) + " · " + date;
}

}  // namespace

DocumentFolderViewController::DocumentFolderViewController(const std::shared_ptr<DocumentPickerViewController>& picker,
                                                           std::string folder)
    : picker_(picker), folder_(std::move(folder)) {
    auto& registry = ClassRegistry::shared();
    if (!registry.contains("DocumentFolder")) registry.registerClass("DocumentFolder", "Screen");
}

void DocumentFolderViewController::loadView() {
    list_ = std::make_shared<ListView>(Rect{}, ListView::Style::Plain);
    // Registered under the same identifier that cellForRow dequeues with; the two must stay equal.
    list_->registerCell(EntryCellIdentifier,
                        [] { return std::make_shared<ListCell>(ListCell::Style::Subtitle, EntryCellIdentifier); });
    list_->setBackgroundColor(SystemColor::systemBackground());
    setView(list_);
}

void DocumentFolderViewController::viewDidLoad() {
    auto picker = picker_.lock();
    // Without a picker there are no wanted types, so only subfolders would be listed.
    listing_ = DocumentFolderListing::read(folder_, picker ? picker->contentTypes() : std::vector<ContentType>{});
    const std::size_t slash = folder_.find_last_of('/');
    // The title is the last path component: "/home/docs" gives "docs". For "/" nothing follows the
    // slash, so the whole path is used.
    setTitle(slash == std::string::npos || slash + 1 == folder_.size() ? folder_ : folder_.substr(slash + 1));
    std::weak_ptr<DocumentPickerViewController> weak = picker_;
    navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        "Cancel", BarButtonItem::Style::Plain, nullptr, Action("cancel", [weak](Object*, const Event*) {
            if (auto owner = weak.lock()) owner->cancel();
        })));
    // An unreadable folder also has no entries, so both cases arrive here and the flag picks the
    // message.
    if (listing_.entries.empty()) {
        auto empty = std::make_shared<Label>();
        empty->setText(listing_.unreadable ? std::string("This folder cannot be read.") : std::string(EmptyTitle));
        empty->setFont(Font::preferredFont(TextStyle::Title3));
        empty->setAdjustsFontForContentSizeCategory(true);
        empty->setTextColor(SystemColor::secondaryLabel());
        empty->setTextAlignment(TextAlignment::Center);
        // Zero means no line limit, so the message can wrap at large text sizes.
        empty->setNumberOfLines(0);
        list_->setBackgroundView(empty);
    }
    auto self = std::static_pointer_cast<DocumentFolderViewController>(shared_from_this());
    // Connected after the listing is filled, so the list's first questions about rows get the
    // final counts.
    list_->setDataSource(self);
    list_->setDelegate(self);
}

// Cells are reused, so each property that varies by entry is set every time, including the None
// accessory. Otherwise a file's row could keep a folder's disclosure arrow or tint.
std::shared_ptr<ListCell> DocumentFolderViewController::cellForRow(ListView& list, const IndexPath& path) {
    auto cell = list.dequeueReusableCell(EntryCellIdentifier, path);
    const DocumentFolderEntry& entry = listing_.entries[path.row];
    cell->textLabel()->setText(entry.name);
    cell->detailTextLabel()->setText(detailFor(entry));
    cell->detailTextLabel()->setTextColor(SystemColor::secondaryLabel());
    cell->imageView()->setImage(systemImageNamed(symbolFor(entry), SymbolConfiguration::withPointSize(22)));
    cell->imageView()->setTintColor(entry.isFolder ? SystemColor::systemBlue() : SystemColor::secondaryLabel());
    cell->setAccessoryType(entry.isFolder ? ListCell::AccessoryType::DisclosureIndicator : ListCell::AccessoryType::None);
    cell->setAccessibilityLabel(entry.name);
    return cell;
}

// The number is how many names were read, not how many rows are shown, since hidden or unwanted
// entries may be among them.
std::optional<std::string> DocumentFolderViewController::titleForFooter(ListView&, std::size_t) {
    if (!listing_.truncated) return std::nullopt;
    return "Showing the first " + std::to_string(DocumentFolderListing::Limit) + " items of this folder.";
}

void DocumentFolderViewController::didSelectRow(ListView& list, const IndexPath& path) {
    // Done before any check, so the row does not stay highlighted whatever the tap leads to.
    list.deselectRow(path, true);
    auto picker = picker_.lock();
    // The picker may be gone by the time of the tap, and the row is checked before it indexes the
    // entries.
    if (!picker || path.row >= listing_.entries.size()) return;
    const DocumentFolderEntry& entry = listing_.entries[path.row];
    const std::string location = folder_ + "/" + entry.name;
    if (entry.isFolder) {
        // The new screen gets the same picker, so a pick or cancel at any depth ends the one
        // session.
        picker->pushViewController(std::make_shared<DocumentFolderViewController>(picker, location), true);
    } else {
        // The result can be ignored: false only means the picker had already finished, as after a
        // quick second tap.
        picker->pickDocument(URL::fileURL(location));
    }
}

}  // namespace platform::documents_detail
