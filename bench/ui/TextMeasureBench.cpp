// Measuring 10 000 texts at a width of 300 points with the toolkit's text engine, against pango
// measuring the same texts (one layout per text, the same bundled face, word wrap) in the same
// run. Layout measures every self-sizing cell, so ours must be the faster.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Platform/ui/drawing/internal/PangoMeasure.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace {

constexpr int textCount = 10'000;
constexpr double width = 300;

// Texts of 3 to 60 words drawn from a fixed list by a fixed generator, some with accents.
std::vector<std::string> texts() {
    static const char* words[] = {"learning", "badge", "quiz", "lesson", "course", "the", "a", "of", "your", "team",
                                  "progress", "today", "short", "practice", "café", "naïve", "résumé", "weekly",
                                  "challenge", "leaderboard", "points", "streak", "and", "with", "everyone"};
    std::vector<std::string> out;
    std::uint32_t state = 2024;
    for (int i = 0; i < textCount; ++i) {
        state = state * 1664525u + 1013904223u;
        int count = 3 + int(state >> 26);  // 3 .. 66
        std::string text;
        for (int w = 0; w < count; ++w) {
            state = state * 1664525u + 1013904223u;
            if (w) text += ' ';
            text += words[(state >> 16) % (sizeof words / sizeof *words)];
        }
        out.push_back(std::move(text));
    }
    return out;
}

void BM_MeasureTextsOursAgainstPango(benchmark::State& state) {
    auto all = texts();
    auto font = platform::Font::systemFont(17);
    double ours = 0, pango = 0, oursHeight = 0, pangoHeight = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (auto& text : all) oursHeight += platform::boundingRect(text, font, {width, platform::TextLayoutOptions::Unlimited}).height();
        auto t1 = std::chrono::steady_clock::now();
        for (auto& text : all) pangoHeight += platform::ui_detail::pangoMeasure(text, font, width).height;
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        pango += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    double rounds = double(state.iterations());
    state.counters["ours_ms"] = ours / rounds;
    state.counters["pango_ms"] = pango / rounds;
    state.counters["pango_over_ours"] = ours > 0 ? pango / ours : 0;
    // The two agree on the lines to within a few per cent (pango adds kerning and its own metrics).
    state.counters["height_ratio"] = pangoHeight > 0 ? oursHeight / pangoHeight : 0;
}
BENCHMARK(BM_MeasureTextsOursAgainstPango)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
