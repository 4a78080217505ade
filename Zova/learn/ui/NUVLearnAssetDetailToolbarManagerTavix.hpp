#pragma once
// The full-screen tablet's toolbar manager: the pager's buttons are items of the navigation bar
// (download on the left and favourite, trash on the right in regular width; trash, favourite,
// download on the right in compact width) and the progress bar runs along the navigation bar's
// bottom edge. The first view size seen in each orientation is kept and given back to the view
// when it next appears. Main thread only.

#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"

namespace zova {

class NUVLearnAssetDetailToolbarManagerTavix : public NUVLearnAssetDetailToolbarManager {
public:
    // Where a shown trash item goes among the right items once there are two or more.
    static constexpr std::size_t TrashNavigationIndex = 1;

    NUVLearnAssetDetailToolbarManagerTavix();
    // Takes the progress bar off the navigation bar.
    ~NUVLearnAssetDetailToolbarManagerTavix() override;

    // Empties the toolbar and places the buttons in the navigation item for the width.
    void initializeInterface() override;
    // The view's bounds become the recorded size of the device's orientation, laid out at once.
    void makeViewWillAppearChanges() override;
    // The first size of each orientation is recorded; then the items are placed again.
    void viewWillTransitionToSize(platform::Size size) override;
    void createProgressView() override;
    void toggleTrashButton(bool show) override;
    // The navigation item without right and left items.
    void removeAllButtons() override;
    // As the base with the toolbar's items; showing the buttons after hiding them also puts the
    // navigation bar's items back at once.
    void setAllButtonsHidden(bool hidden) override;

    platform::Size portraitSize() const { return portraitSize_; }
    platform::Size landscapeSize() const { return landscapeSize_; }

    // Whether the device is held in either landscape.
    static bool isDeviceLandscape();

protected:
    // In the navigation bar's right items.
    void removeFavoriteButton() override;
    void restoreFavoriteButton() override;

private:
    // The buttons in the navigation item for the current width, the toolbar left alone.
    void placeNavigationItems();

    platform::Size portraitSize_{0, 0};
    platform::Size landscapeSize_{0, 0};
    bool navigationItemsHidden_ = false;
};

}  // namespace zova
