/*
 * Builds three sample screens from the kit's loading, empty and header views and registers them by
 * name. Each screen is a view controller that creates its views and fills them with text in
 * viewDidLoad, then sets their frames in viewDidLayoutSubviews, measured from the safe area. The
 * two screens with lists also serve as data source for those lists and hand themselves over
 * through shared_from_this, so a shared pointer has to own them. The registered functions see to
 * that by making a new controller with make_shared for the window they are given.
 */
#include "Zova/kit/gallery/KitStatesGallery.hpp"

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/ActionHeaderDelegate.hpp"
#include "Zova/kit/DateSectionHeaderView.hpp"
#include "Zova/kit/LoadingBackgroundView.hpp"
#include "Zova/kit/LoadingView.hpp"
#include "Zova/kit/NUVLoadingOverlayView.hpp"
#include "Zova/kit/NoItemCollectionViewCell.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "Zova/kit/ReuseableBannerView.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/SearchCategorySectionKind.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

using platform::IndexPath;
using platform::ListView;
using platform::Rect;
using platform::View;

std::string localized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Splits the safe area into three equal bands: the background view fills the first, the compact
// view sits centred in the second and the overlay fills the third.
class LoadingScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        background_ = LoadingBackgroundView::make();
        background_->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
        view()->addSubview(background_);
        compact_ = std::make_shared<LoadingView>();
        compact_->setText(localized("NUV.SIGNIN.SIGNINGIN.MESSAGE.TITLE"));
        view()->addSubview(compact_);
        // The empty frame is provisional; viewDidLayoutSubviews sets the real one from the page's
        // size.
        overlay_ = NUVLoadingOverlayView::initWithFrame({});
        overlay_->setTitle(localized("NUV.LEARNER.CONTENT.DOWNLOADING.MESSAGE.TITILE"));
        overlay_->startAnimating();
        overlay_->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
        view()->addSubview(overlay_);
    }
    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        double third = area.height() / 3;
        background_->setFrame({area.minX(), area.minY(), area.width(), third});
        // The compact view keeps the size it already has and is only moved, so repeated layout
        // passes give the same result. Its centre lies one and a half bands down: in an area 600
        // high each band is 200, and the centre is 300 below the top.
        auto size = compact_->bounds().size;
        compact_->setFrame({area.midX() - size.width / 2, area.minY() + third * 1.5 - size.height / 2, size.width, size.height});
        overlay_->setFrame({area.minX(), area.minY() + third * 2, area.width(), third});
    }

private:
    std::shared_ptr<LoadingBackgroundView> background_;
    std::shared_ptr<LoadingView> compact_;
    std::shared_ptr<NUVLoadingOverlayView> overlay_;
};

// An empty list over a grid whose two sections have nothing in them.
class EmptyScreen : public platform::ViewController, public platform::ListViewDataSource, public platform::GridViewDataSource {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        list_ = std::make_shared<ListView>();
        // shared_from_this cannot be used in a constructor, which is one reason this wiring
        // belongs in viewDidLoad. The cast turns the controller's pointer into the data source
        // interface, which it also implements.
        list_->setDataSource(std::dynamic_pointer_cast<platform::ListViewDataSource>(shared_from_this()));
        auto empty = NoResultsView::make();
        if (auto title = empty->titleLabel()) title->setText(localized("VST.DISCOVER.NOCONTENT.TITLE"));
        if (auto subtitle = empty->subtitleLabel()) subtitle->setText(localized("VST.DISCOVER.NOCONTENT.SUBTITLE"));
        // With no rows to cover it, the background view is what the list shows.
        list_->setBackgroundView(empty);
        list_->setTableFooterView(std::make_shared<View>());
        view()->addSubview(list_);

        // Item and group share one size, so a group holds a single cell across the full width. The
        // height of 60 is an estimate, which leaves the real height to the label's text and the
        // margins set in cellForItem.
        platform::LayoutSize size{platform::LayoutDimension::fractionalWidth(1), platform::LayoutDimension::estimated(60)};
        platform::LayoutSection section(
            platform::LayoutGroup::vertical(size, std::vector<platform::LayoutElement>{platform::LayoutItem::withSize(size)}));
        section.contentInsets = {12, 0, 12, 0};
        grid_ = std::make_shared<platform::GridView>(Rect{}, std::make_shared<platform::CompositionalLayout>(section));
        grid_->setBackgroundColor(platform::SystemColor::systemBackground());
        // The identifier registered here has to be the one cellForItem dequeues with.
        grid_->registerCellResource(NoItemCollectionViewCell::ReuseIdentifier, NoItemCollectionViewCell::LayoutName);
        grid_->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid_);
    }
    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        // The list gets 55 % of the height and the grid the rest, so together they fill the area:
        // 600 splits into 330 and 270.
        double split = area.height() * 0.55;
        list_->setFrame({area.minX(), area.minY(), area.width(), split});
        grid_->setFrame({area.minX(), area.minY() + split, area.width(), area.height() - split});
    }

    std::size_t numberOfRows(ListView&, std::size_t) override { return 0; }
    // With zero rows there is no index path to ask for; the override is here to complete the data
    // source.
    std::shared_ptr<platform::ListCell> cellForRow(ListView&, const IndexPath&) override { return nullptr; }

    std::size_t numberOfSections(platform::GridView&) override { return 2; }
    // The one item in each section is the cell that says there is nothing. A count of 0 would
    // leave the section blank, with no cell to carry the message.
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return 1; }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const IndexPath& path) override {
        auto cell = std::dynamic_pointer_cast<NoItemCollectionViewCell>(
            grid.dequeueReusableCell(NoItemCollectionViewCell::ReuseIdentifier, path));
        if (!cell) return nullptr;
        if (auto label = cell->noItemDescriptionLabel())
            label->setText(localized(path.section == 0 ? "VST.PROGRAM.NOACTIVE.TASKS.TITLE" : "VST.EVENTS.NOACTIVEEVENTS.TEXT"));
        // Top and bottom get the same margin, 14 in the first section and 24 in the second. Both
        // are set on every call because a reused cell may still hold the other section's values,
        // and the same goes for the text.
        double margin = path.section == 0 ? 14 : 24;
        if (auto top = cell->labelTopConstraint()) top->setConstant(margin);
        if (auto bottom = cell->labelBottomConstraint()) bottom->setConstant(margin);
        return cell;
    }

private:
    std::shared_ptr<ListView> list_;
    std::shared_ptr<platform::GridView> grid_;
};

// A banner above a list of headers: a section with its see-all button, one without, a date.
class HeadersScreen : public platform::ViewController,
                      public platform::ListViewDataSource,
                      public platform::ListViewDelegate,
                      public ActionHeaderDelegate {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        list_ = std::make_shared<ListView>();
        // Both header kinds are registered before the list gets its data source and delegate,
        // since viewForHeader dequeues them by these identifiers.
        list_->registerHeaderFooterResource(SectionHeaderView::ReuseIdentifier, SectionHeaderView::LayoutName);
        list_->registerHeaderFooterResource(DateSectionHeaderView::ReuseIdentifier, DateSectionHeaderView::LayoutName);
        list_->registerCell<platform::ListCell>("row");
        list_->setSectionHeaderHeight(ListView::AutomaticDimension);
        auto self = shared_from_this();
        list_->setDataSource(std::dynamic_pointer_cast<platform::ListViewDataSource>(self));
        list_->setDelegate(std::dynamic_pointer_cast<platform::ListViewDelegate>(self));
        view()->addSubview(list_);

        for (int i = 0; i < 2; ++i) {
            // The 375 by 80 frame is a starting size; viewDidLayoutSubviews replaces it with the
            // page's width and a measured height.
            auto banner = ReuseableBannerView::make({0, 0, 375, 80});
            bool pending = i == 0;
            platform::SymbolConfiguration symbols;
            symbols.pointSize = 20;
            banner->configure(platform::systemImageNamed(pending ? "star.circle" : "checkmark", symbols),
                              pending ? std::string("Pending") : localized("NUV.BANNER.LEVEL.HEADING.TITLE"),
                              localized(pending ? "VST.EVENT.STATUS.PENDING.BANNER.MESSAGE" : "NUV.BANNER.LEVEL.DESCRIPTION.TITLE"),
                              platform::SystemColor::label(),
                              pending ? platform::SystemColor::secondarySystemBackground()
                                      : platform::Color::dynamic(platform::Color::fromHex(0xDDF3E4), platform::Color::fromHex(0x1F4A30)));
            view()->addSubview(banner);
            banners_.push_back(banner);
        }
    }
    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        // y runs down the page as each banner is placed, and the list takes what is left. Starting
        // at 50 with banners 80 and 96 high, the banners go to 50 and 130 and the list starts at
        // 226.
        double y = area.minY();
        for (auto& banner : banners_) {
            // The two numbers are fitting priorities: 1000 holds the width firmly, while 50 lets
            // the height grow from 0 to what the banner's content needs.
            double height = banner->systemLayoutSizeFitting({area.width(), 0}, 1000, 50).height;
            banner->setFrame({area.minX(), y, area.width(), height});
            y += height;
        }
        list_->setFrame({area.minX(), y, area.width(), area.maxY() - y});
        if (!settled_) {
            // Headers measured taller than their estimate push the rows down; the list keeps the
            // first row in place, which would start the screen scrolled under the first header.
            settled_ = true;
            // The pending layout is forced first, so that the headers are measured and any shift
            // has happened before the offset is reset. The flag is already set by then, so a
            // nested layout pass would not enter this block again.
            list_->layoutIfNeeded();
            // The resting position at the top is minus the top inset: an inset of 20 gives an
            // offset of -20. This is done once, so later layout passes leave the reader's scroll
            // position alone.
            list_->setContentOffset({0, -list_->adjustedContentInset().top});
        }
    }

    std::size_t numberOfSections(ListView&) override { return 3; }
    std::size_t numberOfRows(ListView&, std::size_t) override { return 2; }
    std::shared_ptr<platform::ListCell> cellForRow(ListView& list, const IndexPath& path) override {
        auto cell = list.dequeueReusableCell("row", path);
        static const std::vector<std::string> rows{"Store opening checklist", "Customer greeting basics", "Returns desk walkthrough",
                                                   "Safety in the stockroom", "Tuesday, 9:00", "Tuesday, 13:30"};
        // The six texts are laid out two per section, so section 2, row 1 reads index 5, "Tuesday,
        // 13:30". The index is unchecked: raising either count above means extending the table as
        // well.
        cell->textLabel()->setText(rows[path.section * 2 + path.row]);
        return cell;
    }
    std::optional<double> heightForHeader(ListView&, std::size_t) override { return ListView::AutomaticDimension; }
    std::shared_ptr<View> viewForHeader(ListView& list, std::size_t section) override {
        // Section 2 shows the date header; sections 0 and 1 share the header with a title and a
        // button.
        if (section == 2) {
            auto header = std::dynamic_pointer_cast<DateSectionHeaderView>(
                list.dequeueReusableHeaderFooterView(DateSectionHeaderView::ReuseIdentifier));
            // A failed dequeue gives a null label too, so the setup is skipped and the null header
            // is returned.
            if (auto label = header ? header->headerLabel() : nullptr) {
                label->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title2, platform::FontWeight::Bold));
                label->setText(std::string("Tuesday, 14 March"));
            }
            return header;
        }
        auto header = std::dynamic_pointer_cast<SectionHeaderView>(list.dequeueReusableHeaderFooterView(SectionHeaderView::ReuseIdentifier));
        if (!header) return nullptr;
        auto kind = section == 0 ? SearchCategorySectionKind::Resources : SearchCategorySectionKind::Collections;
        if (auto title = header->sectionTitleLabel()) title->setText(localizedTitle(kind));
        if (auto button = header->actionButton()) {
            button->setTitle(localized("VST.SEEALL.TITLE"));
            // Set to true or false each time, not just when hiding, because a reused header keeps
            // the state of the section it last served. Section 0 shows the button and section 1
            // hides it.
            button->setHidden(section != 0);
        }
        header->setHeaderDelegate(std::dynamic_pointer_cast<ActionHeaderDelegate>(shared_from_this()));
        return header;
    }
    // The button is on show for its looks here, so a tap does nothing.
    void didTapActionButton(SectionHeaderView&, platform::Object*) override {}

private:
    std::shared_ptr<ListView> list_;
    std::vector<std::shared_ptr<ReuseableBannerView>> banners_;
    // Becomes true in the first layout pass, after which the list's offset is no longer reset.
    bool settled_ = false;
};

}  // namespace

// Registering creates no views; a controller is made when its screen's function is called with a
// window.
void registerKitStateScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.loading", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<LoadingScreen>());
    });
    catalogue.registerScreen("kit.empty", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<EmptyScreen>());
    });
    catalogue.registerScreen("kit.headers", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<HeadersScreen>());
    });
}

}  // namespace zova
