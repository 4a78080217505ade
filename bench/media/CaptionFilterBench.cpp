// The caption filter's pass over a master playlist of 2 000 "#EXT-X-MEDIA:" lines (subtitle
// renditions in 20 languages, half of them the learner's) and 500 variant streams (an
// EXT-X-STREAM-INF line and its address each), beside splitting the same text into lines and
// joining them back with "\n". Both in each iteration, taking turns going first. The filter's
// removal log lines go to the system log as in the app (BM_CaptionFilterBesideSplitJoin) or to
// a sink that drops them (…WithoutTheJournal), to show what the journal costs. Counters:
// filter_us, split_join_us and their ratio, medians.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/services/SystemLog.hpp"
#include "Zova/media/data/HLSClosedCaptionFilterer.hpp"

namespace {

using FilterClock = std::chrono::steady_clock;

double filterMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

const std::vector<std::string>& benchLanguages() {
    static const std::vector<std::string> languages{"en-US", "fr-FR", "de-DE", "es-ES", "it-IT", "pt-BR", "ja-JP",
                                                    "zh-CN", "ko-KR", "nl-NL", "sv-SE", "pl-PL", "tr-TR", "ru-RU",
                                                    "ar-SA", "he-IL", "da-DK", "fi-FI", "nb-NO", "cs-CZ"};
    return languages;
}

// The learner's: every other language of the list, so half of the renditions go.
std::vector<std::string> benchAllowed() {
    std::vector<std::string> allowed;
    for (std::size_t i = 0; i < benchLanguages().size(); i += 2) allowed.push_back(benchLanguages()[i]);
    std::sort(allowed.begin(), allowed.end());
    return allowed;
}

std::string benchMaster() {
    std::string text = "#EXTM3U\r\n#EXT-X-VERSION:6\r\n#EXT-X-INDEPENDENT-SEGMENTS\r\n";
    for (int i = 0; i < 2000; ++i) {
        const std::string& language = benchLanguages()[i % benchLanguages().size()];
        text += "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs" + std::to_string(i / 20) + "\",NAME=\"" + language +
                " " + std::to_string(i) + "\",DEFAULT=NO,AUTOSELECT=YES,FORCED=NO,LANGUAGE=\"" + language +
                "\",URI=\"subtitles/" + language + "/" + std::to_string(i) + "/index.m3u8\"\r\n";
    }
    for (int i = 0; i < 500; ++i) {
        text += "#EXT-X-STREAM-INF:BANDWIDTH=" + std::to_string(400000 + i * 1000) +
                ",AVERAGE-BANDWIDTH=" + std::to_string(380000 + i * 1000) +
                ",CODECS=\"avc1.64001f,mp4a.40.2\",RESOLUTION=1280x720,FRAME-RATE=30.000,SUBTITLES=\"subs" +
                std::to_string(i % 100) + "\"\r\n";
        text += "https://cdn.example/videos/57001/" + std::to_string(i) + "/rendition.m3u8?fastly_token=abc" +
                std::to_string(i) + "\r\n";
    }
    return text;
}

// The plain way: every line (CR, LF or CRLF ends) kept and joined back with "\n".
std::string splitAndJoin(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    std::string joined;
    for (const auto& line : lines) {
        joined += line;
        joined += '\n';
    }
    return joined;
}

void runCaptionFilterBench(benchmark::State& state) {
    const std::string master = benchMaster();
    const std::vector<std::string> allowed = benchAllowed();
    const std::string filtered = zova::HLSClosedCaptionFilterer::filterPlaylist(master, allowed);
    const std::string joined = splitAndJoin(master);
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    if (lines(joined) != 2003 + 1000 || lines(filtered) != lines(joined) - 1000) {
        state.SkipWithError("the filter did not remove half of the renditions");
        return;
    }
    std::vector<double> filter, plain;
    bool filterFirst = true;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (int way = 0; way < 2; ++way) {
            const bool ours = (way == 0) == filterFirst;
            auto start = FilterClock::now();
            std::string out = ours ? zova::HLSClosedCaptionFilterer::filterPlaylist(master, allowed) : splitAndJoin(master);
            double us = std::chrono::duration<double, std::micro>(FilterClock::now() - start).count();
            benchmark::DoNotOptimize(out.data());
            bytes += out.size();
            (ours ? filter : plain).push_back(us);
        }
        filterFirst = !filterFirst;
    }
    state.counters["filter_us"] = filterMedian(filter);
    state.counters["split_join_us"] = filterMedian(plain);
    state.counters["ratio"] = filterMedian(filter) / filterMedian(plain);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_CaptionFilterBesideSplitJoin(benchmark::State& state) { runCaptionFilterBench(state); }

void BM_CaptionFilterWithoutTheJournal(benchmark::State& state) {
    platform::SystemLog::setSink([](const platform::SystemLog::Entry&) {});
    runCaptionFilterBench(state);
    platform::SystemLog::setSink(nullptr);
}

}  // namespace

BENCHMARK(BM_CaptionFilterBesideSplitJoin)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(41);
BENCHMARK(BM_CaptionFilterWithoutTheJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(41);
