/*
 * Puts five learn asset pages into the screen catalogue, each built from fixture data.
 * registerLearnPageGallery pairs a name with a PageSetup, and registerPage stores a callback that
 * makes a LearnPageGalleryScreen the window's root. The screen builds its page in viewDidLoad:
 * frames first, then the phone bars, then the records and picture, and last the modal widths.
 * Scrolling waits for viewDidLayoutSubviews, because it needs the table's height.
 */
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/learn/ui/LearnPageGallery.hpp"

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDelegate.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace pagegallery {

// The catalogue's records live in files of their own in the app's temporary folder, made afresh
// by each process: the learner's store is never touched.
const std::shared_ptr<platform::ManagedObjectContext>& galleryContext() {
    return learnGalleryContext("LearnPageGallery");
}

// Fixture values for one asset. The entries below fill it by position, so a reordered or inserted
// field changes what they mean. The text pointers are not owned and must outlive the struct, as
// string literals do.
struct GalleryAsset {
    std::int64_t id;
    const char* type;
    const char* title;
    const char* description;
    double learnerRating;
    double average;
    std::int64_t count;
    bool completed;
};

// Inserts a metadata record and a learner record under the same asset ID and links them, so the
// returned learner record leads to both. Nothing is looked up first: opening a screen again in the
// same process inserts another pair with the same ID.
std::shared_ptr<NUVLearnAssetUserData> makeAsset(const GalleryAsset& fixture) {
    const auto& context = galleryContext();
    auto meta = context->insert<NUVLearnAssetMetaData>();
    meta->setAssetID(fixture.id);
    meta->setPrincipalAssetID(fixture.id);
    meta->setTitle(std::string(fixture.title));
    meta->setDesc(std::string(fixture.description));
    meta->setAssetContentType(std::string(fixture.type));
    meta->setAverageRating(fixture.average);
    meta->setTotalRating(fixture.count);
    auto user = context->insert<NUVLearnAssetUserData>();
    user->setAssetID(fixture.id);
    user->setLearnerID(1001);
    user->setLearnerRating(fixture.learnerRating);
    user->setIsStreamed(true);
    user->setIsCompleted(fixture.completed);
    user->setMetaData(meta);
    return user;
}

// A dusk over hills, drawn here so the catalogue needs no picture files.
std::shared_ptr<platform::Image> galleryPicture(double width, double height) {
    // The casts drop any fraction, so a width of 375.5 gives a bitmap 375 wide. If no bitmap can
    // be made the result is null, and the page is handed no picture.
    auto bitmap = platform::BitmapContext::make(int(width), int(height), platform::BitmapContext::Format::PremultipliedBGRA, 1);
    if (!bitmap) return nullptr;
    auto& context = bitmap->context();
    // The gradient's line runs over the first 70% of the height, for example from 0 to 420 in a
    // picture 600 high.
    context.drawLinearGradient({platform::Color{0.16, 0.30, 0.55, 1}, platform::Color{0.93, 0.56, 0.35, 1}}, {0, 1},
                               {0, 0}, {0, height * 0.7});
    context.setFillColor(platform::Color{0.10, 0.22, 0.20, 1});
    // Both hills reach past the picture, so only their crowns show. This one spans -0.3 to 0.7 of
    // the width and 0.6 to 1.2 of the height. The next spans 0.35 to 1.35 of the width and is
    // drawn later, so it stands in front where they overlap.
    context.fillEllipse({-width * 0.3, height * 0.6, width * 1.0, height * 0.6});
    context.setFillColor(platform::Color{0.06, 0.15, 0.14, 1});
    context.fillEllipse({width * 0.35, height * 0.68, width * 1.0, height * 0.55});
    return bitmap->makeImage();
}

// What one catalogue entry can vary. An empty taskInfo is passed on to the page as it is, and a
// raised of 0 leaves the table unscrolled.
struct PageSetup {
    GalleryAsset asset;
    std::optional<platform::Dictionary> taskInfo;
    bool modal = false;
    // How far the rows are raised, as a share of the first screen.
    double raised = 0;
};

// The page fills the screen as the pager shows it. On phones the screen also holds what the
// pager puts around its pages: the clear navigation bar the table's top is tied to and, on the
// bottom safe-area edge, the toolbar (empty here) under which the title row ends.
class LearnPageGalleryScreen : public platform::ViewController, public NUVLearnAssetDetailCustomBarHolder {
public:
    // Serves as the modal's frame and as its width in both orientations, so these agree by
    // construction.
    static constexpr double ModalSide = 600;
    explicit LearnPageGalleryScreen(PageSetup setup) : setup_(std::move(setup)) {}
    std::string_view className() const override { return "LearnPageGalleryScreen"; }
    // Null until addPhoneBars has run, and so for good on a tablet, where viewDidLoad skips that
    // call.
    std::shared_ptr<platform::View> customNavigationBar() const override { return customBar_; }

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        auto root = view();
        root->setBackgroundColor(platform::Color::black());
        page_ = NUVLearnAssetDetailCollectionViewCell::make();
        // Without a page the screen stays plain black; viewDidLayoutSubviews tests page_ for the
        // same reason.
        if (!page_) return;
        // The root view has no size yet: the page takes the window's (the modal a square of 600).
        auto window = platform::Application::shared() ? platform::Application::shared()->keyWindow() : nullptr;
        // With no key window to measure, the page is laid out for 375 by 812.
        const auto screen = window ? window->bounds().size : platform::Size{375, 812};
        // The modal is centred: on a 768 by 1024 screen its origin is (84, 212).
        const platform::Rect frame = setup_.modal ? platform::Rect{(screen.width - ModalSide) / 2, (screen.height - ModalSide) / 2,
                                                                   ModalSide, ModalSide}
                                                  : platform::Rect{0, 0, screen.width, screen.height};
        // The root takes that size first: a flexible page in a root of no size would grow by the
        // whole screen once the window sizes the root.
        root->setFrame({0, 0, screen.width, screen.height});
        page_->setFrame(frame);
        // The modal gets no flexible mask, so it keeps its 600 square when the views around it
        // change size.
        if (!setup_.modal)
            page_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        // The page finds the pager's bar through the view that holds it, as in the collection view.
        auto pages = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
        pages->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        root->addSubview(pages);
        pages->addSubview(page_);
        // The bars come after the page's holder, which puts them in front of it, and before the
        // page is given its asset, so customNavigationBar already has an answer by then.
        if (!NUVDeviceAdditions::isTavix()) addPhoneBars(*root, screen, window.get());
        page_->setTaskInfo(setup_.taskInfo);
        // The picture is drawn at the size of the page's own frame: 600 by 600 for the modal, the
        // whole screen otherwise.
        page_->initWithAsset(makeAsset(setup_.asset), 0, galleryPicture(frame.width(), frame.height()), false);
        page_->setShownAsModalOnTavix(setup_.modal);
        if (setup_.modal) {
            page_->setWidthForPortrait(ModalSide);
            page_->setWidthForLandscape(ModalSide);
            page_->resizeForRotation(frame.size);
        }
    }

    // Layout can run many times, but the table is raised once, so later passes don't undo the
    // user's scrolling. A table 700 high with raised at 0.5 starts at offset 350. While the height
    // is still 0 the flag stays unset and the next pass tries again.
    void viewDidLayoutSubviews() override {
        ViewController::viewDidLayoutSubviews();
        if (!page_ || raisedOnce_ || setup_.raised <= 0) return;
        if (auto table = page_->tableView(); table && table->bounds().height() > 0) {
            raisedOnce_ = true;
            table->setContentOffset({0, table->bounds().height() * setup_.raised});
        }
    }

private:
    void addPhoneBars(platform::View& root, platform::Size screen, platform::Window* window) {
        auto app = platform::Application::shared();
        // A hidden status bar, or no running application, adds no height to the bar.
        const double top = (app && !app->isStatusBarHidden()) ? app->statusBarFrame().size.height : 0;
        const double bottom = window ? window->safeAreaInsets().bottom : 0;
        auto bar = std::make_shared<platform::Toolbar>();
        bar->setFrame({0, 0, screen.width, top + platform::Toolbar::DefaultHeight});
        // Images of no size stand in for the bar's background and shadow; with the clear colour
        // below, the page shows through.
        bar->setBackgroundImage(std::make_shared<platform::Image>(0, 0, platform::Data{}));
        bar->setShadowImage(std::make_shared<platform::Image>(0, 0, platform::Data{}));
        bar->setBackgroundColor(platform::Color::clear());
        root.addSubview(bar);
        customBar_ = bar;
        auto toolbar = std::make_shared<platform::Toolbar>();
        // The phone's toolbar as the pager's manager styles it: black, opaque.
        toolbar->setBarStyle(platform::Toolbar::BarStyle::Black);
        toolbar->setTranslucent(false);
        // Reaches down through the safe area to the screen's edge. With a screen 812 high, an
        // inset of 34 and a DefaultHeight of 44, it starts at 734 and is 78 high.
        toolbar->setFrame({0, screen.height - bottom - platform::Toolbar::DefaultHeight, screen.width,
                           platform::Toolbar::DefaultHeight + bottom});
        root.addSubview(toolbar);
    }

    PageSetup setup_;
    std::shared_ptr<NUVLearnAssetDetailCollectionViewCell> page_;
    std::shared_ptr<platform::View> customBar_;
    bool raisedOnce_ = false;
};

// The callback keeps its own copy of the setup because it runs after this function has returned.
// Each run makes a new screen, so no scroll state carries over.
void registerPage(platform::ScreenCatalogue& catalogue, std::string name, PageSetup setup) {
    catalogue.registerScreen(std::move(name), [setup](platform::Window& window) {
        window.setRootViewController(std::make_shared<LearnPageGalleryScreen>(setup));
    });
}

// Rated by the learner (3.5) and by others (average 3.0 over 9 ratings), and completed.
constexpr GalleryAsset videoAsset{4101, "VIDEO", "Greeting guests at the door",
                                  "Five minutes on the first thirty seconds of a visit: eye contact, a name, and "
                                  "an offer of help before the guest has to ask.",
                                  3.5, 3.0, 9, true};
// The opposite case: no ratings at all and not completed.
constexpr GalleryAsset courseAsset{4102, "COURSE", "Opening the store",
                                   "A half-day course with the shift lead: the alarm, the tills, the floor walk "
                                   "and the opening checklist.",
                                   0, 0, 0, false};

// The casts fix the stored type at 64 bits; a bare 77 would go in as an int.
platform::Dictionary galleryTask() {
    return platform::Dictionary{{"title", "Week 1: Welcome to the floor"},
                                {"titleDesc", "Watch the greeting video before your first shift."},
                                {"endDate", std::int64_t(1893456000000)},
                                {"isMandatory", true},
                                {"recommendationID", std::int64_t(77)}};
}

}  // namespace pagegallery

void registerLearnPageGallery(platform::ScreenCatalogue& catalogue) {
    using pagegallery::PageSetup;
    // The one entry that starts scrolled, by half a table height, to show the lower rows.
    pagegallery::registerPage(catalogue, "learn.page", PageSetup{pagegallery::videoAsset, std::nullopt, false, 0.5});
    pagegallery::registerPage(catalogue, "learn.page.task",
                              PageSetup{pagegallery::videoAsset, pagegallery::galleryTask(), false, 0});
    pagegallery::registerPage(catalogue, "learn.page.course", PageSetup{pagegallery::courseAsset, std::nullopt, false, 0});
    // Drawn with the tablet profile (snapshot --profile tablet).
    pagegallery::registerPage(catalogue, "learn.page.tablet", PageSetup{pagegallery::videoAsset, std::nullopt, false, 0});
    // The true is the modal flag. It is separate from the device: whether phone bars appear still
    // depends on isTavix when the screen loads.
    pagegallery::registerPage(catalogue, "learn.page.tablet.modal", PageSetup{pagegallery::videoAsset, std::nullopt, true, 0});
}

}  // namespace zova
