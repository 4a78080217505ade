#pragma once
// What a list asks its data source and tells its delegate (both held weakly). The delegate is the
// list's scroll view delegate too. Answers of none (nullopt, an empty pointer) mean "as the list
// does by itself".

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/layout/ScrollViewDelegate.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"

namespace platform {

class ListCell;
class ListView;
class View;

enum class EditingStyle { None, Delete, Insert };

class ListViewDataSource {
public:
    virtual ~ListViewDataSource() = default;
    virtual std::size_t numberOfSections(ListView&) { return 1; }
    virtual std::size_t numberOfRows(ListView&, std::size_t section) = 0;
    // A cell dequeued from the list.
    virtual std::shared_ptr<ListCell> cellForRow(ListView&, const IndexPath& path) = 0;
    virtual std::optional<std::string> titleForHeader(ListView&, std::size_t /*section*/) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooter(ListView&, std::size_t /*section*/) { return std::nullopt; }
    // The index strip's titles (none: no strip), and the section a title scrolls to.
    virtual std::vector<std::string> sectionIndexTitles(ListView&) { return {}; }
    virtual std::size_t sectionForSectionIndexTitle(ListView&, const std::string& /*title*/, std::size_t index) { return index; }
    virtual bool canEditRow(ListView&, const IndexPath&) { return true; }
    // Whether the data source commits edits; one that does gets a Delete swipe on rows whose
    // delegate gives no trailing configuration.
    virtual bool commitsEditing() const { return false; }
    virtual void commitEditingStyle(ListView&, EditingStyle, const IndexPath&) {}
};

class ListViewDelegate : public ScrollViewDelegate {
public:
    // None: the list's rowHeight (ListView::AutomaticDimension sizes the row to its cell).
    virtual std::optional<double> heightForRow(ListView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<double> heightForHeader(ListView&, std::size_t /*section*/) { return std::nullopt; }
    virtual std::optional<double> heightForFooter(ListView&, std::size_t /*section*/) { return std::nullopt; }
    // None: the title's header, when the data source gives a title.
    virtual std::shared_ptr<View> viewForHeader(ListView&, std::size_t /*section*/) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(ListView&, std::size_t /*section*/) { return nullptr; }
    virtual bool shouldHighlightRow(ListView&, const IndexPath&) { return true; }
    // Another path to select, or none to refuse.
    virtual std::optional<IndexPath> willSelectRow(ListView&, const IndexPath& path) { return path; }
    virtual std::optional<IndexPath> willDeselectRow(ListView&, const IndexPath& path) { return path; }
    virtual void didSelectRow(ListView&, const IndexPath&) {}
    virtual void didDeselectRow(ListView&, const IndexPath&) {}
    // Each time the cell comes into the visible bounds.
    virtual void willDisplayCell(ListView&, ListCell&, const IndexPath&) {}
    virtual void willDisplayHeaderView(ListView&, View&, std::size_t /*section*/) {}
    virtual EditingStyle editingStyleForRow(ListView&, const IndexPath&) { return EditingStyle::Delete; }
    // None: no actions at that edge (a trailing edge of a committing data source gets Delete).
    virtual std::shared_ptr<SwipeActionsConfiguration> leadingSwipeActions(ListView&, const IndexPath&) { return nullptr; }
    virtual std::shared_ptr<SwipeActionsConfiguration> trailingSwipeActions(ListView&, const IndexPath&) { return nullptr; }
    virtual void accessoryButtonTapped(ListView&, const IndexPath&) {}
};

}  // namespace platform
