#pragma once
// The editor's one screen ("CalendarEntryForm"): an inset-grouped list of the entry's rows under
// the bar with Cancel and Add/Done. Only CalendarEntryEditViewController makes it.

#include <memory>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"

namespace platform {

class CalendarEntryEditViewController;
class TextField;

namespace calendar_detail {

class CalendarEntryForm : public ViewController, public ListViewDataSource, public ListViewDelegate {
public:
    enum class Row { Title, Location, Starts, Ends, Alert, URL, Delete };

    explicit CalendarEntryForm(const std::shared_ptr<CalendarEntryEditViewController>& editor);
    std::string_view className() const override { return "CalendarEntryForm"; }

    void loadView() override;
    void viewDidLoad() override;
    // The entry, its saved state or the store changed: rows, title and buttons again.
    void reload();

    std::size_t numberOfSections(ListView&) override;
    std::size_t numberOfRows(ListView&, std::size_t section) override;
    std::shared_ptr<ListCell> cellForRow(ListView& list, const IndexPath& path) override;
    bool canEditRow(ListView&, const IndexPath&) override { return false; }
    bool shouldHighlightRow(ListView&, const IndexPath& path) override;
    void didSelectRow(ListView& list, const IndexPath& path) override;

private:
    std::vector<std::vector<Row>> sections() const;
    Row rowAt(const IndexPath& path) const;
    std::shared_ptr<ListCell> makeCell(ListView& list, const IndexPath& path);
    std::shared_ptr<TextField> field(Row row);
    void fieldChanged(Row row);

    std::weak_ptr<CalendarEntryEditViewController> editor_;
    std::shared_ptr<ListView> list_;
    // One field per text row, kept across reuse so what was typed stays.
    std::shared_ptr<TextField> title_, location_, url_;
};

}  // namespace calendar_detail
}  // namespace platform
