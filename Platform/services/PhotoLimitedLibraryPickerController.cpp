/*
 * Shows the library's assets as a grid of toggle buttons and passes newly marked ones to the
 * limited set. loadView takes a snapshot of the assets and the limited set and builds one cell and
 * one badge per asset; viewDidLayoutSubviews places them. Taps go through toggle, which changes
 * the picker's own set of marks, and the library hears of them when done runs. done and cancel
 * both end in finish, which dismisses the screen and calls the completion. assets_, cells_ and
 * badges_ run in step, so an index into one fits the others.
 */
#include "Platform/services/PhotoLimitedLibraryPickerController.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

namespace {

constexpr double CellSpacing = 2;
constexpr double Margin = 16;
constexpr double BadgeSide = 24;
// Thumbnails are made once, at a size that covers a cell at the largest scale.
constexpr std::uint32_t ThumbnailPixels = 360;

// Null for a video, or for a picture that cannot be loaded or has no bitmap; the cell then shows
// its background colour.
std::shared_ptr<Image> thumbnailOf(const PhotoAsset& asset, const std::string& folder) {
    if (asset.mediaType != PhotoAsset::MediaType::Image) return nullptr;
    auto image = Image::imageWithContentsOfFile(folder + "/" + asset.filename);
    if (!image || !image->hasBitmap()) return nullptr;
    // Scales by the shorter side, so the thumbnail still fills a square cell under aspect fill. A
    // 4000 x 3000 picture gets 360 / 3000 = 0.12 and becomes 480 x 360; one whose shorter side is
    // 360 or less is never enlarged.
    const double scale = std::min(1.0, double(ThumbnailPixels) / std::min(image->width(), image->height()));
    if (scale >= 1.0) return image;
    return image->scaledTo(static_cast<std::uint32_t>(std::max(1.0, std::round(image->width() * scale))),
                           static_cast<std::uint32_t>(std::max(1.0, std::round(image->height() * scale))));
}

}  // namespace

PhotoLimitedLibraryPickerController::PhotoLimitedLibraryPickerController(Completion completion)
    : completion_(std::move(completion)) {}

PhotoLimitedLibraryPickerController::~PhotoLimitedLibraryPickerController() = default;

std::shared_ptr<PhotoLimitedLibraryPickerController> PhotoLimitedLibraryPickerController::present(ViewController& presenter,
                                                                                                 Completion completion,
                                                                                                 bool animated) {
    ui_detail::requireMainThread("PhotoLimitedLibraryPickerController::present");
    auto picker = std::make_shared<PhotoLimitedLibraryPickerController>(std::move(completion));
    // The navigation controller supplies the bar for Cancel and Done. It is what gets presented,
    // but the caller gets the picker itself.
    presenter.present(NavigationController::withRoot(picker), animated);
    return picker;
}

void PhotoLimitedLibraryPickerController::loadView() {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
    root->setBackgroundColor(SystemColor::systemBackground());
    setView(root);
    setTitle(Title);
    // The bar buttons and cells belong to the picker, so their actions hold it weakly; a strong
    // reference would form a cycle and keep it alive. shared_from_this needs a picker already
    // owned by a shared_ptr, as present makes it.
    std::weak_ptr<PhotoLimitedLibraryPickerController> weakSelf =
        std::static_pointer_cast<PhotoLimitedLibraryPickerController>(shared_from_this());
    navigationItem()->setLeftBarButtonItem(std::make_shared<BarButtonItem>(
        "Cancel", BarButtonItem::Style::Plain, nullptr, Action("cancel", [weakSelf](Object*, const Event*) {
            if (auto self = weakSelf.lock()) self->cancel();
        })));
    navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        "Done", BarButtonItem::Style::Done, nullptr, Action("done", [weakSelf](Object*, const Event*) {
            if (auto self = weakSelf.lock()) self->done();
        })));

    auto& library = PhotoLibrary::sharedPhotoLibrary();
    // Access is ignored on purpose: under limited access an ordinary fetch would leave out the
    // very photos the learner has come here to add.
    assets_ = library.fetchAssetsIgnoringAccess();
    // A copy to edit, so marks can be dropped on Cancel without touching the library.
    marked_ = library.limitedIdentifiers();
    const std::string folder = library.folder();

    scroll_ = std::make_shared<ScrollView>(root->bounds());
    root->addSubview(scroll_);
    prompt_ = std::make_shared<Label>();
    prompt_->setText(Prompt);
    prompt_->setFont(Font::preferredFont(TextStyle::Footnote));
    prompt_->setTextColor(SystemColor::secondaryLabel());
    prompt_->setNumberOfLines(0);
    scroll_->addSubview(prompt_);
    for (const PhotoAsset& asset : assets_) {
        auto cell = std::make_shared<Button>(Button::Type::Custom);
        cell->setBackgroundColor(SystemColor::secondarySystemBackground());
        cell->setClipsToBounds(true);
        cell->setAccessibilityLabel(asset.accessibilityLabel);
        cell->setAccessibilityIdentifier(asset.localIdentifier);
        auto picture = std::make_shared<ImageView>(thumbnailOf(asset, folder));
        picture->setContentMode(ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        cell->addSubview(picture);
        if (asset.mediaType == PhotoAsset::MediaType::Video) {
            auto length = std::make_shared<Label>();
            length->setText(asset.durationText());
            length->setFont(Font::systemFont(12, FontWeight::Semibold));
            length->setTextColor(Color::white());
            length->setTextAlignment(TextAlignment::Right);
            cell->addSubview(length);
        }
        auto badge = std::make_shared<View>(Rect{0, 0, BadgeSide, BadgeSide});
        // The badge lies on top of the button and must not take the tap meant for it.
        badge->setUserInteractionEnabled(false);
        badge->layer()->setCornerRadius(BadgeSide / 2);
        badge->layer()->setBorderWidth(2);
        badge->layer()->setBorderColor(Color::white());
        auto check = std::make_shared<Label>(Rect{0, 0, BadgeSide, BadgeSide});
        check->setText("✓");
        check->setFont(Font::systemFont(15, FontWeight::Bold));
        check->setTextColor(Color::white());
        check->setTextAlignment(TextAlignment::Center);
        badge->addSubview(check);
        cell->addSubview(badge);
        const std::string identifier = asset.localIdentifier;
        cell->addTarget(nullptr, Action("toggle", [weakSelf, identifier](Object*, const Event*) {
                            if (auto self = weakSelf.lock()) self->toggle(identifier);
                        }),
                        ControlEvent::TouchUpInside);
        scroll_->addSubview(cell);
        cells_.push_back(cell);
        badges_.push_back(badge);
        // Comes after both push_backs, because showMark finds the cell and badge by the asset's
        // index.
        showMark(identifier);
    }
}

void PhotoLimitedLibraryPickerController::viewDidLayoutSubviews() {
    auto root = viewIfLoaded();
    // A layout pass may come before loadView has made the scroll view; there is nothing to place
    // then.
    if (!root || !scroll_) return;
    const Rect bounds = root->bounds();
    scroll_->setFrame(bounds);
    const EdgeInsets safe = root->safeAreaInsets();
    const double width = bounds.size.width - safe.left - safe.right;
    // The generous height lets the prompt wrap onto as many lines as the width requires; the
    // measured height then decides where the grid starts.
    const Size promptSize = prompt_->sizeThatFits({width - 2 * Margin, 10'000});
    // The content starts below the bars; the scroll view itself stays under them.
    prompt_->setFrame({safe.left + Margin, safe.top + 12, width - 2 * Margin, promptSize.height});
    // Aims at cells of at least 120 points but keeps three columns on narrow screens. A width of
    // 820 gives 6 columns with sides of (820 - 10) / 6 = 135; a width of 320 would give 2, so 3
    // are used with sides of about 105.
    const int columns = std::max(3, static_cast<int>(width / 120));
    const double side = (width - CellSpacing * (columns - 1)) / columns;
    const double top = safe.top + 12 + promptSize.height + 12;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        // Cells fill row by row: with 3 columns, index 7 lands in column 1 of row 2, both counted
        // from 0.
        const double x = safe.left + static_cast<double>(i % columns) * (side + CellSpacing);
        const double y = top + static_cast<double>(i / columns) * (side + CellSpacing);
        cells_[i]->setFrame({x, y, side, side});
        // The parts are told apart by identity first and type second: the badge, then a label as
        // the video's length, then the picture. Another label added straight to a cell would be
        // placed over the length.
        for (const auto& part : cells_[i]->subviews()) {
            if (part == badges_[i]) {
                part->setFrame({side - BadgeSide - 6, side - BadgeSide - 6, BadgeSide, BadgeSide});
            } else if (std::dynamic_pointer_cast<Label>(part)) {
                // Ends at side - 36, which leaves 6 points before the badge's left edge at side -
                // 30.
                part->setFrame({6, side - 22, side - BadgeSide - 18, 16});
            } else {
                part->setFrame({0, 0, side, side});
            }
        }
    }
    // Rounds up so a part-filled last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
    // An empty grid gives 0 and leaves just the prompt and insets.
    const std::size_t rows = (cells_.size() + columns - 1) / columns;
    scroll_->setContentSize({bounds.size.width, top + static_cast<double>(rows) * (side + CellSpacing) + safe.bottom});
}

std::shared_ptr<Button> PhotoLimitedLibraryPickerController::cellForIdentifier(const std::string& identifier) const {
    for (std::size_t i = 0; i < assets_.size(); ++i)
        if (assets_[i].localIdentifier == identifier) return cells_[i];
    return nullptr;
}

void PhotoLimitedLibraryPickerController::showMark(const std::string& identifier) {
    for (std::size_t i = 0; i < assets_.size(); ++i) {
        if (assets_[i].localIdentifier != identifier) continue;
        const bool on = marked_.contains(identifier);
        badges_[i]->setBackgroundColor(on ? SystemColor::systemBlue() : Color(0, 0, 0, 0.25));
        for (const auto& check : badges_[i]->subviews()) check->setHidden(!on);
        cells_[i]->setSelected(on);
        // The colour and check mark are visual only, so the selected state is also put in the
        // traits for assistive technology.
        cells_[i]->setAccessibilityTraits(AccessibilityTrait::Button | AccessibilityTrait::Image |
                                          (on ? AccessibilityTrait::Selected : AccessibilityTrait::None));
    }
}

void PhotoLimitedLibraryPickerController::toggle(const std::string& identifier) {
    ui_detail::requireMainThread("PhotoLimitedLibraryPickerController::toggle");
    // Keeps identifiers without a cell out of marked_, and so out of what done adds.
    if (!cellForIdentifier(identifier)) return;
    // erase returns how many it removed: 1 means the asset was marked and is now unmarked, 0 means
    // it has to be inserted.
    if (!marked_.erase(identifier)) marked_.insert(identifier);
    showMark(identifier);
}

void PhotoLimitedLibraryPickerController::done() {
    ui_detail::requireMainThread("PhotoLimitedLibraryPickerController::done");
    auto& library = PhotoLibrary::sharedPhotoLibrary();
    // Read again rather than taken from loadView, so an identifier that joined while the screen
    // was open is not reported as added.
    const auto before = library.limitedIdentifiers();
    std::vector<std::string> added;
    // Only additions are collected; unmarking an allowed photo does not withdraw it. With {a, b}
    // allowed and {b, c} marked, just c is added and a stays allowed.
    for (const std::string& identifier : marked_)
        if (!before.contains(identifier)) added.push_back(identifier);
    library.addLimitedIdentifiers(added);
    finish(std::move(added));
}

void PhotoLimitedLibraryPickerController::cancel() {
    ui_detail::requireMainThread("PhotoLimitedLibraryPickerController::cancel");
    finish({});
}

void PhotoLimitedLibraryPickerController::finish(std::vector<std::string> added) {
    // A second Done or Cancel, for instance during the dismissal animation, must not dismiss again
    // or call the completion twice.
    if (finished_) return;
    finished_ = true;
    // The presented controller is the enclosing navigation controller, so the dismissal goes to
    // the topmost ancestor. A picker that was not presented skips it and still answers.
    auto top = rootAncestor();
    if (top && top->presentingViewController()) top->dismiss(true);
    // Moved into a local so the callback and whatever it captured are released once it has run.
    if (auto completion = std::move(completion_)) completion(added);
}

}  // namespace platform
