/*
 * Keeps named screen factories in the order of registration and writes a screen as a PNG with its
 * text description beside it. write() sets the clock, animations, orientation and device profile,
 * builds the screen in a new key window, drains the main run loop, grows the window if asked and
 * calls writeWindow(); afterwards it restores the clock mode, the animation switch and the
 * accessibility settings. build() only runs the factory on the caller's window, with none of that
 * preparation.
 */
#include "Platform/ui/testing/ScreenCatalogue.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/drawing/PendingContent.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

// A fixed moment, so that whatever reads the clock draws the same on every run.
constexpr double FixtureTime = 1'700'000'000;

// Runs the main loop until a pass reports no work. The cap of 10000 passes ends the wait for a
// screen that keeps posting new work.
void drain() {
    for (int i = 0; i < 10000 && RunLoop::main().drainOnce() > 0; ++i) {
    }
}

// How much taller the window must be to show all of the page: the root view's fitting height,
// and the most any visible scroll view scrolls down.
double hiddenHeight(Window& window) {
    // Starting from 0 and only taking maxima, the result is never negative, even when the page is
    // shorter than the window.
    double hidden = 0;
    if (!window.subviews().empty()) {
        auto& root = window.subviews().front();
        // Measured at the root's present width: a root 600 high that fits 900 gives 300.
        hidden = std::max(hidden, root->sizeThatFits({root->bounds().width(), 0}).height - root->bounds().height());
    }
    std::vector<View*> pending{&window};
    while (!pending.empty()) {
        View* view = pending.back();
        pending.pop_back();
        // Skips the whole subtree, so a scroll view inside a hidden view adds no height.
        if (view->isHidden()) continue;
        if (auto* scroll = dynamic_cast<ScrollView*>(view)) {
            EdgeInsets inset = scroll->adjustedContentInset();
            // Content of 1500 with insets of 20 and 30 in a scroll view 700 high leaves 850 out of
            // sight.
            hidden = std::max(hidden, scroll->contentSize().height + inset.top + inset.bottom - scroll->bounds().height());
        }
        for (auto& sub : view->subviews()) pending.push_back(sub.get());
    }
    return hidden;
}

// Grows the window until nothing of the page is out of sight; a self-sizing list may grow again
// once the rows that came into sight are measured.
void growToFullHeight(Window& window, double limit) {
    // Bounded, because a page whose height follows the window's would ask for more in every round.
    for (int round = 0; round < 8; ++round) {
        double hidden = hiddenHeight(window);
        Rect frame = window.frame();
        // Less than half a point counts as rounding, not as hidden content.
        if (hidden < 0.5 || frame.height() >= limit) return;
        // From a height of 800 with 300.4 hidden the window becomes 1101 high, provided the limit
        // allows it.
        window.setFrame({frame.minX(), frame.minY(), frame.width(), std::min(limit, frame.height() + std::ceil(hidden))});
        // Layout and the drain come before the next measurement, which would otherwise see the old
        // sizes.
        window.layoutIfNeeded();
        drain();
    }
}

}  // namespace

ScreenCatalogue& ScreenCatalogue::shared() {
    static auto* catalogue = new ScreenCatalogue();
    return *catalogue;
}

void ScreenCatalogue::registerScreen(std::string name, Factory factory) {
    ui_detail::requireMainThread("ScreenCatalogue::registerScreen");
    // A name registered again gets the new factory in its old place, so the order of names()
    // stays.
    for (auto& [existing, f] : screens_)
        if (existing == name) {
            f = std::move(factory);
            return;
        }
    screens_.emplace_back(std::move(name), std::move(factory));
}

std::vector<std::string> ScreenCatalogue::names() const {
    std::vector<std::string> names;
    for (auto& [name, f] : screens_) names.push_back(name);
    return names;
}

bool ScreenCatalogue::contains(const std::string& name) const {
    return std::any_of(screens_.begin(), screens_.end(), [&](auto& s) { return s.first == name; });
}

std::string ScreenCatalogue::textPathFor(const std::string& pngPath) {
    // "a/b.png" and "a/b" both give "a/b.txt"; a bare ".png" is too short to count as an extension
    // and gives ".png.txt".
    if (pngPath.size() > 4 && pngPath.compare(pngPath.size() - 4, 4, ".png") == 0) return pngPath.substr(0, pngPath.size() - 4) + ".txt";
    return pngPath + ".txt";
}

std::optional<std::string> ScreenCatalogue::write(const std::string& name, const Options& options, const std::string& pngPath,
                                                  Error* error) const {
    ui_detail::requireMainThread("ScreenCatalogue::write");
    auto it = std::find_if(screens_.begin(), screens_.end(), [&](auto& s) { return s.first == name; });
    if (it == screens_.end()) {
        if (error) *error = makeError("platform.ui.ScreenCatalogue", 1, "no screen named \"" + name + "\"");
        return std::nullopt;
    }
    // A clock the caller already made manual is left as it is, both here and at the end.
    bool wasManual = Clock::shared().isManual();
    if (!wasManual) Clock::shared().useManualTime(Date{FixtureTime});
    auto application = Application::shared();
    // An application is made only when none is shared, and only that one is taken away again
    // below.
    bool ownApplication = !application;
    if (ownApplication) {
        application = std::make_shared<Application>();
        Application::setShared(application);
    }
    auto settings = Accessibility::shared().settings();  // a screen may change them for itself
    // The manual clock never moves: an animation a screen starts while it is built (a list's
    // batch after it appeared, say) would be drawn at its start. The picture is the screen at rest.
    const bool endedAtOnce = Animation::endsImmediately();
    Animation::setEndsImmediately(true);
    application->setInterfaceOrientation(options.orientation);
    // Orientation and profile are set before the window exists, so the factory already builds for
    // them.
    application->applyProfile(options.profile);
    std::optional<std::string> text;
    {
        // This reference ends with the block, before the drain that follows and while the
        // application is still shared.
        auto window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        it->second(*window);
        drain();
        // The limit is eight times the starting height, so a window 800 high stops at 6400.
        if (options.fullHeight) growToFullHeight(*window, 8 * window->frame().height());
        text = writeWindow(*window, options.profile.scale, pngPath, error);
        window->setHidden(true);
    }
    drain();
    Accessibility::shared().setSettings(settings);
    // Drained again so that work started by restoring the settings runs before animations and
    // clock go back.
    drain();
    Animation::setEndsImmediately(endedAtOnce);
    if (ownApplication) Application::setShared(nullptr);
    if (!wasManual) Clock::shared().useSystemTime();
    return text;
}

bool ScreenCatalogue::build(const std::string& name, Window& window) const {
    ui_detail::requireMainThread("ScreenCatalogue::build");
    auto it = std::find_if(screens_.begin(), screens_.end(), [&](auto& s) { return s.first == name; });
    if (it == screens_.end()) return false;
    it->second(window);
    return true;
}

// Works on a window that is already built; write() adds the setup around it. The picture and the
// text are taken one after the other from the same laid-out window, so they show the same state.
std::optional<std::string> ScreenCatalogue::writeWindow(Window& window, double scale, const std::string& pngPath, Error* error) {
    ui_detail::requireMainThread("ScreenCatalogue::writeWindow");
    window.layoutIfNeeded();
    // Web pages draw what their engine pictured: wait for pictures asked for (and the layout
    // they bring).
    if (PendingContent::count() > 0) {
        (void)PendingContent::waitUntilDrawn(PendingContent::WriteWait);
        window.layoutIfNeeded();
    }
    auto image = snapshot(window, scale, true);
    std::string text = describe(window);
    auto png = image ? image->pngData(error) : std::nullopt;
    // Readable by everyone: files for people to look at.
    if (!png || !writeFileAtomically(pngPath, *png, 0644, error) ||
        !writeFileAtomically(textPathFor(pngPath), Data(text.begin(), text.end()), 0644, error))
        return std::nullopt;
    return text;
}

std::optional<DeviceProfile> ScreenCatalogue::profileNamed(const std::string& name) {
    if (name == "phone") return DeviceProfile::phone();
    if (name == "tablet") return DeviceProfile::tablet();
    if (name == "tablet-12.9") return DeviceProfile::tablet12_9();
    return std::nullopt;
}

std::optional<ContentSizeCategory> ScreenCatalogue::categoryNamed(const std::string& name) {
    using C = ContentSizeCategory;
    // The two tables run in parallel: "axL" is entry 9 of the short names and so means entry 9
    // here, accessibility-extra-large.
    static const std::pair<const char*, C> long_[] = {
        {"extra-small", C::ExtraSmall}, {"small", C::Small}, {"medium", C::Medium}, {"large", C::Large},
        {"extra-large", C::ExtraLarge}, {"extra-extra-large", C::ExtraExtraLarge},
        {"extra-extra-extra-large", C::ExtraExtraExtraLarge}, {"accessibility-medium", C::AccessibilityMedium},
        {"accessibility-large", C::AccessibilityLarge}, {"accessibility-extra-large", C::AccessibilityExtraLarge},
        {"accessibility-extra-extra-large", C::AccessibilityExtraExtraLarge},
        {"accessibility-extra-extra-extra-large", C::AccessibilityExtraExtraExtraLarge},
    };
    static const char* short_[] = {"xS", "S", "M", "L", "xL", "xxL", "xxxL", "aM", "aL", "axL", "axxL", "axxxL"};
    // The count is written out, so a category added to both tables has to raise it as well.
    for (int i = 0; i < 12; ++i)
        if (name == long_[i].first || name == short_[i]) return long_[i].second;
    return std::nullopt;
}

}  // namespace platform
