// A program's task list of 2 000 stored tasks on the phone, one in ten featured with its 320 × 180
// picture on disk: every row configured in the program detail row (badge, due date, featured
// picture read from its file) and fitted at the window's width, one row reused down the list as a
// table reuses it; against the same titles and due dates set on two plain labels in one reused row
// fitted at the same width. The two take turns going first in each round; the ratio (rows / labels)
// is the median over the rounds.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/cells/ProgramDetailCell.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

constexpr int DetailBenchTasks = 2000;
constexpr int DetailBenchFeaturedEvery = 10;
constexpr std::int64_t DetailBenchLearner = 7474;
constexpr std::int64_t DetailBenchDayMs = 86'400'000;

void detailBenchSettle() {
    for (int i = 0; i < 1000 && platform::RunLoop::main().drainOnce() > 0; ++i) {
    }
}

std::string detailBenchTitle(int i) {
    // Some short, some wrapping onto two or three lines at phone width.
    static const char* const words[] = {"Check", "the", "front", "shelves", "and", "restock", "every", "display", "before", "opening"};
    std::string title = "Task " + std::to_string(i + 1) + ":";
    for (int w = 0; w < 2 + (i % 5) * 3; ++w) title += std::string(" ") + words[(i + w) % 10];
    return title;
}

platform::Data detailBenchPicture(std::uint8_t seed) {
    constexpr std::uint32_t width = 320, height = 180;
    platform::Data rgba(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>((i / 4 % width) * 255 / width + seed);
    auto png = platform::Image::withPixels(width, height, std::move(rgba))->pngData();
    if (!png) std::abort();
    return *png;
}

struct DetailCellBench {
    platform::TemporaryContainer container;
    benchsupport::PhoneWindow phone;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::vector<std::shared_ptr<zova::NUVProgramTask>> tasks;
    std::shared_ptr<zova::ProgramDetailCell> row;
    // The baseline's row: a title over a date.
    std::shared_ptr<platform::View> plainRow;
    std::shared_ptr<platform::Label> plainTitle, plainDate;
    double width = 0;
    int featured = 0;

    DetailCellBench() {
        benchsupport::signInBenchLearner(DetailBenchLearner);
        zova::ProgramDetailCell::registerLayout();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        (void)zova::registerStoreEntities(builder);
        (void)zova::registerLearnEntities(builder);
        (void)zova::registerProgramEntities(builder);
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        auto context = store->mainObjectContext();
        const std::int64_t now = zova::NUVDateAdditions::currentTimeInMilliseconds();
        auto& fetcher = zova::NUVNetworkImageFetcher::sharedInstance();
        for (int i = 0; i < DetailBenchTasks; ++i) {
            auto task = context->insert<zova::NUVProgramTask>();
            if (!task) std::abort();
            task->setTitle(detailBenchTitle(i));
            task->setRecommendationID(100'000 + i);
            // New, due soon, due later, overdue and completed tasks mixed.
            task->setEndDate(now + DetailBenchDayMs * (i % 30 - 3) + 3'600'000);
            task->setIsViewed(i % 3 != 0);
            task->setCompleted(i % 7 == 0);
            const bool isFeatured = i % DetailBenchFeaturedEvery == 0;
            task->setFeatured(isFeatured);
            if (isFeatured) {
                auto path = fetcher.imagePathForType(zova::NUVImageTypeProgramTask, 100'000 + i);
                if (!path) std::abort();
                (void)platform::FileManager::defaultManager().createDirectory(path->substr(0, path->rfind('/')), true, nullptr);
                if (!platform::writeFileAtomically(*path, detailBenchPicture(static_cast<std::uint8_t>(i)), nullptr)) std::abort();
                ++featured;
            }
            tasks.push_back(task);
        }
        store->saveContext(context);

        width = phone.window->bounds().width();
        row = zova::ProgramDetailCell::loadFromLayout();
        if (!row) std::abort();
        row->setFrame({0, 0, width, zova::ProgramDetailCell::MinimumHeight});
        // In the window, as a table's row is.
        phone.window->addSubview(row);
        row->layoutIfNeeded();

        plainRow = std::make_shared<platform::View>();
        plainTitle = std::make_shared<platform::Label>();
        plainTitle->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
        plainTitle->setNumberOfLines(0);
        plainDate = std::make_shared<platform::Label>();
        plainDate->setFont(platform::Font::preferredFont(platform::TextStyle::Caption1));
        for (const auto& label : {plainTitle, plainDate}) {
            label->setTranslatesAutoresizingMaskIntoConstraints(false);
            plainRow->addSubview(label);
        }
        platform::LayoutConstraint::activate({
            plainTitle->topAnchor().constraintEqualTo(plainRow->topAnchor(), 12),
            plainTitle->leadingAnchor().constraintEqualTo(plainRow->leadingAnchor(), 16),
            plainRow->trailingAnchor().constraintEqualTo(plainTitle->trailingAnchor(), 16),
            plainDate->topAnchor().constraintEqualTo(plainTitle->bottomAnchor(), 6),
            plainDate->leadingAnchor().constraintEqualTo(plainRow->leadingAnchor(), 16),
            plainRow->trailingAnchor().constraintEqualTo(plainDate->trailingAnchor(), 16),
            plainRow->bottomAnchor().constraintEqualTo(plainDate->bottomAnchor(), 12),
        });
        detailBenchSettle();
    }
    ~DetailCellBench() {
        row.reset();
        plainRow.reset();
        tasks.clear();
        store.reset();
        detailBenchSettle();
    }

    // Every row configured and fitted; the heights' sum, so nothing is left unmeasured.
    double rows() {
        double total = 0;
        for (const auto& task : tasks) {
            row->prepareForReuse();
            row->configureWithTask(task);
            total += row->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
        }
        return total;
    }
    double labels() {
        double total = 0;
        for (const auto& task : tasks) {
            plainTitle->setText(task->title());
            plainDate->setText(task->dueDateText());
            total += plainRow->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
        }
        return total;
    }
};

void BM_ProgramDetailRowsBesidePlainLabels(benchmark::State& state) {
    auto bench = std::make_unique<DetailCellBench>();
    benchsupport::SideBySide sides;
    double rowsHeight = 0, labelsHeight = 0;
    for (auto _ : state) sides.round([&] { rowsHeight = bench->rows(); }, [&] { labelsHeight = bench->labels(); });
    // The featured rows are far taller than the least height.
    if (!(rowsHeight > DetailBenchTasks * zova::ProgramDetailCell::MinimumHeight) || !(labelsHeight > 0)) {
        std::fprintf(stderr, "the rows measured %.0f, the labels %.0f\n", rowsHeight, labelsHeight);
        std::abort();
    }
    sides.report(state, "rows", "labels");
    state.counters["tasks"] = DetailBenchTasks;
    state.counters["featured"] = bench->featured;
    state.counters["rows_height"] = rowsHeight;
    state.counters["labels_height"] = labelsHeight;
    bench.reset();
}
BENCHMARK(BM_ProgramDetailRowsBesidePlainLabels)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
