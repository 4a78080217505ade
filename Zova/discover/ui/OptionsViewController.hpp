#pragma once
// The sheet of further options for one piece of content: its picture, title, an optional subtitle
// and, for privileged learners, its part number over a grouped list of the actions that apply
// (view the parent collections, copy the link or part number, share, save, like, dislike, report
// an issue). Choosing a row dismisses the sheet and then acts, itself or through its delegate
// (an options handler the sheet keeps). Presenters set the fields before the view loads; the
// sections, rows and parents are computed once when it loads. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/RowKind.hpp"
#include "Zova/discover/data/SectionKind.hpp"

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
class StackView;
}  // namespace platform

namespace zova {

class NUVGuidedLearningUserData;
class OptionsDelegate;

// What the sheet adds to the shared row and section kinds: order, contents, titles, symbols.
struct OptionsRows {
    // The display order within a section (copy part number comes before share).
    static int displayKey(RowKind row);
    // The rows a section can hold; copyShare holds copy part number only for privileged learners.
    static std::vector<RowKind> rows(SectionKind section);
    // The localization key of the row's title, and its symbol name.
    static const char* titleKey(RowKind row);
    static const char* imageName(RowKind row);
    static std::string title(RowKind row);
    // The symbol, or the shipped picture where the platform has no such symbol.
    static std::shared_ptr<platform::Image> image(RowKind row);
    // Staging or view-as rights, or view-as mode; a missing learner has no rights.
    static bool isPrivileged();
};

class OptionsViewController : public platform::ViewController,
                              public platform::ListViewDataSource,
                              public platform::ListViewDelegate {
public:
    using SectionKind = zova::SectionKind;
    using RowKind = zova::RowKind;

    static constexpr const char* StoryboardIdentifier = "optionsViewController";
    static constexpr const char* SavedNotification = "SavedNotification";
    static constexpr const char* CloseImageName = "close";
    static constexpr const char* CloseKey = "VST.CLOSE.TITLE";
    static constexpr double PictureCornerRadius = 5;
    static constexpr double SheetCornerRadius = 10;
    static constexpr double PictureSide = 64;

    OptionsViewController();
    std::string_view className() const override { return "OptionsViewController"; }
    // Adds the screen to the "Discover" scene (instantiateOptionsVC answers it).
    static bool registerScreen();

    std::optional<Asset> asset;
    std::shared_ptr<OptionsDelegate> delegate;
    std::vector<RowKind> availableActions{RowKind::parentCollection, RowKind::copy, RowKind::share,
                                          RowKind::copyPartNumber, RowKind::save, RowKind::like,
                                          RowKind::dislike, RowKind::reportIssue};
    std::vector<SectionKind> availableSections{SectionKind::viewParent, SectionKind::copyShare, SectionKind::save,
                                               SectionKind::reportIssue};
    std::optional<std::string> subtitleText;

    const std::vector<std::shared_ptr<NUVGuidedLearningUserData>>& parentCollections() const { return parentCollections_; }
    const std::vector<SectionKind>& sections() const { return sections_; }
    // The rows shown in a section, in display order.
    std::vector<RowKind> rowsForSection(std::size_t section) const;
    // The row's kind as its cell shows it (liked, disliked or saved by the asset's state).
    std::optional<RowKind> rowKindAt(const platform::IndexPath& path) const;

    std::shared_ptr<platform::ImageView> assetImageView() const { return assetImageView_.lock(); }
    std::shared_ptr<platform::Label> assetTitleLabel() const { return assetTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_.lock(); }
    std::shared_ptr<platform::Label> partNumberLabel() const { return partNumberLabel_.lock(); }
    std::shared_ptr<platform::Button> closeButton() const { return closeButton_.lock(); }
    std::shared_ptr<platform::StackView> titleStackView() const { return titleStackView_.lock(); }
    std::shared_ptr<platform::ListView> tableView() const { return tableView_.lock(); }

    void closeButtonTapped();
    // Dismisses, then acts for the row's kind.
    void performOption(const platform::IndexPath& path);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    bool shouldAutorotate() const override { return false; }
    bool accessibilityPerformEscape() override;

    std::size_t numberOfSections(platform::ListView&) override { return sections_.size(); }
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;

private:
    void configureView();
    void updateAssetImage();
    void updateNumberOfLines();
    void computeParentCollections();
    void computeSections();
    void recordShareEvent() const;
    // Dismisses animated, then runs the action with the sheet (if still there).
    void dismissThen(std::function<void(OptionsViewController&)> action);

    std::vector<std::shared_ptr<NUVGuidedLearningUserData>> parentCollections_;
    std::vector<SectionKind> sections_;
    std::weak_ptr<platform::ImageView> assetImageView_;
    std::weak_ptr<platform::Label> assetTitleLabel_;
    std::weak_ptr<platform::Label> subtitleLabel_;
    std::weak_ptr<platform::Label> partNumberLabel_;
    std::weak_ptr<platform::Button> closeButton_;
    std::weak_ptr<platform::StackView> titleStackView_;
    std::weak_ptr<platform::ListView> tableView_;
    // The header's views are owned by the view tree; the part-number label is kept here too
    // because it leaves the tree for learners who do not see it.
    std::shared_ptr<platform::Label> heldPartNumberLabel_;
};

}  // namespace zova
