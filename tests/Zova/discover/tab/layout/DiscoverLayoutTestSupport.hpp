#pragma once
// The Discover screen's layout read back: frames of items, headers and footers as the grid lays
// them out, on a profile and text size, over spotlights and short videos stored from the back end.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "tests/Zova/discover/tab/screen/DiscoverTestSupport.hpp"

namespace discoverlayouttest {

using discoverscreentest::SectionKind;
using zova::DiscoverViewController;

class DiscoverLayoutTest : public discoverscreentest::DiscoverScreenTest {
protected:
    // The back end's spotlights and short videos, stored through the refresh group.
    void storeContent(std::vector<discoverscreentest::SpotlightFacts> spotlights, std::size_t shortVideos = 0) {
        discover.get(zovatest::DiscoverRoutes::Spotlights, discoverscreentest::spotlightsReply(spotlights));
        std::vector<std::string> assets;
        for (std::size_t i = 0; i < shortVideos; ++i)
            assets.push_back(zovatest::ShortVideoRoutes::asset(std::int64_t(501 + i), std::int64_t(501 + i), std::int64_t(i + 1)));
        this->shortVideos.feed(zovatest::ShortVideoRoutes::feedOf(assets));
        refreshStore();
    }

    // The screen on that profile and text size, laid out.
    std::shared_ptr<DiscoverViewController> showOn(const platform::DeviceProfile& profile,
                                                   platform::ContentSizeCategory category = platform::ContentSizeCategory::Large) {
        driver->applyProfile(profile);
        driver->setContentSizeCategory(category);
        auto screen = show();
        settle();
        layOut(*screen);
        return screen;
    }

    void layOut(DiscoverViewController& screen) {
        driver->runUntilIdle();
        window->layoutIfNeeded();
        if (auto grid = screen.collectionView()) grid->layoutIfNeeded();
    }

    // The section index of a kind, or -1.
    static long sectionOf(const DiscoverViewController& screen, SectionKind kind) {
        const auto& sections = screen.sections();
        for (std::size_t i = 0; i < sections.size(); ++i)
            if (sections[i] == kind) return long(i);
        return -1;
    }

    static platform::Rect itemFrame(const DiscoverViewController& screen, std::size_t section, std::size_t item) {
        auto attributes = screen.collectionView()->layoutAttributesForItem({section, item});
        return attributes ? attributes->frame() : platform::Rect{};
    }

    static std::shared_ptr<platform::LayoutAttributes> supplementary(const DiscoverViewController& screen, const char* kind,
                                                                     std::size_t section) {
        return screen.collectionView()->layoutAttributesForSupplementaryElement(kind, {section, 0});
    }

    static std::shared_ptr<platform::CompositionalLayout> layoutOf(const DiscoverViewController& screen) {
        return std::dynamic_pointer_cast<platform::CompositionalLayout>(screen.collectionView()->collectionViewLayout());
    }
};

}  // namespace discoverlayouttest
