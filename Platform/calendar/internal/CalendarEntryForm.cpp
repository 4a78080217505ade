/*
 * Builds the list form inside the entry editor and ties it to the entry being edited. The sections
 * are worked out from the entry, each row gets a cell from makeCell, and cellForRow paints that
 * cell's part of the section's card. Typing runs fieldChanged, which writes straight into the
 * entry, while the bar buttons and the delete row call back into the editor. The form reaches the
 * editor through a weak reference and does nothing once it is gone. The text fields belong to the
 * form, not to the cells, so their text outlives cell reuse.
 */
#include "Platform/calendar/internal/CalendarEntryForm.hpp"

#include <algorithm>

#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace platform::calendar_detail {

namespace {

// Each identifier stands for one cell layout; loadView has to register it before makeCell can
// dequeue it.
constexpr const char* TextCellIdentifier = "calendar.text";
constexpr const char* ValueCellIdentifier = "calendar.value";
// A date with its weekday and time does not fit beside its label on a phone: it goes under it.
constexpr const char* DateCellIdentifier = "calendar.date";
constexpr const char* DeleteCellIdentifier = "calendar.delete";
// Left and right margin of a text field within its row, in points.
constexpr double FieldInset = 16;
// Space above and below the field, counted only when the row's height is measured.
constexpr double FieldPadding = 11;

// A row holding one of the form's text fields, as tall as the field's text at the text size.
class FormTextCell : public ListCell {
public:
    FormTextCell() : ListCell(Style::Default, TextCellIdentifier) { setSelectionStyle(SelectionStyle::None); }

    void hold(const std::shared_ptr<TextField>& field) {
        if (field_ == field) return;
        // A field can have moved to another cell in the meantime, since a view has one parent; it
        // is taken out only if it still sits here.
        if (field_ && field_->superview() == contentView()) field_->removeFromSuperview();
        field_ = field;
        if (field_) contentView()->addSubview(field_);
        setNeedsLayout();
    }
    // The row grows with the text size: a field 30 points tall asks for 30 + 2 * 11 = 52, and the
    // list's default height is the least returned.
    Size systemLayoutSizeFitting(Size target, float, float) override {
        double height = field_ ? field_->sizeThatFits({target.width, 0}).height : 0;
        return {target.width, std::max(ListCell::DefaultHeight, height + 2 * FieldPadding)};
    }
    void layoutSubviews() override {
        ListCell::layoutSubviews();
        if (!field_) return;
        Rect area = contentView()->bounds();
        // In a row 320 points wide the field starts at 16 and is 288 wide. The width stops at
        // zero, so a row narrower than the two insets never gives a negative one.
        field_->setFrame({area.minX() + FieldInset, area.minY(), std::max(0.0, area.width() - 2 * FieldInset), area.height()});
    }

private:
    std::shared_ptr<TextField> field_;
};

// Presented over a dimmed screen, the form sits lifted off the black in the dark appearance: its
// backdrop and cards a step lighter than a grouped list's own.
Color formBackground() {
    // Each system colour is resolved for a single appearance first, so light keeps the grouped
    // background while dark takes a different colour.
    return Color::dynamic(SystemColor::systemGroupedBackground().resolved(UserInterfaceStyle::Light),
                          SystemColor::secondarySystemBackground().resolved(UserInterfaceStyle::Dark));
}
Color cardBackground() {
    // The dark card uses another grey than formBackground, so that the two stay apart; change them
    // together.
    return Color::dynamic(SystemColor::secondarySystemGroupedBackground().resolved(UserInterfaceStyle::Light),
                          SystemColor::systemGray5().resolved(UserInterfaceStyle::Dark));
}

// The row's part of its section's card: rounded only at the section's top and bottom, so rows
// in the middle of a card meet without notches.
class FormCardView : public View {
public:
    // Both parts share one colour, so the square patch laid over the rounded fill reads as a
    // single shape.
    FormCardView() {
        fill_ = std::make_shared<View>();
        patch_ = std::make_shared<View>();
        for (auto& part : {fill_, patch_}) {
            part->setBackgroundColor(cardBackground());
            addSubview(part);
        }
        fill_->layer()->setCornerRadius(ListView::CardCornerRadius);
    }
    std::string_view className() const override { return "View"; }
    // The flags say whether this row is the first and the last of its section; the shape itself is
    // worked out at the next layout.
    void setEnds(bool top, bool bottom) {
        top_ = top;
        bottom_ = bottom;
        setNeedsLayout();
    }
    void layoutSubviews() override {
        Rect area = bounds();
        fill_->setFrame(area);
        // In a row 44 points high, a first row has its patch from 22 to 44, squaring the lower
        // corners, and a last row from 0 to 22. A middle row is covered whole, and a row alone in
        // its section needs no patch.
        double half = area.height() / 2;
        // The square half covers the corners that lie inside the card.
        patch_->setHidden(top_ && bottom_);
        if (!top_ && !bottom_) patch_->setFrame(area);
        else if (top_) patch_->setFrame({area.minX(), area.minY() + half, area.width(), area.height() - half});
        else patch_->setFrame({area.minX(), area.minY(), area.width(), half});
    }

private:
    std::shared_ptr<View> fill_, patch_;
    // Until setEnds is called the card is rounded on all sides, as for a section of one row.
    bool top_ = true, bottom_ = true;
};

// A reused cell keeps its card view, but may have sat at another place in its section before, so
// the ends are set every time.
void paintCard(ListCell& cell, bool top, bool bottom) {
    auto card = std::dynamic_pointer_cast<FormCardView>(cell.backgroundView());
    if (!card) {
        card = std::make_shared<FormCardView>();
        cell.setBackgroundView(card);
    }
    card->setEnds(top, bottom);
}

// The labels come from the editor's public constants, so the text shown and the text a driver
// searches for cannot drift apart.
const char* labelOf(CalendarEntryForm::Row row) {
    using Row = CalendarEntryForm::Row;
    switch (row) {
        case Row::Title: return CalendarEntryEditViewController::TitleRow;
        case Row::Location: return CalendarEntryEditViewController::LocationRow;
        case Row::Starts: return CalendarEntryEditViewController::StartsRow;
        case Row::Ends: return CalendarEntryEditViewController::EndsRow;
        case Row::Alert: return CalendarEntryEditViewController::AlertRow;
        case Row::URL: return CalendarEntryEditViewController::URLRow;
        case Row::Delete: return CalendarEntryEditViewController::DeleteTitle;
    }
    // Reached only by a value outside the enumerators.
    return "";
}

}  // namespace

// The editor shows this form as its screen, so a strong reference back would keep both alive for
// good.
CalendarEntryForm::CalendarEntryForm(const std::shared_ptr<CalendarEntryEditViewController>& editor) : editor_(editor) {
    auto& registry = ClassRegistry::shared();
    // A form is built for each editor, while the registry is shared; the name is registered the
    // first time only.
    if (!registry.contains("CalendarEntryForm")) registry.registerClass("CalendarEntryForm", "Screen");
}

// The list itself is the screen's view. Its cell kinds are registered here, before viewDidLoad
// gives it a data source that could ask for them.
void CalendarEntryForm::loadView() {
    list_ = std::make_shared<ListView>(Rect{}, ListView::Style::InsetGrouped);
    list_->registerCell<FormTextCell>(TextCellIdentifier);
    list_->registerCell(ValueCellIdentifier, [] { return std::make_shared<ListCell>(ListCell::Style::Value1, ValueCellIdentifier); });
    list_->registerCell(DateCellIdentifier, [] { return std::make_shared<ListCell>(ListCell::Style::Subtitle, DateCellIdentifier); });
    list_->registerCell(DeleteCellIdentifier, [] { return std::make_shared<ListCell>(ListCell::Style::Default, DeleteCellIdentifier); });
    list_->setBackgroundColor(formBackground());
    setView(list_);
}

void CalendarEntryForm::viewDidLoad() {
    auto self = std::static_pointer_cast<CalendarEntryForm>(shared_from_this());
    // The actions capture the form weakly: the form's own navigation item holds the buttons, so a
    // strong capture would close a cycle.
    std::weak_ptr<CalendarEntryForm> weak = self;
    auto cancel = std::make_shared<BarButtonItem>("Cancel", BarButtonItem::Style::Plain, self,
                                                  Action("cancelEditing", [weak](Object*, const Event*) {
                                                      if (auto form = weak.lock())
                                                          if (auto editor = form->editor_.lock()) editor->cancelEditing();
                                                  }));
    auto add = std::make_shared<BarButtonItem>("Add", BarButtonItem::Style::Done, self,
                                               Action("commitEditing", [weak](Object*, const Event*) {
                                                   if (auto form = weak.lock())
                                                       if (auto editor = form->editor_.lock()) editor->commit();
                                               }));
    // The buttons go in before reload() runs, because reload() renames the right one to "Done" for
    // a saved entry.
    navigationItem()->setLeftBarButtonItem(cancel);
    navigationItem()->setRightBarButtonItem(add);
    list_->setDataSource(self);
    list_->setDelegate(self);
    reload();
}

// Makes the field on first use and returns the same one afterwards, so reload(), fieldChanged()
// and the cells all work on one object.
std::shared_ptr<TextField> CalendarEntryForm::field(Row row) {
    // Any row other than Title and Location gives the URL field, so callers must pass one of the
    // three text rows.
    std::shared_ptr<TextField>* slot = row == Row::Title ? &title_ : row == Row::Location ? &location_ : &url_;
    if (!*slot) {
        auto made = std::make_shared<TextField>();
        made->setPlaceholder(std::string(labelOf(row)));
        made->setAccessibilityLabel(std::string(labelOf(row)));
        made->setFont(Font::preferredFont(TextStyle::Body));
        made->setAdjustsFontForContentSizeCategory(true);
        std::weak_ptr<CalendarEntryForm> weak = std::static_pointer_cast<CalendarEntryForm>(shared_from_this());
        // The row is captured by value, which lets one handler tell the three fields apart.
        made->addTarget(shared_from_this(), Action("fieldChanged", [weak, row](Object*, const Event*) {
                            if (auto form = weak.lock()) form->fieldChanged(row);
                        }),
                        ControlEvent::EditingChanged);
        *slot = made;
    }
    return *slot;
}

// Brings title, button, fields and list in line with the editor's entry. Before the view is loaded
// it does nothing, as viewDidLoad calls it in any case.
void CalendarEntryForm::reload() {
    auto editor = editor_.lock();
    if (!editor || !isViewLoaded()) return;
    auto entry = editor->entry();
    // Having an identifier is what counts as saved, here as in sections().
    bool saved = entry && entry->identifier();
    setTitle(saved ? "Edit Event" : "New Event");
    if (auto& right = navigationItem()->rightBarButtonItems(); !right.empty()) right.front()->setTitle(saved ? "Done" : "Add");
    // Without an entry the fields keep their text. A missing location or URL shows as an empty
    // field.
    if (entry) {
        field(Row::Title)->setText(entry->title());
        field(Row::Location)->setText(entry->location().value_or(""));
        field(Row::URL)->setText(entry->url() ? entry->url()->absoluteString() : "");
    }
    list_->reloadData();
}

// Copies the typed text into the entry at each edit, so the editor's commit needs no collecting
// step.
void CalendarEntryForm::fieldChanged(Row row) {
    auto editor = editor_.lock();
    auto entry = editor ? editor->entry() : nullptr;
    if (!entry) return;
    const std::string& text = field(row)->text();
    switch (row) {
        case Row::Title: entry->setTitle(text); break;
        case Row::Location:
            // A place typed over no longer is the structured one.
            if (entry->structuredLocation() && entry->structuredLocation()->title != text) entry->setStructuredLocation(std::nullopt);
            // An emptied field clears the location instead of storing an empty string.
            entry->setLocation(text.empty() ? std::nullopt : std::optional<std::string>(text));
            break;
        // The URL is parsed anew on each edit, and an empty field clears it without parsing.
        case Row::URL: entry->setURL(text.empty() ? std::nullopt : URL::parse(text)); break;
        default: break;
    }
}

// The one place that decides which rows exist and in what order; counts, cells and selection all
// derive from it. It is computed on every call, so reload() is what brings the list in step after
// an identifier comes or goes.
std::vector<std::vector<CalendarEntryForm::Row>> CalendarEntryForm::sections() const {
    std::vector<std::vector<Row>> result{{Row::Title, Row::Location}, {Row::Starts, Row::Ends}, {Row::Alert}, {Row::URL}};
    auto editor = editor_.lock();
    auto entry = editor ? editor->entry() : nullptr;
    if (entry && entry->identifier()) result.push_back({Row::Delete});
    return result;
}

// The checked at() throws for a path outside the current sections, so paths must come from the
// list's present layout.
CalendarEntryForm::Row CalendarEntryForm::rowAt(const IndexPath& path) const { return sections().at(path.section).at(path.row); }

std::size_t CalendarEntryForm::numberOfSections(ListView&) { return sections().size(); }

std::size_t CalendarEntryForm::numberOfRows(ListView&, std::size_t section) {
    auto all = sections();
    // A section beyond the last is answered with no rows.
    return section < all.size() ? all[section].size() : 0;
}

std::shared_ptr<ListCell> CalendarEntryForm::cellForRow(ListView& list, const IndexPath& path) {
    auto cell = makeCell(list, path);
    std::size_t rows = sections().at(path.section).size();
    // In a section of two, row 0 is the top only and row 1 the bottom only; a section of one row
    // is both.
    paintCard(*cell, path.row == 0, path.row + 1 == rows);
    return cell;
}

// Gives the cell its content only; the card behind it is added by cellForRow. Cells are reused, so
// each branch sets again the text its row needs.
std::shared_ptr<ListCell> CalendarEntryForm::makeCell(ListView& list, const IndexPath& path) {
    Row row = rowAt(path);
    auto editor = editor_.lock();
    auto entry = editor ? editor->entry() : nullptr;
    switch (row) {
        case Row::Title:
        case Row::Location:
        case Row::URL: {
            // The cast relies on this identifier being registered with FormTextCell alone.
            auto cell = std::static_pointer_cast<FormTextCell>(list.dequeueReusableCell(TextCellIdentifier, path));
            cell->hold(field(row));
            return cell;
        }
        case Row::Delete: {
            auto cell = list.dequeueReusableCell(DeleteCellIdentifier, path);
            cell->textLabel()->setText(CalendarEntryEditViewController::DeleteTitle);
            cell->textLabel()->setTextColor(SystemColor::systemRed());
            cell->textLabel()->setTextAlignment(TextAlignment::Center);
            cell->setAccessibilityLabel(std::string(labelOf(row)));
            return cell;
        }
        default: break;
    }
    // Starts, Ends and Alert arrive here: rows that show a value and cannot be edited in place.
    bool dated = row == Row::Starts || row == Row::Ends;
    auto cell = list.dequeueReusableCell(dated ? DateCellIdentifier : ValueCellIdentifier, path);
    cell->setSelectionStyle(ListCell::SelectionStyle::None);
    cell->textLabel()->setText(labelOf(row));
    // Stays empty without an entry, whereas an entry lacking the date or alarm shows "None".
    std::string value;
    if (entry && row == Row::Alert) {
        // Only the first alarm is shown; further ones stay in the entry unseen.
        value = CalendarEntryEditViewController::alertText(
            entry->alarms().empty() ? std::nullopt : std::optional<double>(entry->alarms().front().relativeOffset));
    } else if (entry) {
        const auto& date = row == Row::Starts ? entry->startDate() : entry->endDate();
        value = date ? CalendarEntryEditViewController::dateText(date->timeIntervalSince1970, entry->isAllDay()) : "None";
    }
    cell->detailTextLabel()->setText(value);
    // Zero lifts the line limit, so a long date wraps at large text sizes instead of being cut.
    cell->detailTextLabel()->setNumberOfLines(0);
    if (dated) cell->detailTextLabel()->setTextColor(SystemColor::secondaryLabel());
    return cell;
}

// Only the delete row reacts to a touch; the value rows have no action behind them.
bool CalendarEntryForm::shouldHighlightRow(ListView&, const IndexPath& path) { return rowAt(path) == Row::Delete; }

void CalendarEntryForm::didSelectRow(ListView& list, const IndexPath& path) {
    // Deselected before the deletion, since deleteEntry() may end with the editor being dismissed.
    // If the store refuses, the form stays with no row left marked.
    list.deselectRow(path, true);
    if (rowAt(path) != Row::Delete) return;
    if (auto editor = editor_.lock()) editor->deleteEntry();
}

}  // namespace platform::calendar_detail
