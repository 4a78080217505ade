// Section headers in a long list, side by side in one run: 2 000 sections, each with a dequeued
// and configured SectionHeaderView and two rows, built, laid out for one screen and scrolled to
// the end a screen at a time, against the same list whose header is one constraint-placed label.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

using platform::IndexPath;
using platform::ListView;

// Builds and scrolls one long sectioned list per run, with the header kind chosen by a flag, and
// times the two kinds against each other. Screen::run registers that kind, makes a fresh Programs
// object as both data source and delegate, then moves the content offset; the list calls back into
// Programs, which dequeues and fills the headers. The same flag must reach the registration and
// Programs, because each kind is dequeued under its own identifier. Programs counts its header
// requests, and run checks that count at the end.
constexpr std::size_t Sections = 2'000;

std::string sectionTitle(std::size_t section) { return "Program " + std::to_string(section + 1); }

// The plain header: one label held by constraints, measured the same way.
class OneLabelHeader : public platform::ListHeaderFooterView {
public:
    OneLabelHeader() {
        label_->setFont(platform::Font::preferredFont(platform::TextStyle::Title1));
        // The four constraints below are meant to place the label alone, so its autoresizing mask
        // must not add constraints of its own.
        label_->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto content = contentView();
        content->addSubview(label_);
        // The top and bottom constraints chain the content's height to the label's: a label 30
        // points tall needs 12 + 30 + 8 = 50. Trailing and bottom run from content to label, which
        // keeps their constants positive.
        platform::LayoutConstraint::activate({label_->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
                                              content->trailingAnchor().constraintEqualTo(label_->trailingAnchor(), 16),
                                              label_->topAnchor().constraintEqualTo(content->topAnchor(), 12),
                                              content->bottomAnchor().constraintEqualTo(label_->bottomAnchor(), 8)});
    }
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontal, float vertical) override {
        return contentView()->systemLayoutSizeFitting(target, horizontal, vertical);
    }
    const std::shared_ptr<platform::Label>& label() const { return label_; }

private:
    std::shared_ptr<platform::Label> label_ = std::make_shared<platform::Label>();
};

class Programs : public platform::ListViewDataSource, public platform::ListViewDelegate {
public:
    explicit Programs(bool kitHeaders) : kit_(kitHeaders) {}
    std::size_t numberOfSections(ListView&) override { return Sections; }
    std::size_t numberOfRows(ListView&, std::size_t) override { return 2; }
    std::shared_ptr<platform::ListCell> cellForRow(ListView& list, const IndexPath& path) override {
        auto cell = list.dequeueReusableCell("task", path);
        cell->textLabel()->setText(path.row == 0 ? std::string("Watch the opening video") : std::string("Complete the quiz"));
        return cell;
    }
    // No fixed number is given, so the list has to work out the height from the header itself.
    std::optional<double> heightForHeader(ListView&, std::size_t) override { return ListView::AutomaticDimension; }
    std::shared_ptr<platform::View> viewForHeader(ListView& list, std::size_t section) override {
        ++configured;
        if (!kit_) {
            // The cast is unchecked and relies on run having registered OneLabelHeader as "plain"
            // whenever kit_ is false.
            auto header = std::static_pointer_cast<OneLabelHeader>(list.dequeueReusableHeaderFooterView("plain"));
            header->label()->setText(sectionTitle(section));
            return header;
        }
        auto header = std::static_pointer_cast<zova::SectionHeaderView>(
            list.dequeueReusableHeaderFooterView(zova::SectionHeaderView::ReuseIdentifier));
        header->sectionTitleLabel()->setText(sectionTitle(section));
        header->actionButton()->setTitle(std::string("See All"));
        // Set both ways on each call, since a dequeued header may still carry the state of another
        // section. Sections 0, 3, 6 and so on hide the button, 667 of the 2 000.
        header->actionButton()->setHidden(section % 3 == 0);
        return header;
    }
    // Counts requests rather than distinct sections, for both header kinds.
    std::size_t configured = 0;

private:
    bool kit_;
};

struct Screen : benchsupport::PhoneWindow {
    Screen() { zova::SectionHeaderView::registerLayout(); }
    ~Screen() { platform::LayoutResource::reset(); }
    // Built, shown for one screen, then scrolled a screen at a time to the end.
    void run(bool kitHeaders) {
        auto source = std::make_shared<Programs>(kitHeaders);
        auto list = std::make_shared<ListView>(window->bounds());
        list->registerCell<platform::ListCell>("task");
        if (kitHeaders)
            list->registerHeaderFooterResource(zova::SectionHeaderView::ReuseIdentifier, zova::SectionHeaderView::LayoutName);
        else
            list->registerHeaderFooterView<OneLabelHeader>("plain");
        list->setDataSource(source);
        list->setDelegate(source);
        window->setRootView(list);
        window->layoutIfNeeded();
        double height = list->bounds().height();
        // The end is worked out again on each pass, so a content size that changes during
        // scrolling is followed. The guard bounds the loop should the offset never get there.
        for (int guard = 0; guard < 100'000; ++guard) {
            double end = list->contentSize().height - height;
            double y = list->contentOffset().y;
            if (y >= end - 0.5) break;
            // The last step is cut short at the end: with a height of 800 and an end of 2 000, the
            // offset goes 0, 800, 1 600, 2 000. Content shorter than the screen has a negative end
            // and stops at the check above.
            list->setContentOffset({0, std::min(end, y + height)});
            list->layoutIfNeeded();
        }
        if (source->configured < Sections) throw std::runtime_error("not every header was shown");
    }
};

void BM_SectionHeadersAgainstOneLabelHeaders(benchmark::State& state) {
    Screen screen;
    // One untimed run of each kind first, so first-use costs stay out of the measured rounds.
    screen.run(true);
    screen.run(false);
    benchsupport::SideBySide times;
    for (auto _ : state) times.round([&] { screen.run(true); }, [&] { screen.run(false); });
    times.report(state, "section_headers", "one_label");
}
BENCHMARK(BM_SectionHeadersAgainstOneLabelHeaders)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
