// The lists' gallery: tables plain, grouped and inset grouped, a row with its swipe actions open,
// editing with several rows selected, a refresh under way, a flow grid with section backgrounds,
// a compositional page (a shelf, a header, a bottom-trailing footer, a gradient behind a grid),
// an outline expanded and collapsed, an active search and an empty list with its background view.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/diffable/SectionSnapshot.hpp"
#include "Platform/ui/lists/grid/GridListCell.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/lists/search/SearchResultsUpdating.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace platform {

namespace {

using Accessory = ListCell::AccessoryType;

// Built by position in the tables below: text, detail, accessory, symbol. Keep that order when
// adding a field. An empty symbol means cellForRow sets no image.
struct GalleryRow {
    std::string text;
    std::string detail;
    Accessory accessory = Accessory::None;
    std::string symbol;
};

// An empty header or footer is the way to say there is none: the title methods turn it into
// nullopt rather than hand the list an empty string.
struct GallerySection {
    std::string header;
    std::string footer;
    std::vector<GalleryRow> rows;
};

// A list screen over fixed sections of rows, in one cell style.
class GalleryListScreen : public ListViewController {
public:
    // The cell style is used twice later: to make the cells when the view loads, and to decide in
    // cellForRow whether there is a detail label to fill.
    GalleryListScreen(ListView::Style style, ListCell::Style cellStyle, std::vector<GallerySection> sections)
        : ListViewController(style), cellStyle_(cellStyle), sections_(std::move(sections)) {}

    // Handed to the list as they stand. Nothing ties them to the section headers, so whoever fills
    // them must keep the two in step.
    std::vector<std::string> indexTitles;
    // The same action objects serve every row, as the index path is not looked at. While this is
    // empty the list is told there is no configuration.
    std::vector<std::shared_ptr<SwipeAction>> trailingActions;
    // Holds an object alive for as long as the screen, whatever its type: a shared_ptr to void
    // still destroys it through its real type. searchScreen puts its filter here.
    std::shared_ptr<void> kept;

    // The first section's rows replaced.
    void setRows(std::vector<GalleryRow> rows) {
        // Throws std::out_of_range when the screen was built without sections, so a screen whose
        // rows are to change needs at least one, even an empty one.
        sections_.at(0).rows = std::move(rows);
        // Before the view loads, storing the rows is enough, since the list has asked for nothing
        // yet. Afterwards it has to be told to ask again.
        if (isViewLoaded()) listView()->reloadData();
    }

    void viewDidLoad() override {
        ListViewController::viewDidLoad();
        // Copied to a local so that the lambda captures the style alone and not the screen: the
        // list can then hold the cell maker without pointing back at its controller.
        auto style = cellStyle_;
        listView()->registerCell("row", [style] { return std::make_shared<ListCell>(style); });
    }
    std::size_t numberOfSections(ListView&) override { return sections_.size(); }
    // The section is not checked against the range: the count given by numberOfSections is what
    // keeps this index, and those in cellForRow, valid.
    std::size_t numberOfRows(ListView&, std::size_t section) override { return sections_[section].rows.size(); }
    std::shared_ptr<ListCell> cellForRow(ListView& list, const IndexPath& path) override {
        auto cell = list.dequeueReusableCell("row", path);
        auto& row = sections_[path.section].rows[path.row];
        // Cells come back from the reuse queue with an earlier row's content, so text and
        // accessory are written for each row, even when they are empty or None.
        cell->textLabel()->setText(row.text);
        if (cellStyle_ != ListCell::Style::Default) cell->detailTextLabel()->setText(row.detail);
        cell->setAccessoryType(row.accessory);
        if (!row.symbol.empty()) {
            cell->imageView()->setImage(systemImageNamed(row.symbol, SymbolConfiguration::withPointSize(20)));
            cell->imageView()->setTintColor(SystemColor::systemBlue());
        }
        return cell;
    }
    std::optional<std::string> titleForHeader(ListView&, std::size_t section) override {
        // The last settings section, for example, has neither header nor footer, so both title
        // methods answer nullopt for it.
        if (sections_[section].header.empty()) return std::nullopt;
        return sections_[section].header;
    }
    std::optional<std::string> titleForFooter(ListView&, std::size_t section) override {
        if (sections_[section].footer.empty()) return std::nullopt;
        return sections_[section].footer;
    }
    std::vector<std::string> sectionIndexTitles(ListView&) override { return indexTitles; }
    std::shared_ptr<SwipeActionsConfiguration> trailingSwipeActions(ListView&, const IndexPath&) override {
        if (trailingActions.empty()) return nullptr;
        return SwipeActionsConfiguration::with(trailingActions);
    }

private:
    ListCell::Style cellStyle_;
    std::vector<GallerySection> sections_;
};

// Screens are locals of the functions that build them, so once those return it is the window's
// root that carries them. The functions go on setting up the screen through their own pointer
// after this call.
void showInNavigation(Window& window, const std::shared_ptr<ViewController>& screen, const std::string& title) {
    screen->navigationItem()->setTitle(title);
    auto navigation = NavigationController::withRoot(screen);
    window.setRootViewController(navigation);
}

// The headers double as index letters in plainScreen. A section added here needs its letter added
// there, at the same position.
std::vector<GallerySection> courseSections() {
    return {
        {"A", "", {{"Aisle displays", "6 lessons", Accessory::DisclosureIndicator, "compass"},
                   {"Allergen basics", "4 lessons", Accessory::DisclosureIndicator, "heart.text.square"}}},
        {"C", "", {{"Card payments", "5 lessons", Accessory::DisclosureIndicator, "star.circle"},
                   {"Cash handling", "8 lessons", Accessory::DisclosureIndicator, "bookmark.fill"},
                   {"Customer greetings", "3 lessons", Accessory::DisclosureIndicator, "hand.thumbsup.fill"}}},
        {"F", "", {{"Fresh produce", "7 lessons", Accessory::DisclosureIndicator, "compass"},
                   {"Fire safety", "2 lessons", Accessory::DisclosureIndicator, "star.circle"}}},
        {"R", "", {{"Returns and refunds", "5 lessons", Accessory::DisclosureIndicator, "bookmark.fill"},
                   {"Rota swaps", "2 lessons", Accessory::DisclosureIndicator, "heart.text.square"}}},
        {"S", "", {{"Stock rotation", "6 lessons", Accessory::DisclosureIndicator, "compass"},
                   {"Store opening", "4 lessons", Accessory::DisclosureIndicator, "star.circle"},
                   {"Store closing", "4 lessons", Accessory::DisclosureIndicator, "hand.thumbsup.fill"}}},
    };
}

void plainScreen(Window& window) {
    auto screen = std::make_shared<GalleryListScreen>(ListView::Style::Plain, ListCell::Style::Subtitle, courseSections());
    // One letter for each header of courseSections, in the same order, so that the position of a
    // letter is also the number of its section.
    screen->indexTitles = {"A", "C", "F", "R", "S"};
    showInNavigation(window, screen, "Courses");
}

// The three sections cover the cases a grouped table has to draw: a header alone, a header with a
// footer, and neither. Rows with and without a detail text are mixed in as well.
std::vector<GallerySection> settingsSections() {
    return {
        {"Account", "", {{"Name", "Robin Lee", Accessory::None, ""}, {"Store", "North Street", Accessory::DisclosureIndicator, ""},
                         {"Role", "Team leader", Accessory::DisclosureIndicator, ""}}},
        {"Reminders", "A reminder comes once a day at the time you choose.",
         {{"Morning", "", Accessory::Checkmark, ""}, {"Afternoon", "", Accessory::None, ""}, {"Evening", "", Accessory::None, ""}}},
        {"", "", {{"Downloads", "212 MB", Accessory::DisclosureIndicator, ""}, {"About", "", Accessory::DisclosureIndicator, ""}}},
    };
}

// Only the table style differs between the two entries registered with this. Value1 is a style
// with a detail label, so the values in settingsSections are written.
void groupedScreen(Window& window, ListView::Style style) {
    auto screen = std::make_shared<GalleryListScreen>(style, ListCell::Style::Value1, settingsSections());
    showInNavigation(window, screen, "Settings");
}

// One section without a title and with five rows. swipeScreen and editingScreen address rows 0, 1
// and 2 of it by number, so it must keep at least three.
std::vector<GallerySection> savedSections() {
    return {{"", "",
             {{"Cash handling", "Saved on Monday", Accessory::None, "bookmark.fill"},
              {"Fresh produce", "Saved on Tuesday", Accessory::None, "bookmark.fill"},
              {"Fire safety", "Saved last week", Accessory::None, "bookmark.fill"},
              {"Store opening", "Saved last week", Accessory::None, "bookmark.fill"},
              {"Returns and refunds", "Saved in May", Accessory::None, "bookmark.fill"}}}};
}

void swipeScreen(Window& window) {
    auto screen = std::make_shared<GalleryListScreen>(ListView::Style::Plain, ListCell::Style::Subtitle, savedSections());
    // Reports success at once and changes no data. The completion still has to be called, as that
    // is how an action says it has finished.
    auto noop = [](SwipeAction&, View&, SwipeAction::Completion done) { done(true); };
    auto share = std::make_shared<SwipeAction>(SwipeAction::Style::Normal, "Share", noop);
    share->setBackgroundColor(SystemColor::systemBlue());
    // Set before the screen is shown, so the actions are there whenever the list first asks for
    // them.
    screen->trailingActions = {std::make_shared<SwipeAction>(SwipeAction::Style::Destructive, "Unsave", noop), share};
    showInNavigation(window, screen, "Saved");
    // Gives the rows their places first: the next call opens the actions of one particular row,
    // {0, 1}, which is "Fresh produce".
    window.layoutIfNeeded();
    screen->listView()->revealSwipeActions({0, 1}, SwipeEdge::Trailing, false);
}

void editingScreen(Window& window) {
    auto screen = std::make_shared<GalleryListScreen>(ListView::Style::Plain, ListCell::Style::Subtitle, savedSections());
    showInNavigation(window, screen, "Saved");
    screen->navigationItem()->setRightBarButtonItem(screen->editButtonItem());
    // Comes before editing begins and before the two selections below, which need more than one
    // row to be selectable at a time.
    screen->listView()->setAllowsMultipleSelectionDuringEditing(true);
    screen->setEditing(true, false);
    window.layoutIfNeeded();
    // Rows 0 and 2 are selected and row 1 is left out, so the picture shows an unselected row
    // between two selected ones.
    screen->listView()->selectRow(IndexPath{0, 0}, false, 0);
    screen->listView()->selectRow(IndexPath{0, 2}, false, 0);
}

void refreshingScreen(Window& window) {
    auto screen = std::make_shared<GalleryListScreen>(ListView::Style::Plain, ListCell::Style::Subtitle, courseSections());
    showInNavigation(window, screen, "Courses");
    auto refresh = std::make_shared<RefreshControl>();
    refresh->setAttributedTitle(AttributedString("Checking for new courses"));
    screen->setRefreshControl(refresh);
    // The bars and the list get their sizes here, before the inset that depends on them is read
    // below.
    window.layoutIfNeeded();
    // Beginning in code holds the room open; the list scrolls to show it.
    refresh->beginRefreshing();
    auto list = screen->listView();
    // An offset of minus the top inset is the very top of the content. With an inset of 150 the
    // offset is -150, and the first row starts 150 below the list's upper edge. The inset is read
    // after beginRefreshing so that it counts the room held open.
    list->setContentOffset({0, -list->adjustedContentInset().top}, false);
}

void emptyScreen(Window& window) {
    // No sections at all, so the list is told zero and never gets as far as asking for a row or a
    // title. setRows must not be called on this screen, as it needs a first section.
    auto screen = std::make_shared<GalleryListScreen>(ListView::Style::Plain, ListCell::Style::Subtitle, std::vector<GallerySection>{});
    showInNavigation(window, screen, "Saved");
    // Shown behind the rows while there are none.
    class EmptyState : public View {
    public:
        EmptyState() {
            icon_->setImage(systemImageNamed("bookmark.fill", SymbolConfiguration::withPointSize(44)));
            icon_->setTintColor(SystemColor::secondaryLabel());
            icon_->setContentMode(ContentMode::Center);
            title_->setText("No saved courses");
            title_->setFont(Font::preferredFont(TextStyle::Title2).withSymbolicTraits(FontTrait::Bold));
            message_->setText("Save a course from its page to find it here, even without a connection.");
            message_->setFont(Font::preferredFont(TextStyle::Body));
            message_->setTextColor(SystemColor::secondaryLabel());
            // Zero lines means no limit. Both texts may wrap as the text size grows, and
            // layoutSubviews measures whatever height results.
            message_->setNumberOfLines(0);
            title_->setNumberOfLines(0);
            for (auto& label : {title_, message_}) {
                label->setTextAlignment(TextAlignment::Center);
                label->setAdjustsFontForContentSizeCategory(true);
            }
            addSubview(icon_);
            addSubview(title_);
            addSubview(message_);
        }
        // Centred in what the bars leave of the list.
        void layoutSubviews() override {
            auto insets = safeAreaInsets();
            // The 64 is the margin of 32 on both sides, the same 32 used as x in the frames below.
            // A view narrower than that gets a width of zero rather than a negative one.
            double width = std::max(0.0, bounds().width() - 64);
            double titleHeight = title_->sizeThatFits({width, 0}).height;
            double messageHeight = message_->sizeThatFits({width, 0}).height;
            // Icon 56, gap 12, title, gap 8, message. These numbers return in the frames below,
            // where 68 is 56 + 12 and 76 is 68 + 8, so a change to one has to be made in both
            // places.
            double total = 56 + 12 + titleHeight + 8 + messageHeight;
            double room = bounds().height() - insets.top - insets.bottom;
            // With a room of 600, a title of 28 and a message of 44, the total is 148 and the
            // block starts 226 below the top inset. When the text is taller than the room the
            // start stays at the inset, so the overflow is at the bottom and the icon is not
            // pushed under the bar.
            double y = insets.top + std::max(0.0, (room - total) / 2);
            icon_->setFrame({32, y, width, 56});
            title_->setFrame({32, y + 68, width, titleHeight});
            message_->setFrame({32, y + 76 + titleHeight, width, messageHeight});
        }

    private:
        std::shared_ptr<ImageView> icon_ = std::make_shared<ImageView>();
        std::shared_ptr<Label> title_ = std::make_shared<Label>();
        std::shared_ptr<Label> message_ = std::make_shared<Label>();
    };
    screen->listView()->setBackgroundView(std::make_shared<EmptyState>());
    screen->listView()->setSeparatorStyle(ListView::SeparatorStyle::None);
}

// Filters the names it was given by the search text.
class GalleryNameFilter : public SearchResultsUpdating {
public:
    // Only a weak pointer to the results screen is kept, so the filter does not prolong that
    // screen's life. The names are its own copy.
    GalleryNameFilter(std::vector<std::string> names, std::weak_ptr<GalleryListScreen> results)
        : names_(std::move(names)), results_(std::move(results)) {}
    void updateSearchResults(SearchController& controller) override {
        // Locked for the length of the call, so the screen cannot go away between the filtering
        // and setRows. Once it is gone an update does nothing.
        auto results = results_.lock();
        if (!results) return;
        std::string query = controller.searchBar()->text();
        // Works on a copy, so the text in the search bar keeps its case. The parameter is unsigned
        // char because std::tolower is undefined for a negative char. Letters are lowered byte by
        // byte, which does for the plain Latin names used here.
        std::transform(query.begin(), query.end(), query.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        std::vector<GalleryRow> rows;
        for (auto& name : names_) {
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            // An empty query has to be ruled out by hand, since find would report it at position 0
            // of every name and list them all. A match may lie anywhere in the name: "rob" keeps
            // three of the six names, one of them for its surname only. The order of the names is
            // kept.
            if (!query.empty() && lower.find(query) != std::string::npos) rows.push_back({name, "Team member", Accessory::None, ""});
        }
        // Replaces the rows as a whole, also with none when nothing matched, so no result of an
        // earlier query stays behind.
        results->setRows(std::move(rows));
    }

private:
    std::vector<std::string> names_;
    std::weak_ptr<GalleryListScreen> results_;
};

void searchScreen(Window& window) {
    std::vector<std::string> names{"Alex Moreno", "Robin Lee", "Roberta Diaz", "Sam Okafor", "Bobby Roberts", "Priya Shah"};
    std::vector<GalleryRow> everyone;
    // Built from the same names the filter gets, so a name found by the search is also one in the
    // full list.
    for (auto& name : names) everyone.push_back({name, "Team member", Accessory::DisclosureIndicator, ""});
    auto screen = std::make_shared<GalleryListScreen>(ListView::Style::Plain, ListCell::Style::Subtitle,
                                                      std::vector<GallerySection>{{"", "", everyone}});
    // One section without rows rather than no sections: the filter fills it through setRows, which
    // writes to the first section and throws if there is none.
    auto results = std::make_shared<GalleryListScreen>(ListView::Style::Plain, ListCell::Style::Subtitle,
                                                       std::vector<GallerySection>{{"", "", {}}});
    auto filter = std::make_shared<GalleryNameFilter>(names, results);
    // The controller holds its updater weakly: the screen keeps it.
    screen->kept = filter;
    auto search = std::make_shared<SearchController>(results);
    search->setSearchResultsUpdater(filter);
    screen->navigationItem()->setSearchController(search);
    showInNavigation(window, screen, "Team");
    // The search is opened on a screen that already has its size and its bar in place.
    window.layoutIfNeeded();
    // The picture is taken at once: no cross-dissolve.
    View::performWithoutAnimation([&] {
        // The search is made active before the text goes in. The range {0, 0} inserts at the start
        // of the field and replaces nothing.
        search->setActive(true);
        (void)search->searchBar()->searchTextField()->replace({0, 0}, "rob");
    });
}

// A label in the preferred font of a style, following the text size.
std::shared_ptr<Label> styledLabel(TextStyle style, bool bold = false, int lines = 0) {
    auto label = std::make_shared<Label>();
    auto font = Font::preferredFont(style);
    // The bold trait is added to the preferred font, so the label keeps the size that belongs to
    // its text style.
    label->setFont(bold ? font.withSymbolicTraits(FontTrait::Bold) : font);
    label->setAdjustsFontForContentSizeCategory(true);
    // Zero, the default, leaves the number of lines open. The owners of these labels therefore
    // measure them at their final width before placing anything under them.
    label->setNumberOfLines(lines);
    return label;
}

// A tile of a grid: a symbol, a title and a caption on a rounded card; as tall as its text.
class GalleryTile : public GridCell {
public:
    // Shared by layoutSubviews and heightFor, so that the height promised to the layout and the
    // frames really set follow the same margin.
    static constexpr double Padding = 12;
    GalleryTile() {
        contentView()->setBackgroundColor(SystemColor::secondarySystemGroupedBackground());
        contentView()->layer()->setCornerRadius(12);
        // Keeps the content inside the rounded corners set above.
        contentView()->setClipsToBounds(true);
        icon_->setTintColor(SystemColor::systemOrange());
        icon_->setContentMode(ContentMode::Left);
        caption_->setTextColor(SystemColor::secondaryLabel());
        contentView()->addSubview(icon_);
        contentView()->addSubview(title_);
        contentView()->addSubview(caption_);
    }
    // Used for the tiles on screen and for the one sizeForItem measures with. Each call overwrites
    // title, caption and symbol, so a reused tile keeps nothing of the last one.
    void configure(const std::string& title, const std::string& caption, const std::string& symbol) {
        title_->setText(title);
        caption_->setText(caption);
        icon_->setImage(systemImageNamed(symbol, SymbolConfiguration::withPointSize(22)));
        // A new title may take a different number of lines, and the caption's position hangs on
        // the title's height.
        setNeedsLayout();
    }
    // Takes the width as given and answers only for the height, which is what an item with an
    // estimated height needs. The two other arguments play no part.
    Size systemLayoutSizeFitting(Size target, float, float) override { return {target.width, heightFor(target.width)}; }
    void layoutSubviews() override {
        GridCell::layoutSubviews();
        double width = std::max(0.0, bounds().width() - 2 * Padding);
        double titleHeight = title_->sizeThatFits({width, 0}).height;
        icon_->setFrame({Padding, Padding, width, 28});
        // The icon ends at 40, which is 12 + 28, and the title starts 6 below it, at 46. The
        // caption starts 2 below the title. With a title of 22 and a caption of 18 they span 46 to
        // 68 and 70 to 88, and the bottom padding makes 100, the height heightFor gives.
        title_->setFrame({Padding, Padding + 34, width, titleHeight});
        caption_->setFrame({Padding, Padding + 36 + titleHeight, width, caption_->sizeThatFits({width, 0}).height});
    }
    // Needs no frame, only the texts set by configure, so it also works on a tile that is in no
    // grid. The sum must match the frames in layoutSubviews, or the caption is cut off or leaves a
    // gap.
    double heightFor(double width) const {
        double inner = std::max(0.0, width - 2 * Padding);
        return Padding + 36 + title_->sizeThatFits({inner, 0}).height + caption_->sizeThatFits({inner, 0}).height + Padding;
    }

private:
    std::shared_ptr<ImageView> icon_ = std::make_shared<ImageView>();
    std::shared_ptr<Label> title_ = styledLabel(TextStyle::Headline);
    std::shared_ptr<Label> caption_ = styledLabel(TextStyle::Footnote);
};

// A section title over a grid's section, or a trailing link under it.
class GalleryCaption : public ReusableView {
public:
    GalleryCaption() { addSubview(label_); }
    // A link is white: it sits on a picture. `inset`: from the leading edge of the frame the
    // layout gave.
    void configure(const std::string& text, bool link, double inset = 0) {
        inset_ = inset;
        label_->setText(text);
        // Nothing puts the title look back for a view that was once a link. That holds because the
        // grid screen registers each kind under its own reuse identifier, so a link is not handed
        // out again as a header.
        if (link) {
            label_->setFont(Font::preferredFont(TextStyle::Subheadline));
            label_->setTextColor(Color::white());
            label_->setTextAlignment(TextAlignment::Right);
        }
    }
    Size sizeThatFits(Size size) const override {
        // The label is measured at the width layoutSubviews will give it, with the inset taken off
        // both sides. The 12 is the 6 left above and below. At a width of 390 and an inset of 24
        // the text gets 342, and a text 28 tall makes a view 40 tall.
        return {size.width, label_->sizeThatFits({std::max(0.0, size.width - 2 * inset_), 0}).height + 12};
    }
    Size systemLayoutSizeFitting(Size target, float, float) override { return sizeThatFits(target); }
    void layoutSubviews() override {
        // Takes back the same 12 that sizeThatFits added. Any extra height the layout gives goes
        // to the label.
        label_->setFrame({inset_, 6, std::max(0.0, bounds().width() - 2 * inset_), std::max(0.0, bounds().height() - 12)});
    }

private:
    double inset_ = 0;
    std::shared_ptr<Label> label_ = styledLabel(TextStyle::Title3, true);
};

// A rounded card behind a section.
class GallerySectionCard : public ReusableView {
public:
    GallerySectionCard() {
        setBackgroundColor(SystemColor::systemGray5());
        layer()->setCornerRadius(16);
    }
};

// A gradient behind a section.
class GalleryGradientCard : public ReusableView {
public:
    GalleryGradientCard() {
        gradient_->colors = {Color::fromHex(0xFFB26B), Color::fromHex(0x7B61FF)};
        gradient_->startPoint = {0, 0};
        // Start and end are in unit coordinates, so the colours run corner to corner whatever size
        // the card takes.
        gradient_->endPoint = {1, 1};
        gradient_->setCornerRadius(16);
        layer()->addSublayer(gradient_);
    }
    void layoutSubviews() override {
        // A sublayer does not follow its view's size by itself, so it is fitted at each layout.
        // The position is that of the layer's centre: a card of 300 by 200 puts it at 150, 100.
        gradient_->setBounds({0, 0, bounds().width(), bounds().height()});
        gradient_->setPosition({bounds().width() / 2, bounds().height() / 2});
    }

private:
    std::shared_ptr<GradientLayer> gradient_ = std::make_shared<GradientLayer>();
};

// Filled by position in the tables below, in the same order as the arguments of
// GalleryTile::configure.
struct GalleryTileData {
    std::string title, caption, symbol;
};

struct GalleryTileSection {
    std::string title;
    std::vector<GalleryTileData> tiles;
};

// A flow layout that puts a card behind each section, from its header to its last line.
class CardedFlowLayout : public FlowLayout {
public:
    static constexpr const char* CardKind = "gallery.section-card";
    // How far a card reaches past its tiles. It has to stay below the section inset, or the card
    // would start outside the grid.
    static constexpr double CardOutset = 8;
    // Registered by the layout itself, so a grid needs to know nothing about the cards.
    CardedFlowLayout() { registerDecorationView<GallerySectionCard>(CardKind); }

    std::vector<std::shared_ptr<LayoutAttributes>> layoutAttributesForElementsInRect(const Rect& rect) override {
        auto out = FlowLayout::layoutAttributesForElementsInRect(rect);
        // The flow layout knows nothing of the cards, so each section's card is worked out and
        // tested against the rect here. A card can reach into the rect when none of its tiles do.
        // Sections without items give none.
        for (std::size_t s = 0; s < sectionCount(); ++s)
            if (auto card = cardAttributes(s); card && card->frame().intersects(rect)) out.push_back(card);
        return out;
    }
    std::shared_ptr<LayoutAttributes> layoutAttributesForDecorationView(const std::string& kind, const IndexPath& path) override {
        // Goes through the same function as the query by rect, so both give a card the same frame.
        // Other kinds are left to the flow layout.
        return kind == CardKind ? cardAttributes(path.section) : FlowLayout::layoutAttributesForDecorationView(kind, path);
    }

private:
    std::shared_ptr<LayoutAttributes> cardAttributes(std::size_t section) {
        std::size_t count = itemCount(section);
        // An empty section gets no card. The early return also keeps count - 1 below from wrapping
        // round, as the count is unsigned.
        if (count == 0) return nullptr;
        auto first = layoutAttributesForItem({section, 0});
        auto last = layoutAttributesForItem({section, count - 1});
        auto header = layoutAttributesForSupplementaryView(GridView::ElementKindSectionHeader, {section, 0});
        if (!first || !last) return nullptr;
        // A header is covered from its own top, without the outset. Only when there is no header
        // does the card start 8 above the first tile.
        double top = header ? header->frame().minY() : first->frame().minY() - CardOutset;
        double bottom = 0;
        // Looks at all the tiles and not just the last one, since in a line of unequal tiles an
        // earlier one may reach further down.
        for (std::size_t i = 0; i < count; ++i)
            if (auto item = layoutAttributesForItem({section, i})) bottom = std::max(bottom, item->frame().maxY());
        double left = sectionInset().left - CardOutset;
        auto card = makeAttributes(ElementCategory::DecorationView, CardKind, {section, 0});
        // With a section inset of 24 the left edge is at 16, and a grid 390 wide gets a card of
        // 358. The width takes the same distance off both sides, so it counts on equal left and
        // right insets. The last outset is the strip below the lowest tile.
        card->setFrame({left, top, hostBounds().width() - 2 * left, bottom + CardOutset - top});
        // Puts the card behind the tiles and the header, which it overlaps.
        card->setZIndex(-1);
        return card;
    }
};

// A grid of tiles in sections, placed by the layout it is given.
class GalleryGridScreen : public GridViewController, public FlowLayoutDelegate {
public:
    static constexpr const char* LinkKind = "gallery.link";
    // The column count is read only by the sizes for the flow layout, and must be at least one
    // there, since rows and widths are divided by it.
    GalleryGridScreen(std::shared_ptr<GridLayout> layout, std::vector<GalleryTileSection> sections, std::size_t columns)
        : GridViewController(std::move(layout)), sections_(std::move(sections)), columns_(columns) {}

    void viewDidLoad() override {
        GridViewController::viewDidLoad();
        auto grid = gridView();
        grid->setBackgroundColor(SystemColor::systemBackground());
        grid->registerCell<GalleryTile>("tile");
        // Each kind is its own reuse identifier, and viewForSupplementaryElement asks for them the
        // same way. All three are registered whatever the layout, so the screen serves both the
        // flow and the compositional page.
        for (const char* kind : {GridView::ElementKindSectionHeader, "gallery.header", LinkKind})
            grid->registerSupplementaryView<GalleryCaption>(kind, kind);
    }
    std::size_t numberOfSections(GridView&) override { return sections_.size(); }
    std::size_t numberOfItems(GridView&, std::size_t section) override { return sections_[section].tiles.size(); }
    std::shared_ptr<GridCell> cellForItem(GridView& grid, const IndexPath& path) override {
        // The cast holds because "tile" is registered with GalleryTile and nothing else. A
        // different class under that name would need a change here too.
        auto cell = std::static_pointer_cast<GalleryTile>(grid.dequeueReusableCell("tile", path));
        auto& tile = sections_[path.section].tiles[path.row];
        cell->configure(tile.title, tile.caption, tile.symbol);
        return cell;
    }
    std::shared_ptr<ReusableView> viewForSupplementaryElement(GridView& grid, const std::string& kind, const IndexPath& path) override {
        auto view = std::static_pointer_cast<GalleryCaption>(grid.dequeueReusableSupplementaryView(kind, kind, path));
        // The number is made up from the tiles shown: four tiles give "See all 12". The flow
        // header spans the whole grid, so it gets an inset of 24 to line up with the tiles, while
        // the compositional header takes its frame as it comes.
        if (kind == LinkKind) view->configure("See all " + std::to_string(sections_[path.section].tiles.size() * 3), true);
        else view->configure(sections_[path.section].title, false, kind == GridView::ElementKindSectionHeader ? 24 : 0);
        return view;
    }

    // The flow layout's sizes: columns across the width, each row as tall as its tallest tile.
    std::optional<Size> sizeForItem(GridView& grid, FlowLayout& layout, const IndexPath& path) override {
        double width = columnWidth(grid, layout);
        // A tile that never enters the grid, filled with each text in turn only to measure it.
        GalleryTile probe;
        double height = 0;
        auto& tiles = sections_[path.section].tiles;
        // Integer division finds the first tile of the row: with two columns, tile 5 gives 5 / 2 *
        // 2 = 4, so tiles 4 and 5 are measured. Each tile of a row finds the same start and so
        // returns the same height.
        std::size_t rowStart = path.row / columns_ * columns_;
        // The last row may be short. With three tiles in two columns, tile 2 starts a row in which
        // it is the only one to measure.
        for (std::size_t i = rowStart; i < std::min(tiles.size(), rowStart + columns_); ++i) {
            probe.configure(tiles[i].title, tiles[i].caption, tiles[i].symbol);
            height = std::max(height, probe.heightFor(width));
        }
        return Size{width, height};
    }
    std::optional<Size> referenceSizeForHeader(GridView& grid, FlowLayout&, std::size_t section) override {
        GalleryCaption probe;
        // The text and the inset must be those viewForSupplementaryElement will use, or the title
        // could wrap to more lines than there is room for.
        probe.configure(sections_[section].title, false, 24);
        // 8 more than the caption asks for itself: a label 28 tall gives 40, and the header
        // becomes 48.
        return Size{grid.bounds().width(), probe.sizeThatFits({grid.bounds().width(), 0}).height + 8};
    }

private:
    double columnWidth(GridView& grid, FlowLayout& layout) const {
        double inner = grid.bounds().width() - layout.sectionInset().left - layout.sectionInset().right;
        // Rounded down so that tiles and gaps together never exceed the inner width, which would
        // push the last tile to the next line. A grid 375 wide with insets of 24 and a gap of 12
        // leaves 315 for two tiles: 157 each, not 157.5.
        return std::floor((inner - layout.minimumInteritemSpacing() * double(columns_ - 1)) / double(columns_));
    }
    std::vector<GalleryTileSection> sections_;
    std::size_t columns_;
};

// Three, four and two tiles, so with two columns there is one section that ends in a half-filled
// row and two that end in a full one.
std::vector<GalleryTileSection> badgeSections() {
    return {
        {"This week", {{"Early riser", "Three lessons before nine", "star.circle"},
                       {"On a roll", "Five days in a row", "hand.thumbsup.fill"},
                       {"Quiz ace", "Full marks twice", "star.circle"}}},
        {"Earned", {{"First lesson", "Where it all began", "bookmark.fill"},
                    {"Explorer", "Tried every topic", "compass"},
                    {"Helping hand", "Answered a colleague", "heart.text.square"},
                    {"Safety first", "Fire safety done", "star.circle"}}},
        {"Next up", {{"Night owl", "A lesson after eight", "star.circle"}, {"Marathon", "Thirty days in a row", "compass"}}},
    };
}

// One column at the accessibility text sizes, where two would break the words.
std::size_t columnsFor(double width, const TraitCollection& traits) {
    // Asked before the width, so a wide window at these text sizes also gets a single column.
    if (isAccessibilityCategory(traits.preferredContentSizeCategory)) return 1;
    return width >= 700 ? 4 : 2;
}

void flowGridScreen(Window& window) {
    auto layout = std::make_shared<CardedFlowLayout>();
    // The 24 at the sides matters elsewhere: the card's left edge and width come from it, and the
    // header's inset of 24 matches it. Change them together.
    layout->setSectionInset({4, 24, 24, 24});
    layout->setMinimumInteritemSpacing(12);
    layout->setMinimumLineSpacing(12);
    // The number of columns is settled here from the window as it is now. The screen does not work
    // it out again if the width or the text size changes later.
    auto screen =
        std::make_shared<GalleryGridScreen>(layout, badgeSections(), columnsFor(window.bounds().width(), window.traitCollection()));
    showInNavigation(window, screen, "Badges");
    // The screen is its own delegate: this is how the flow layout comes to ask it for tile and
    // header sizes.
    screen->gridView()->setDelegate(screen);
    // The first card clear of the bar, as the cards are of each other.
    screen->gridView()->setContentInset({16, 0, 0, 0});
}

void compositionalScreen(Window& window) {
    std::vector<GalleryTileSection> sections{
        {"Continue learning", {{"Cash handling", "Lesson 3 of 8", "bookmark.fill"},
                               {"Fresh produce", "Lesson 5 of 7", "compass"},
                               {"Fire safety", "Lesson 1 of 2", "star.circle"},
                               {"Store opening", "Lesson 2 of 4", "hand.thumbsup.fill"}}},
        {"Recommended", {{"Returns and refunds", "5 lessons", "bookmark.fill"},
                         {"Allergen basics", "4 lessons", "heart.text.square"},
                         {"Customer greetings", "3 lessons", "hand.thumbsup.fill"},
                         {"Stock rotation", "6 lessons", "compass"}}},
    };
    // As a constexpr it can be read inside the lambda below without being captured. It must be the
    // same kind that is registered with the layout further down.
    constexpr const char* gradientKind = "gallery.gradient";
    // Full width, with a height that starts from an estimate of 44 and comes from the caption's
    // own measuring.
    auto header = [](const char* kind) {
        return BoundarySupplementaryItem{{LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(44)}, kind,
                                         BoundarySupplementaryItem::Alignment::Top, {}, 1};
    };
    // The layout outlives this function, so the lambda takes the header helper by copy and touches
    // no other local that needs capturing. Width and text size come from the environment passed
    // in, not from the window.
    auto layout = std::make_shared<CompositionalLayout>(
        [header](std::size_t index, const LayoutEnvironment& environment) -> std::optional<LayoutSection> {
            bool wide = environment.containerSize.width >= 700;
            if (index == 0) {
                auto item = LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(120)});
                bool large = isAccessibilityCategory(environment.traits.preferredContentSizeCategory);
                // Less than the full width, so part of the next tile shows at the edge. Of a width
                // of 300 a tile takes 186, or 270 at the accessibility sizes. In a wide container
                // of 1000 it takes 300 or 450.
                auto group = LayoutGroup::horizontal(
                    {LayoutDimension::fractionalWidth(large ? (wide ? 0.45 : 0.9) : (wide ? 0.3 : 0.62)), LayoutDimension::estimated(120)}, {item});
                LayoutSection section(group);
                section.interGroupSpacing = 12;
                section.contentInsets = {0, 20, 8, 20};
                section.orthogonalScrolling = LayoutSection::OrthogonalScrolling::Continuous;
                section.boundarySupplementaryItems = {header("gallery.header")};
                return section;
            }
            auto item = LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(120)});
            // The item is repeated as many times as there are columns, which share the group's
            // width. The rule for the count is the one the flow grid uses.
            auto group = LayoutGroup::horizontal({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(120)}, item,
                                                 columnsFor(environment.containerSize.width, environment.traits));
            group.interItemSpacing = 12;
            LayoutSection section(group);
            section.interGroupSpacing = 12;
            section.contentInsets = {0, 32, 0, 32};
            // Both kinds have to be among those the grid screen registers in viewDidLoad. The link
            // has a fixed width of 140, so it takes only the trailing corner, and its height comes
            // from its text.
            section.boundarySupplementaryItems = {
                header("gallery.header"),
                {{LayoutDimension::absolute(140), LayoutDimension::estimated(36)}, GalleryGridScreen::LinkKind,
                 BoundarySupplementaryItem::Alignment::BottomTrailing, {}, 1}};
            // The tiles stand 32 from the sides and the gradient 16, so it shows 16 beyond them
            // left and right. The negative insets let it reach 8 past the section at the top and
            // bottom, and -1 puts it behind the tiles.
            section.decorationItems = {{gradientKind, {-8, 16, -8, 16}, -1}};
            return section;
        },
        [] {
            CompositionalConfiguration configuration;
            // The gradient reaches 8 up into this space, so 20 of it stays open above the card.
            configuration.interSectionSpacing = 28;
            return configuration;
        }());
    layout->registerDecorationView<GalleryGradientCard>(gradientKind);
    // The 2 goes unused here: it counts only for flow sizes, and this layout has its own columns.
    auto screen = std::make_shared<GalleryGridScreen>(layout, std::move(sections), 2);
    showInNavigation(window, screen, "Today");
    // Has to come after the view has loaded, because viewDidLoad sets the grid to systemBackground
    // and would overwrite it.
    screen->gridView()->setBackgroundColor(SystemColor::systemGroupedBackground());
}

// A row of an outline: its text, bold for a group.
class GalleryOutlineRow : public GridListCell {
public:
    GalleryOutlineRow() { contentView()->addSubview(label_); }
    void configure(const std::string& text, bool group) {
        label_->setText(text);
        auto font = Font::preferredFont(TextStyle::Body);
        // Set in both cases, so a cell that last showed a group loses its bold when it is reused
        // for a child.
        label_->setFont(group ? font.withSymbolicTraits(FontTrait::Bold) : font);
    }
    // The text keeps the list's side margin inside the content view.
    Size systemLayoutSizeFitting(Size target, float, float) override {
        // The content's width is known for the present bounds, but the target may differ, so the
        // difference is taken off. With bounds of 350, content of 306 and a target of 330, the
        // content will be 286. A target without a width leaves the present one.
        double content = contentFrame().width() - (target.width > 0 ? bounds().width() - target.width : 0);
        double width = std::max(1.0, content - SideMargin);
        // The text gets 22 of space in all, and a row is never under 44. A line of 22 gives
        // exactly 44, two such lines give 66.
        return {target.width, std::max(44.0, label_->sizeThatFits({width, 0}).height + 22)};
    }
    void layoutSubviews() override {
        GridListCell::layoutSubviews();
        Rect b = contentView()->bounds();
        // The same width the text was measured with: the margin is taken off the leading side
        // only, and the label runs to the content view's trailing edge.
        label_->setFrame({SideMargin, b.minY(), std::max(0.0, b.width() - SideMargin), b.height()});
    }

private:
    std::shared_ptr<Label> label_ = styledLabel(TextStyle::Body);
};

// The outline controller keeps its diffable data source.
class GalleryOutlineScreen : public GridViewController {
public:
    using GridViewController::GridViewController;
    // Filled in by outlineScreen, whose local pointers are gone when it returns. This member is
    // what the screen itself holds the source by.
    std::shared_ptr<GridDiffableDataSource<std::string, std::string>> source;
};

void outlineScreen(Window& window, bool expanded) {
    auto screen = std::make_shared<GalleryOutlineScreen>(
        CompositionalLayout::list(ListConfiguration(ListConfiguration::Appearance::InsetGrouped)));
    showInNavigation(window, screen, "Topics");
    auto grid = screen->gridView();
    grid->registerCell<GalleryOutlineRow>("row");
    // The names are the item identifiers too, so each may occur only once in the whole outline,
    // among groups and children alike.
    const std::vector<std::pair<std::string, std::vector<std::string>>> groups{
        {"Store operations", {"Opening the store", "Closing the store", "Cash office"}},
        {"Customer service", {"Greetings", "Returns and refunds"}},
        {"Safety", {"Fire safety", "First aid"}},
    };
    screen->source = GridDiffableDataSource<std::string, std::string>::make(
        grid, [groups](GridView& g, const IndexPath& path, const std::string& item) {
            auto cell = std::static_pointer_cast<GalleryOutlineRow>(g.dequeueReusableCell("row", path));
            // A row counts as a group when its name is a group's name. A child with such a name
            // would be drawn bold and with a disclosure control.
            bool group = std::any_of(groups.begin(), groups.end(), [&](auto& entry) { return entry.first == item; });
            cell->configure(item, group);
            cell->setAccessories({group ? CellAccessory::outlineDisclosure(CellAccessory::OutlineStyle::Header)
                                        : CellAccessory::disclosureIndicator()});
            return std::static_pointer_cast<GridCell>(cell);
        });
    DiffableSnapshot<std::string, std::string> sections;
    sections.appendSections({"topics"});
    // The section has to be in the data source before the outline can be applied to it by its
    // name, "topics", below.
    screen->source->apply(sections, false);
    SectionSnapshot<std::string> outline;
    for (auto& [group, children] : groups) {
        // The group goes in first, at the top level, since its children are appended under it by
        // name.
        outline.append({group});
        outline.append(children, group);
    }
    // Only the first two groups are opened, so the picture has open and closed ones side by side:
    // three groups with three and two children make eight rows. Collapsed, there are just the
    // three groups.
    if (expanded) outline.expand({groups[0].first, groups[1].first});
    screen->source->apply(outline, "topics", false);
}

}  // namespace

// The only way to the screens above, which are private to this source. Each is registered as a
// function that takes the window and fills it.
void registerListsGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.lists.plain", plainScreen);
    // The lambdas bind the second argument, as a registered screen is given only the window.
    catalogue.registerScreen("gallery.lists.grouped", [](Window& w) { groupedScreen(w, ListView::Style::Grouped); });
    catalogue.registerScreen("gallery.lists.insetGrouped", [](Window& w) { groupedScreen(w, ListView::Style::InsetGrouped); });
    catalogue.registerScreen("gallery.lists.swipe", swipeScreen);
    catalogue.registerScreen("gallery.lists.editing", editingScreen);
    catalogue.registerScreen("gallery.lists.refreshing", refreshingScreen);
    catalogue.registerScreen("gallery.lists.grid", flowGridScreen);
    catalogue.registerScreen("gallery.lists.compositional", compositionalScreen);
    catalogue.registerScreen("gallery.lists.outline", [](Window& w) { outlineScreen(w, true); });
    catalogue.registerScreen("gallery.lists.outline.collapsed", [](Window& w) { outlineScreen(w, false); });
    catalogue.registerScreen("gallery.lists.search", searchScreen);
    catalogue.registerScreen("gallery.lists.empty", emptyScreen);
}

}  // namespace platform
