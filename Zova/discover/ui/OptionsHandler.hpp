#pragma once
// Carries out the actions a learner picks for one piece of content: copy its link, save or unsave
// it, like or dislike it, share it and report an issue with it. The store changes first and at
// once; the server hears of saves afterwards (likes reach it only as metrics events); save, like
// and dislike confirm with a bezel over the presenting screen. Each action answers the changed
// value so that the caller can redraw its row. The handler is the share sheet's item source (the
// sheet keeps it while it is up). The presenting screen and the selection delegate usually own
// the handler, so both are held weakly: a freed one counts as absent. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/core/Object.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/ui/OptionsDelegate.hpp"
#include "Zova/kit/OptionTypes.hpp"

namespace platform {
class ViewController;
}

namespace zova {

class OptionSelectionDelegate;
struct SavedAsset;

class OptionsHandler : public platform::Object, public platform::ActivityItemSource, public OptionsDelegate {
public:
    // The share sheet's size at the standard text size (it grows with the title-1 style).
    static constexpr double SharePopoverWidth = 375;
    static constexpr double SharePopoverHeight = 350;
    static constexpr const char* ReportIssueLabel = "Report an Issue";

    explicit OptionsHandler(const std::shared_ptr<platform::ViewController>& controller);
    static std::shared_ptr<OptionsHandler> make(const std::shared_ptr<platform::ViewController>& controller);
    std::string_view className() const override { return "OptionsHandler"; }

    std::shared_ptr<platform::ViewController> controller() const override { return controller_.lock(); }
    void setController(const std::shared_ptr<platform::ViewController>& controller) { controller_ = controller; }
    // The asset the handler last acted on; the share sheet reads it.
    const std::optional<Asset>& asset() const { return asset_; }
    std::shared_ptr<OptionSelectionDelegate> optionSelectedDelegate() const { return optionSelectedDelegate_.lock(); }
    void setOptionSelectedDelegate(const std::shared_ptr<OptionSelectionDelegate>& delegate) {
        optionSelectedDelegate_ = delegate;
    }

    // OptionsDelegate.
    void copyLink(const Asset& asset) override;
    Asset save(const Asset& asset) override;
    Asset unsave(const Asset& asset) override;
    Asset like(const Asset& asset) override;
    Asset dislike(const Asset& asset) override;
    void share(const Asset& asset) override;
    void reportIssue(const Asset& asset) override;

    // Share-sheet item source: the kept asset's link as a URL (none without one), its title.
    std::optional<platform::Pasteboard::Item> sharePlaceholder() const;
    std::optional<platform::Pasteboard::Item> shareItem(std::string_view activityType) const;
    std::optional<platform::Pasteboard::Item> placeholderItem(platform::ShareSheet& sheet) override;
    std::optional<platform::Pasteboard::Item> itemForActivityType(platform::ShareSheet& sheet,
                                                                  std::string_view activityType) override;
    std::optional<std::string> subjectForActivityType(platform::ShareSheet& sheet, std::string_view activityType) override;

    // What the like and dislike events carry, by the stored entity of the asset.
    static platform::Dictionary metricsAttributes(const Asset& asset);
    // The record a save or unsave describes the asset with (a new identifier each time).
    static SavedAsset savedRecord(const Asset& asset);
    // The activity kinds the share sheet leaves out.
    static const std::vector<std::string>& excludedShareActivityTypes();

private:
    std::string shareSubject() const;
    void showBezel(OptionTypes kind);
    void flipHeaderMark();

    std::weak_ptr<platform::ViewController> controller_;
    std::optional<Asset> asset_;
    std::weak_ptr<OptionSelectionDelegate> optionSelectedDelegate_;
};

}  // namespace zova
