#pragma once
// Steps the pager takes on a page from several places: out of full screen, the four buttons dimmed
// or restored, and what the entry says about watching.

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"
#include "Zova/shortvideo/ui/pager/ZOVAPlusScrollPageViewController.hpp"

namespace zova::pagersteps {

// No playback controls; the page draws the captions unless in picture in picture.
inline void leaveFullScreen(ZOVAPlusScrollViewCell& page) {
    page.setIsFullScreen(false);
    page.applyPlayerMode();
}

// Like, close, full screen and options.
inline void setButtonsEnabled(ZOVAPlusScrollViewCell& page, bool enabled) {
    for (const auto& button : {page.likeButton(), page.closeButton(), page.fullScreenButton(), page.actionMenuButton()}) {
        if (!button) continue;
        button->setEnabled(enabled);
        button->setAlpha(enabled ? 1.0 : ZOVAPlusScrollPageViewController::DimmedButtonAlpha);
    }
}

// A missing record or flag counts as false.
inline bool isViewed(const ZovaPlusEntry& entry) {
    return entry.zovaPlusUserRating && entry.zovaPlusUserRating->viewed().value_or(false);
}
inline bool isViewedPartially(const ZovaPlusEntry& entry) {
    return entry.zovaPlusAsset && entry.zovaPlusAsset->isViewedPartially().value_or(false);
}

inline bool videoAutoplay() { return platform::Accessibility::shared().settings().videoAutoplay; }
inline bool networkAvailable() { return NUVReachabilityController::sharedController()->isNetworkAvailable(); }

}  // namespace zova::pagersteps
