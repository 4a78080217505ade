/*
 * Runs a full-screen pager over an ordered list of chapter files, with one page controller per
 * chapter. The first chapter's text decides the allowed orientations. The first appearance puts
 * the engine script beside the chapters and shows page 0; neighbouring pages are then built on
 * demand from the index each page carries. Closing asks the visible chapter's script whether to
 * confirm, then dismisses either directly or with a fade and a zoom back on the host. The time
 * reports share one start timestamp, which is renewed on appearance and on activation.
 */
#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/PageDots.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/foundation/NUVFeedbackNotifications.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVCommonContentUsage.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVCommonLearn.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityChapterViewController.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityChapterWebView.hpp"

namespace zova {

using platform::InterfaceOrientation;
namespace Mask = platform::InterfaceOrientationMask;

namespace {

// A declaration is found in a tag of at most this many characters.
constexpr std::size_t interactivityMaxTagLength = 2048;

// The cast matters: std::isalnum is undefined for a negative char, which a byte of non-ASCII text
// can be.
bool interactivityIsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
}

// The attributes of one tag's text after its name: name (lowercased) -> value, unquoted.
std::vector<std::pair<std::string, std::string>> interactivityAttributes(std::string_view tag) {
    // Pairs stay in source order and duplicates are kept, so the caller picks which one counts.
    // For example, a="x y" b=z c yields a with "x y", b with "z" and c with an empty value.
    std::vector<std::pair<std::string, std::string>> found;
    std::size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && !interactivityIsNameCharacter(tag[i])) ++i;
        std::size_t nameStart = i;
        while (i < tag.size() && interactivityIsNameCharacter(tag[i])) ++i;
        // Only separators were left, such as the slash of a self-closing tag. Past this point a
        // pass has consumed at least one name character, so the loop must end.
        if (nameStart == i) break;
        std::string name = platform::Text::lowercased(tag.substr(nameStart, i - nameStart));
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        std::string value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                char quote = tag[i++];
                auto end = tag.find(quote, i);
                // A quote that is never closed takes the rest of the tag as its value.
                if (end == std::string_view::npos) end = tag.size();
                value = tag.substr(i, end - i);
                // After an unclosed quote this is one past the size. That is harmless because the
                // loops test i < tag.size() before they read.
                i = end + 1;
            } else {
                // An unquoted value runs to the next space or '>', so a slash stays in it: b=z/
                // gives "z/".
                std::size_t start = i;
                while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i])) && tag[i] != '>') ++i;
                value = tag.substr(start, i - start);
            }
        }
        found.emplace_back(std::move(name), std::move(value));
    }
    return found;
}

}  // namespace

NUVHTMLInteractivityViewController::NUVHTMLInteractivityViewController() {
    // Over the whole screen: the host's page stays under it for the zoom back.
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
}

NUVHTMLInteractivityViewController::~NUVHTMLInteractivityViewController() {
    // Controls moved onto another view leave it; on the player's own view they go with it (that
    // view's layout would reach back into this controller while it is being destroyed).
    auto own = viewIfLoaded();
    // Either control may be null: the button when showCloseButton_ was off, the dots when there
    // were fewer than two chapters, and both when the view never loaded.
    for (const std::shared_ptr<platform::View>& control : {std::shared_ptr<platform::View>(closeButton_),
                                                          std::shared_ptr<platform::View>(pageControl_)}) {
        auto superview = control ? control->superview() : nullptr;
        if (superview && superview != own) control->removeFromSuperview();
    }
}

// An empty result means that no declaration was found, which lets the caller keep its default.
// Words from several declarations are pooled: one tag with "Portrait" and another with "landscape"
// together give Mask::All.
std::optional<unsigned> NUVHTMLInteractivityViewController::orientationMaskForChapterText(std::string_view html) {
    std::set<std::string> words;
    bool declared = false;
    // Offsets found in this copy are used on html below, so both texts must have the same length
    // and byte positions.
    std::string lowered = platform::Text::lowercased(html);
    std::size_t at = 0;
    while ((at = lowered.find("<meta", at)) != std::string::npos) {
        std::size_t start = at + 5;
        // Moving past "<meta" before any check means that each continue below still advances the
        // search.
        at = start;
        // A longer tag name such as "<metadata" also matches the search text but is a different
        // element.
        if (start < lowered.size() && interactivityIsNameCharacter(lowered[start])) continue;
        auto end = lowered.find('>', start);
        // Without a '>' from here to the end, no later tag can be complete either, so the search
        // stops instead of skipping ahead.
        if (end == std::string::npos) break;
        if (end - start > interactivityMaxTagLength) continue;
        // Values are read from the original text so that only names are case-blind.
        auto attributes = interactivityAttributes(html.substr(start, end - start));
        std::optional<std::string> name, content;
        for (auto& [key, value] : attributes) {
            // The first of several attributes with the same name wins; later ones are ignored.
            if (key == "name" && !name) name = value;
            if (key == "content" && !content) content = value;
        }
        // The declared name is trimmed and lowercased before the comparison, so
        // OrientationMetaName has to be lowercase itself to match.
        if (!name || platform::Text::lowercased(platform::Text::trimmingWhitespace(*name)) != OrientationMetaName) continue;
        // Set before the content is looked at: a declaration with missing or unknown content still
        // counts, and ends as Landscape rather than as no declaration.
        declared = true;
        std::string_view list = content ? std::string_view(*content) : std::string_view();
        // Splits on commas. With "portrait, landscape" the first pass stores "portrait" and leaves
        // " landscape"; the second finds no comma, trims and stores the rest, then stops. An empty
        // list stores one empty word, which matches neither test below.
        while (true) {
            auto comma = list.find(',');
            words.insert(platform::Text::lowercased(platform::Text::trimmingWhitespace(list.substr(0, comma))));
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
    }
    if (!declared) return std::nullopt;
    bool portrait = words.contains("portrait"), landscape = words.contains("landscape");
    if (portrait && landscape) return Mask::All;
    if (portrait) return Mask::Portrait;
    // Reached for landscape alone and also when neither word was recognised.
    return Mask::Landscape;
}

void NUVHTMLInteractivityViewController::configureSupportedInterfaceOrientations() {
    // The default is set first, so an empty chapter list, a missing or unreadable file and a
    // chapter without a declaration all leave the player in landscape.
    supportedOrientationsMask_ = Mask::Landscape;
    if (chapterPaths_.empty()) return;
    const auto& first = chapterPaths_.front();
    if (!platform::FileManager::defaultManager().fileExists(first)) return;
    auto bytes = platform::readFile(first, MaxDeclarationReadBytes);
    if (!bytes) {
        platform::Log::debug("web", "interactivity: the first chapter could not be read for its orientations");
        return;
    }
    std::string text(bytes->begin(), bytes->end());
    if (auto mask = orientationMaskForChapterText(text)) supportedOrientationsMask_ = *mask;
}

// Only an exact portrait mask asks for portrait; a mask of All is handled like landscape. When
// isTavix() is false the answer is then fixed at LandscapeLeft. When it is true, a current
// orientation that is not portrait is kept, so a screen already on its side need not turn.
InterfaceOrientation NUVHTMLInteractivityViewController::preferredInterfaceOrientationForPresentation() const {
    bool portraitOnly = supportedOrientationsMask_ == Mask::Portrait;
    if (portraitOnly) return InterfaceOrientation::Portrait;
    if (!NUVDeviceAdditions::isTavix()) return InterfaceOrientation::LandscapeLeft;
    auto application = platform::Application::shared();
    auto current = application ? application->interfaceOrientation() : InterfaceOrientation::Unknown;
    if (platform::isPortrait(current)) return InterfaceOrientation::LandscapeLeft;
    return current;
}

void NUVHTMLInteractivityViewController::viewDidLoad() {
    PageViewController::viewDidLoad();
    view()->setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
    setDataSource(std::static_pointer_cast<NUVHTMLInteractivityViewController>(shared_from_this()));
    setDelegate(std::static_pointer_cast<NUVHTMLInteractivityViewController>(shared_from_this()));
    setupControls();
    viewHasAppeared_ = false;
    // configureSupportedInterfaceOrientations() leaves a mask taken from its own choices, so this
    // fallback serves a player whose mask is still zero when the view loads.
    if (supportedOrientationsMask_ == 0) supportedOrientationsMask_ = Mask::LandscapeLeft;
    observeApplication();
}

void NUVHTMLInteractivityViewController::observeApplication() {
    // The handlers hold the player weakly, so a registered observation does not keep it alive.
    // shared_from_this() needs an owning shared_ptr, which is why this cannot run from the
    // constructor.
    std::weak_ptr<NUVHTMLInteractivityViewController> weak =
        std::static_pointer_cast<NUVHTMLInteractivityViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    auto observe = [&](const char* name, void (NUVHTMLInteractivityViewController::*handler)()) {
        // Each call appends, so running observeApplication() twice on one player would make every
        // handler fire twice per notification.
        observations_.push_back(center.observe(name, nullptr, nullptr, [weak, handler](const platform::Notification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        }));
    };
    observe(platform::Application::WillResignActiveNotification, &NUVHTMLInteractivityViewController::applicationWillResignActive);
    observe(platform::Application::DidBecomeActiveNotification, &NUVHTMLInteractivityViewController::applicationDidBecomeActive);
    observe(platform::Application::WillTerminateNotification, &NUVHTMLInteractivityViewController::applicationWillTerminate);
    observe(NUVFeedbackNotifications::FeedbackModalPresentedNotification,
            &NUVHTMLInteractivityViewController::feedbackModalPresented);
    observe(NUVFeedbackNotifications::FeedbackModalDismissedNotification,
            &NUVHTMLInteractivityViewController::feedbackModalDismissed);
}

// Reads showCloseButton_ and chapterPaths_ once, while the view loads. Both must be set before
// then; a later change adds or removes no control.
void NUVHTMLInteractivityViewController::setupControls() {
    auto root = view();
    if (showCloseButton_) {
        closeButton_ = std::make_shared<platform::Button>(platform::Button::Type::Custom, platform::Rect{0, 0, 50, 49});
        closeButton_->setImage(platform::Image::named(CloseButtonImageName), platform::ControlState::Normal);
        closeButton_->setAccessibilityLabel(std::string("Close"));
        // The button belongs to the player and keeps this action, so a strong capture would form
        // an ownership cycle.
        std::weak_ptr<NUVHTMLInteractivityViewController> weak =
            std::static_pointer_cast<NUVHTMLInteractivityViewController>(shared_from_this());
        closeButton_->addTarget(nullptr, platform::Action("closeInteractivity", [weak](platform::Object*, const platform::Event*) {
                                    if (auto self = weak.lock()) self->closeInteractivity();
                                }),
                                platform::ControlEvent::TouchUpInside);
        root->addSubview(closeButton_);
    }
    // A single chapter gets no dots, so pageControl_ stays null and its users must check it.
    if (chapterPaths_.size() >= 2) {
        auto bounds = root->bounds();
        pageControl_ = std::make_shared<platform::PageDots>();
        // The strip fills the bottom 20 points: in a view 800 high it starts at 780. The flexible
        // top margin below keeps it at the lower edge when the view is resized or rotated.
        pageControl_->setFrame({0, bounds.height() - 20, bounds.width(), 20});
        pageControl_->setPageIndicatorTintColor(platform::Color::black().withAlphaComponent(0.3));
        pageControl_->setCurrentPageIndicatorTintColor(platform::Color::black().withAlphaComponent(0.6));
        pageControl_->setNumberOfPages(int(chapterPaths_.size()));
        namespace Resize = platform::AutoresizingMask;
        pageControl_->setAutoresizingMask(Resize::FlexibleLeftMargin | Resize::FlexibleWidth |
                                          Resize::FlexibleRightMargin | Resize::FlexibleTopMargin);
        root->addSubview(pageControl_);
    }
}

// Callers also rely on this as their null check: after a true result they use learnAsset_ without
// testing it again.
bool NUVHTMLInteractivityViewController::recordsTimeOnContent() const { return learnAsset_ && launchedDirectly_; }

void NUVHTMLInteractivityViewController::viewWillAppear(bool animated) {
    PageViewController::viewWillAppear(animated);
    // Every appearance starts a new span, even when nothing is recorded; the methods that report
    // time decide for themselves whether to use it.
    currentAssetViewStartTimestamp_ = NUVDateAdditions::currentGMTInMilliseconds();
    if (recordsTimeOnContent()) NUVCommonLearn::captureContentViewedEvent(learnAsset_);
}

void NUVHTMLInteractivityViewController::viewDidAppear(bool animated) {
    PageViewController::viewDidAppear(animated);
    // The flag keeps a later appearance, for instance after something covered the player, from
    // sending the user back to page 0.
    if (viewHasAppeared_ || chapterPaths_.empty()) return;
    // The chapters' script elements name the engine next to them.
    auto folder = platform::URL::fileURL(chapterPaths_.front()).deletingLastPathComponent().path();
    // Done before the first page exists, so that the script is in place when a chapter asks for
    // it. Only the first chapter's folder is served. A failure is logged and the chapters still
    // open.
    if (!installJavaScriptEngineInFolder(folder))
        platform::Log::info("web", "interactivity: the engine script could not be placed beside the chapters");
    auto first = makePage(0);
    setViewControllers({first}, Direction::Forward, true);
    currentPage_ = 0;
    if (pageControl_) pageControl_->setCurrentPage(0);
    viewHasAppeared_ = true;
}

// True means that an engine file is in the folder, whether it was there already or has just been
// copied from the app bundle. A missing folder, a missing resource, or a failed read or write
// gives false.
bool NUVHTMLInteractivityViewController::installJavaScriptEngineInFolder(const std::string& folder) {
    auto& files = platform::FileManager::defaultManager();
    if (folder.empty() || !files.isDirectory(folder)) return false;
    // The separator is added only when needed: "/a" and "/a/" lead to the same target.
    std::string target = folder + (folder.back() == '/' ? "" : "/") + NUVHTMLInteractivityChapterViewController::EngineFileName;
    // A package's own engine wins: never replaced.
    if (files.fileExists(target)) return true;
    auto source = platform::Bundle::main()->pathForResource("ZovaJavaScriptEngine", "js");
    if (!source) return false;
    auto bytes = platform::readFile(*source);
    if (!bytes) return false;
    // The atomic write matters because of the existence check above: a file cut short would be
    // taken for the package's own engine on every later run and never be replaced.
    return platform::writeFileAtomically(target, *bytes);
}

// Each call makes a new page and keeps no reference to it; the index stored in the page is what
// pageBefore, pageAfter and currentPage_ work from. An index outside the list still gives a page,
// but one without a chapter path.
std::shared_ptr<NUVHTMLInteractivityChapterViewController> NUVHTMLInteractivityViewController::makePage(std::int64_t index) {
    auto page = std::dynamic_pointer_cast<NUVHTMLInteractivityChapterViewController>(
        NUVStoryboardAdditions::instantiateContentPlayersHTMLInteractivityChapterVC());
    if (!page) {
        platform::Log::error("web", "interactivity: the Learn scene made no chapter page");
        return nullptr;
    }
    page->setChapterIndex(index);
    page->setAssetID(assetID_);
    page->setInteractivityDelegate(std::static_pointer_cast<NUVHTMLInteractivityViewController>(shared_from_this()));
    if (learnAsset_) page->setLearnAsset(learnAsset_);
    if (communicationAsset_) page->setCommunicationAsset(communicationAsset_);
    if (index >= 0 && std::size_t(index) < chapterPaths_.size()) page->setChapterPath(chapterPaths_[std::size_t(index)]);
    return page;
}

std::shared_ptr<platform::ViewController> NUVHTMLInteractivityViewController::pageBefore(platform::PageViewController&,
                                                                                       platform::ViewController& page) {
    auto* chapter = dynamic_cast<NUVHTMLInteractivityChapterViewController*>(&page);
    // Null tells the pager that there is nothing before this page, so the first chapter does not
    // wrap round to the last.
    if (!chapter || chapter->chapterIndex() <= 0) return nullptr;
    return makePage(chapter->chapterIndex() - 1);
}

std::shared_ptr<platform::ViewController> NUVHTMLInteractivityViewController::pageAfter(platform::PageViewController&,
                                                                                      platform::ViewController& page) {
    auto* chapter = dynamic_cast<NUVHTMLInteractivityChapterViewController*>(&page);
    // The size is made signed before 1 is taken off, as an unsigned zero would wrap to a huge
    // number. With three chapters, index 2 meets the limit of 2 and ends the sequence.
    if (!chapter || chapter->chapterIndex() >= std::int64_t(chapterPaths_.size()) - 1) return nullptr;
    return makePage(chapter->chapterIndex() + 1);
}

void NUVHTMLInteractivityViewController::pageViewControllerDidFinishAnimating(
    platform::PageViewController&, bool, const std::vector<std::shared_ptr<platform::ViewController>>&, bool) {
    // Whether or not the turn completed, the page on show is the truth.
    auto page = visiblePage();
    if (!page) return;
    // The index is read from the page itself rather than counted up or down: a swipe from page 1
    // towards page 2 that is abandoned leaves currentPage_ at 1.
    currentPage_ = page->chapterIndex();
    if (pageControl_) pageControl_->setCurrentPage(int(currentPage_));
}

// Null before the first page has been set, so each caller checks the result.
std::shared_ptr<NUVHTMLInteractivityChapterViewController> NUVHTMLInteractivityViewController::visiblePage() const {
    const auto& pages = viewControllers();
    if (pages.empty()) return nullptr;
    return std::dynamic_pointer_cast<NUVHTMLInteractivityChapterViewController>(pages.front());
}

void NUVHTMLInteractivityViewController::closeInteractivity() {
    auto page = visiblePage();
    auto webView = page ? page->webView() : nullptr;
    if (!webView) {
        // No chapter to ask.
        closeInteractivityWithConfirmation(false, std::nullopt);
        return;
    }
    std::weak_ptr<NUVHTMLInteractivityViewController> weak =
        std::static_pointer_cast<NUVHTMLInteractivityViewController>(shared_from_this());
    // The answer arrives in a callback, possibly after the player has gone, hence the weak capture
    // and the early return.
    webView->evaluate(ConfirmDismissalScript, [weak](std::optional<platform::Value> result, std::optional<platform::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        // Only a real boolean true leads to the question. A script error, a missing result or
        // another type, such as the text "true", closes the player at once, so a chapter that
        // cannot answer does not block the way out.
        bool confirm = !error && result && result->isBool() && result->boolValue().value_or(false);
        self->closeInteractivityWithConfirmation(confirm, std::nullopt);
    });
}

// Without confirmation this dismisses immediately. Otherwise it only presents the question, and
// the OK action does the dismissing.
void NUVHTMLInteractivityViewController::closeInteractivityWithConfirmation(bool confirmation,
                                                                            const std::optional<std::string>& message) {
    if (!confirmation) {
        dismiss();
        return;
    }
    // The downloaded table's text, else the shipped one: the question is never shown as a key.
    auto& localizer = NUVLocalization::sharedLocalizer();
    auto text = message ? *message : localizer.localizedValueForKey(CloseMessageKey);
    auto style = NUVDeviceAdditions::isTavix() ? platform::AlertDialog::Style::Alert : platform::AlertDialog::Style::ActionSheet;
    auto alert = platform::AlertDialog::make(std::string(), text, style);
    std::weak_ptr<NUVHTMLInteractivityViewController> weak =
        std::static_pointer_cast<NUVHTMLInteractivityViewController>(shared_from_this());
    alert->addAction(platform::AlertDialogAction::make(localizer.localizedValueForKey("NUV.ALERT.OK.TITLE"),
                                                       platform::AlertDialogAction::Style::Default, [weak](auto&) {
                                                           if (auto self = weak.lock()) self->dismiss();
                                                       }));
    // Cancel has no handler: the alert goes and the player stays on its current page.
    alert->addAction(platform::AlertDialogAction::make(localizer.localizedValueForKey("NUV.ALERT.CANCEL.TITLE"),
                                                       platform::AlertDialogAction::Style::Cancel));
    present(alert, true);
}

// Picks the controller that has to perform the dismissal. The result can be null, either without a
// host or when the host has no navigation controller; dismiss() then falls back to the player
// itself.
std::shared_ptr<platform::ViewController> NUVHTMLInteractivityViewController::presenter() const {
    if (!containingController_) return nullptr;
    if (NUVDeviceAdditions::isTavix()) return containingController_;
    return containingController_->navigationController();
}

void NUVHTMLInteractivityViewController::dismiss() {
    auto presenting = presenter();
    // Without the host it was presented from, the player dismisses itself.
    auto dismisser = presenting ? presenting : std::static_pointer_cast<platform::ViewController>(shared_from_this());
    // A direct launch closes with the standard animation. Otherwise three steps follow one
    // another: the chapter and button fade, the player is dismissed without animation, and the
    // host's page zooms back.
    if (launchedDirectly_) {
        dismisser->dismiss(true, [] {});
    } else {
        std::weak_ptr<NUVHTMLInteractivityViewController> weak =
            std::static_pointer_cast<NUVHTMLInteractivityViewController>(shared_from_this());
        auto page = visiblePage();
        std::shared_ptr<platform::View> webView = page ? page->webView() : nullptr;
        auto button = closeButton_;
        // The first block captures locals by reference, so it has to run before this method
        // returns. The completion runs later and therefore owns its copy of dismisser, while
        // holding the player weakly.
        platform::View::animate(
            FadeDuration,
            [&] {
                if (webView) webView->setAlpha(0);
                if (button) button->setAlpha(0);
            },
            [weak, dismisser](bool) {
                dismisser->dismiss(false, [weak] {
                    auto self = weak.lock();
                    // The player may have been released once it was dismissed, and then the zoom
                    // is simply left out.
                    if (!self || !self->zoom_ || !self->containingController_) return;
                    auto navigation = self->containingController_->navigationController();
                    auto top = navigation ? navigation->topViewController() : nullptr;
                    if (top && top->viewIfLoaded()) self->zoomOut(top->view());
                });
            });
    }
    // Sent when the dismissal starts, without waiting for it to finish. As recordsTimeOnContent()
    // requires launchedDirectly_, it goes only with the first branch above; a close with the fade
    // reports no time here.
    if (recordsTimeOnContent()) {
        auto metaData = learnAsset_->metaData();
        NUVCommonContentUsage::captureSpentTimeOnContentEvent(
            NUVDateAdditions::currentGMTInMilliseconds(), currentAssetViewStartTimestamp_.value_or(0),
            learnAsset_->assetID().value_or(0), metaData ? metaData->principalAssetID().value_or(0) : 0);
    }
}

void NUVHTMLInteractivityViewController::zoomOut(const std::shared_ptr<platform::View>& view, std::function<void()> completion) {
    // With nothing to animate, the completion is still called, so a caller can depend on it.
    if (!view || view->subviews().empty()) {
        if (completion) completion();
        return;
    }
    // The topmost subview is taken to be the zoom snapshot and is removed afterwards, so whoever
    // prepares the zoom must leave the snapshot last in the view.
    auto snapshot = view->subviews().back();
    platform::View::animate(
        ZoomOutDuration, [&] { snapshot->setTransform(platform::AffineTransform::identity()); },
        [snapshot, completion = std::move(completion)](bool) {
            snapshot->removeFromSuperview();
            if (completion) completion();
        });
}

// An asset without a known package folder gives an empty string, not an error.
std::string NUVHTMLInteractivityViewController::assetPackagePath() const {
    return NUVPersistentService::learnAssetPackageFolderPath(assetID_).value_or(std::string());
}

// Reports the span up to now; applicationDidBecomeActive() then starts the next one. With a start
// of 1000, resigning at 5000, activation at 9000 and closing at 10000, the reports carry 1000 to
// 5000 and 9000 to 10000, so the 4000 ms between them fall in neither.
void NUVHTMLInteractivityViewController::applicationWillResignActive() {
    if (!recordsTimeOnContent()) return;
    auto metaData = learnAsset_->metaData();
    NUVCommonContentUsage::pauseSpentTimeOnContentEvent(NUVDateAdditions::currentGMTInMilliseconds(),
                                                        currentAssetViewStartTimestamp_.value_or(0),
                                                        learnAsset_->assetID().value_or(0),
                                                        metaData ? metaData->principalAssetID().value_or(0) : 0);
}

void NUVHTMLInteractivityViewController::applicationDidBecomeActive() {
    currentAssetViewStartTimestamp_ = NUVDateAdditions::currentGMTInMilliseconds();
}

void NUVHTMLInteractivityViewController::applicationWillTerminate() {
    // Needs a direct launch and a session marked as having gone to the background while viewing
    // content. No timestamps are passed from here, only the two IDs.
    if (!NUVAppSession::sharedSession().enteredBackgroundViewingContent() || !launchedDirectly_) return;
    // The asset is not required here: the IDs fall back to the player's own.
    auto metaData = learnAsset_ ? learnAsset_->metaData() : nullptr;
    auto assetID = learnAsset_ ? learnAsset_->assetID().value_or(assetID_) : assetID_;
    auto principalID = metaData ? metaData->principalAssetID().value_or(principalAssetID_) : principalAssetID_;
    NUVCommonContentUsage::captureSpentTimeOnContentWhenAppTeriminateEvent(assetID, principalID);
}

// Closes the current span as the feedback opens, so the time spent in it is not added to the
// content's.
void NUVHTMLInteractivityViewController::feedbackModalPresented() {
    if (!recordsTimeOnContent()) return;
    auto metaData = learnAsset_->metaData();
    NUVCommonContentUsage::captureSpentTimeOnContentEvent(NUVDateAdditions::currentGMTInMilliseconds(),
                                                          currentAssetViewStartTimestamp_.value_or(0),
                                                          learnAsset_->assetID().value_or(0),
                                                          metaData ? metaData->principalAssetID().value_or(0) : 0);
}

// Opens a new span and records a new view, but only when isTavix() is true. viewWillAppear() takes
// the same two steps whenever the player's view appears again.
void NUVHTMLInteractivityViewController::feedbackModalDismissed() {
    if (!recordsTimeOnContent() || !NUVDeviceAdditions::isTavix()) return;
    currentAssetViewStartTimestamp_ = NUVDateAdditions::currentGMTInMilliseconds();
    NUVCommonLearn::captureContentViewedEvent(learnAsset_);
}

std::string NUVHTMLInteractivityViewController::describeLine() const {
    std::string line = PageViewController::describeLine();
    // Pages count from 0 inside and from 1 here: currentPage_ 0 of three chapters reads "page
    // 1/3".
    line += " page " + std::to_string(currentPage_ + 1) + "/" + std::to_string(chapterPaths_.size());
    // Tests the superview as well, because the button can exist without being on any view.
    if (closeButton_ && closeButton_->superview()) line += " close";
    return line;
}

}  // namespace zova
