/*
 * Turns what list views ask and report into plain strings and paths that a test can compare in
 * order. The sources answer from public fields that a test fills in beforehand, and the function
 * fields are optional: left empty, they give a default answer. The grid source hands its own log
 * to each cell it returns, so cell requests and cell reuse end up in one sequence. The cells must
 * be registered under the names the sources dequeue, "cell" for the grid and "row" for the table.
 */
#pragma once
// What the lists' tests share: a cell that counts its reuse and measuring, a grid data source over
// plain counts that records what it is asked, and a delegate that records what it hears.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/grid/GridListCell.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/table/ListView.hpp"

namespace liststest {

// Writes each reuse and measurement into a shared log; measures at a height its test gives it.
class CountingCell : public platform::GridCell {
public:
    CountingCell() {
        label = std::make_shared<platform::Label>();
        contentView()->addSubview(label);
    }
    // Logs the text the label still has from its last use, so the entry names the item the cell is
    // leaving, not the one it is about to show. A label without text gives an empty name.
    void prepareForReuse() override {
        ++reuses;
        if (log) log->push_back("prepareForReuse " + label->text().value_or(""));
    }
    // Counts each call, including those answered from measuredHeight. With a height set, the
    // target width is kept and only the height replaced: a target 375 wide and a height of 80 give
    // {375, 80}. Without one, the base class measures.
    platform::Size systemLayoutSizeFitting(platform::Size target, float h, float v) override {
        ++measures;
        if (measuredHeight) return {target.width, *measuredHeight};
        return platform::GridCell::systemLayoutSizeFitting(target, h, v);
    }
    // The base class lays out first, so that the label is sized from the content view's bounds as
    // that pass leaves them.
    void layoutSubviews() override {
        platform::GridCell::layoutSubviews();
        label->setFrame(contentView()->bounds());
    }
    std::shared_ptr<platform::Label> label;
    // Not owned: it points into the log of the source that last filled the cell, so that source
    // must outlive any reuse of the cell. It is null until a source sets it, and reuse then goes
    // unlogged.
    std::vector<std::string>* log = nullptr;
    std::optional<double> measuredHeight;
    int reuses = 0;
    int measures = 0;
};

// A row of a grid's list section: a label, 44 points high.
class RowCell : public platform::GridListCell {
public:
    RowCell() {
        label = std::make_shared<platform::Label>();
        contentView()->addSubview(label);
    }
    // A fixed height whatever the label holds, so tests can work out positions from the row number
    // alone.
    platform::Size systemLayoutSizeFitting(platform::Size target, float, float) override { return {target.width, 44}; }
    void layoutSubviews() override {
        platform::GridListCell::layoutSubviews();
        label->setFrame(contentView()->bounds());
    }
    std::shared_ptr<platform::Label> label;
};

class CountingGridSource : public platform::GridViewDataSource {
public:
    // One entry for each section, giving its number of items; {3, 10} means two sections. It
    // starts as a single section of ten.
    std::vector<std::size_t> counts{10};
    std::vector<std::string> log;
    std::vector<platform::IndexPath> asked;
    // When set, its answer replaces the height of each cell provided, and an empty answer sends
    // the cell back to measuring itself. When not set, the cell's height is left as it was.
    std::function<std::optional<double>(const platform::IndexPath&)> heightFor;
    std::size_t numberOfSections(platform::GridView&) override { return counts.size(); }
    // Indexes without a check, so section must be less than counts.size(), the number the method
    // above reports.
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override { return counts[section]; }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        asked.push_back(path);
        // The cast gives null unless "cell" was registered as a CountingCell, and the lines below
        // use the result without a test.
        auto cell = std::dynamic_pointer_cast<CountingCell>(grid.dequeueReusableCell("cell", path));
        cell->log = &log;
        log.push_back("cellForItem " + path.description());
        cell->label->setText("item " + path.description());
        if (heightFor) cell->measuredHeight = heightFor(path);
        return cell;
    }
    std::function<std::shared_ptr<platform::ReusableView>(platform::GridView&, const std::string&, const platform::IndexPath&)>
        supplementary;
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                        const platform::IndexPath& path) override {
        return supplementary ? supplementary(grid, kind, path) : nullptr;
    }
};

class RecordingGridDelegate : public platform::GridViewDelegate {
public:
    std::vector<std::string> calls;
    std::vector<std::string>* shared = nullptr;
    // Adds the text to this delegate's own calls and, if shared is set, to a log that several
    // recorders can write to, which shows the order between them. The copy comes first, because
    // the second push moves the text away.
    void note(std::string text) {
        calls.push_back(text);
        if (shared) shared->push_back(std::move(text));
    }
    void willDisplayCell(platform::GridView&, platform::GridCell&, const platform::IndexPath& path) override {
        note("willDisplay " + path.description());
    }
    void didSelectItem(platform::GridView&, const platform::IndexPath& path) override { note("didSelect " + path.description()); }
    void didDeselectItem(platform::GridView&, const platform::IndexPath& path) override { note("didDeselect " + path.description()); }
    void scrollViewWillBeginDragging(platform::ScrollView&) override { note("willBeginDragging"); }
    void scrollViewWillEndDragging(platform::ScrollView&, platform::Point, platform::Point& target) override {
        // The target is cut to a whole number, so 299.7 is logged as 299. It is only read here,
        // never changed, so the scroll ends where it would have without this delegate.
        note("willEndDragging " + std::to_string(int(target.y)));
    }
    void scrollViewDidEndDragging(platform::ScrollView&, bool decelerate) override {
        note(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(platform::ScrollView&) override { note("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(platform::ScrollView&) override { note("didEndDecelerating"); }
};

// Sections of text rows with titles; cells of the value-one style dequeued under "row", the detail
// "d<row>". Records what the list asks and what it commits.
class TableSource : public platform::ListViewDataSource {
public:
    struct Section {
        std::string title;
        std::vector<std::string> rows;
    };
    std::vector<Section> sections;
    std::vector<std::string> indexTitles;
    std::vector<platform::IndexPath> asked;
    std::vector<std::string> log;
    // Off by default, so a test has to opt in before the list is told that this source commits
    // edits.
    bool commits = false;
    std::function<void(platform::ListCell&, const platform::IndexPath&)> configure;
    std::size_t numberOfSections(platform::ListView&) override { return sections.size(); }
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override { return sections[section].rows.size(); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        asked.push_back(path);
        auto cell = list.dequeueReusableCell("row", path);
        cell->textLabel()->setText(sections[path.section].rows[path.row]);
        cell->detailTextLabel()->setText("d" + std::to_string(path.row));
        // A recycled cell may still have the accessory of its last row, so it is cleared before
        // configure gets its turn. configure runs last and so can override the text, the detail
        // and the accessory.
        cell->setAccessoryType(platform::ListCell::AccessoryType::None);
        if (configure) configure(*cell, path);
        return cell;
    }
    std::optional<std::string> titleForHeader(platform::ListView&, std::size_t section) override {
        // An empty title is reported as no title at all, not as a header with blank text.
        if (sections[section].title.empty()) return std::nullopt;
        return sections[section].title;
    }
    std::vector<std::string> sectionIndexTitles(platform::ListView&) override { return indexTitles; }
    bool commitsEditing() const override { return commits; }
    // Handles each commit as a deletion, whatever the style. The row leaves the data before the
    // list is told, so the list finds the new count when it asks: deleting row 1 of 4 leaves 3.
    void commitEditingStyle(platform::ListView& list, platform::EditingStyle, const platform::IndexPath& path) override {
        log.push_back("commit delete " + path.description());
        sections[path.section].rows.erase(sections[path.section].rows.begin() + std::ptrdiff_t(path.row));
        (void)list.deleteRows({path}, platform::RowAnimation::Automatic);
    }
};

class RecordingTableDelegate : public platform::ListViewDelegate {
public:
    std::vector<std::string> calls;
    // Lets a test answer willSelectRow with another path, or with nothing to refuse the selection.
    // Without it the row asked for is returned unchanged.
    std::function<std::optional<platform::IndexPath>(const platform::IndexPath&)> redirect;
    std::function<std::shared_ptr<platform::SwipeActionsConfiguration>(const platform::IndexPath&)> trailing;
    std::function<std::shared_ptr<platform::SwipeActionsConfiguration>(const platform::IndexPath&)> leading;
    std::optional<platform::IndexPath> willSelectRow(platform::ListView&, const platform::IndexPath& path) override {
        // Logs the path the list asked about, before any redirect, so a redirected selection shows
        // one path here and may show another under didSelect.
        calls.push_back("willSelect " + path.description());
        return redirect ? redirect(path) : std::optional<platform::IndexPath>(path);
    }
    void didSelectRow(platform::ListView&, const platform::IndexPath& path) override {
        calls.push_back("didSelect " + path.description());
    }
    void didDeselectRow(platform::ListView&, const platform::IndexPath& path) override {
        calls.push_back("didDeselect " + path.description());
    }
    std::shared_ptr<platform::SwipeActionsConfiguration> trailingSwipeActions(platform::ListView&,
                                                                              const platform::IndexPath& path) override {
        // Without a function the answer is null, meaning no actions at this edge; the leading side
        // works the same way.
        return trailing ? trailing(path) : nullptr;
    }
    std::shared_ptr<platform::SwipeActionsConfiguration> leadingSwipeActions(platform::ListView&,
                                                                             const platform::IndexPath& path) override {
        return leading ? leading(path) : nullptr;
    }
};

}  // namespace liststest
