#pragma once
// The share sheet: a controller offering activities for its items. Each activity item is a value
// (text, URL, image) or an item source, asked for a placeholder when the sheet loads and, once an
// activity is chosen, for its item and subject for that activity. The sheet offers the built-in
// activities (ActivityType, in the order of builtInActivityTypes) less the excluded ones.
//
// Choosing an activity dismisses the sheet (animated); once it is gone the activity runs and the
// completion hears (type, true). Copy puts the items on the general pasteboard; every other
// activity is handed off: the application records (type, items, subject) for tests and the
// outlets to read (handOffs()). Cancel, or a tap outside the popover, dismisses it and the
// completion hears (none, false).
//
// Our look: a header with what is shared, a grid of activity tiles (symbol over title), and a
// Cancel button. In a compact width it is a card at the bottom over the dimmed presenter; in a
// regular width it is a popover and needs an anchor, as an action sheet does (none is a
// programming error in the dev build; a release build logs it and shows the bottom card). Main
// thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/presentations/Pasteboard.hpp"

namespace platform {

namespace ActivityType {
inline constexpr const char* Message = "message";
inline constexpr const char* Mail = "mail";
inline constexpr const char* Copy = "copy";
inline constexpr const char* Print = "print";
inline constexpr const char* AddToReadingList = "addToReadingList";
inline constexpr const char* AssignToContact = "assignToContact";
inline constexpr const char* SaveToCameraRoll = "saveToCameraRoll";
inline constexpr const char* MarkupAsPDF = "markupAsPDF";
inline constexpr const char* OpenInBooks = "openInBooks";
inline constexpr const char* PostToFacebook = "postToFacebook";
inline constexpr const char* PostToTwitter = "postToTwitter";
inline constexpr const char* PostToWeibo = "postToWeibo";
inline constexpr const char* PostToTencentWeibo = "postToTencentWeibo";
inline constexpr const char* PostToFlickr = "postToFlickr";
inline constexpr const char* PostToVimeo = "postToVimeo";
}  // namespace ActivityType

class ShareSheet;

class ActivityItemSource {
public:
    virtual ~ActivityItemSource() = default;
    // What the sheet shows and plans for before an activity is chosen.
    virtual std::optional<Pasteboard::Item> placeholderItem(ShareSheet& sheet) = 0;
    virtual std::optional<Pasteboard::Item> itemForActivityType(ShareSheet& sheet, std::string_view activityType) = 0;
    virtual std::optional<std::string> subjectForActivityType(ShareSheet&, std::string_view) {
        return std::nullopt;
    }
};

// A value, or an item source (held strongly while the sheet lives).
struct ActivityItem {
    std::optional<Pasteboard::Item> value;
    std::shared_ptr<ActivityItemSource> source;

    ActivityItem(Pasteboard::Item item) : value(std::move(item)) {}
    ActivityItem(std::string text) : value(Pasteboard::Item(std::move(text))) {}
    ActivityItem(std::shared_ptr<ActivityItemSource> itemSource) : source(std::move(itemSource)) {}
};

// What an activity other than copy was handed.
struct ShareHandOff {
    std::string activityType;
    std::vector<Pasteboard::Item> items;
    std::optional<std::string> subject;
};

class ShareSheet : public ViewController {
public:
    using Completion = std::function<void(std::optional<std::string> activityType, bool completed)>;

    explicit ShareSheet(std::vector<ActivityItem> items);
    static std::shared_ptr<ShareSheet> make(std::vector<ActivityItem> items);
    std::string_view className() const override { return "ShareSheet"; }

    static const std::vector<std::string>& builtInActivityTypes();
    // The title and symbol of a tile.
    static std::string activityTitle(std::string_view type);
    static std::string activitySymbol(std::string_view type);

    const std::vector<ActivityItem>& activityItems() const { return items_; }
    const std::vector<std::string>& excludedActivityTypes() const { return excluded_; }
    void setExcludedActivityTypes(std::vector<std::string> types);
    // The built-in types less the excluded ones, in order.
    std::vector<std::string> offeredActivityTypes() const;
    void setCompletion(Completion completion) { completion_ = std::move(completion); }

    // The items' placeholders (values as they are), asked when the view loads.
    const std::vector<Pasteboard::Item>& placeholders() const { return placeholders_; }

    // As a tap on the activity's tile: false for one it does not offer, or while it is not up.
    bool chooseActivity(std::string_view type);
    // As a tap on Cancel.
    bool cancel();

    // Every hand-off of the installed application, oldest first.
    static std::vector<ShareHandOff> handOffs();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    // ShareSheet activities=["message","mail","copy"]
    std::string describeLine() const override;

protected:
    std::shared_ptr<PresentationController> makePresentationController(ModalPresentationStyle style) override;

private:
    friend class ShareSheetView;
    void finish(std::optional<std::string> type, bool completed);
    void perform(const std::string& type, std::vector<Pasteboard::Item> items, std::optional<std::string> subject);

    std::vector<ActivityItem> items_;
    std::vector<std::string> excluded_;
    std::vector<Pasteboard::Item> placeholders_;
    Completion completion_;
    bool finishing_ = false;
    // An unanchored sheet in a regular width (a release build) shows as the bottom card.
    bool fallbackToCard_ = false;
};

}  // namespace platform
