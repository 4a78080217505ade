// AVAddSubtitles on a 60 s clip (test card and tone, an English text track; written once per run
// with the fixtures' encoder) with three subtitle readers (German in the numbered-cue form,
// Portuguese and French in WebVTT, a cue a second each) beside the media writer copying the same
// clip without subtitle inputs (SubtitleRewrite with no tracks: pass-through outputs, per-input
// serial queues, the box pass, the movie box first). Both in each iteration, taking turns going
// first; the readers are parsed before the clock starts. Counters: muxer_ms, copy_ms and their
// ratio, medians.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Zova/media/data/AVAddSubtitles.hpp"
#include "Zova/media/data/SubtitlesTextReader.hpp"
#include "tools/mediafixtures/MediaFixtures.hpp"
#include "tools/mediafixtures/SubtitleRewrite.hpp"

namespace {

using MuxerClock = std::chrono::steady_clock;

double muxerMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::string muxerTime(int milliseconds, char separator) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%03d", milliseconds / 3600000, milliseconds / 60000 % 60,
                  milliseconds / 1000 % 60, separator, milliseconds % 1000);
    return text;
}

std::string muxerTextForm(int seconds) {
    std::string text = "language: de\nextended language: de-DE\n\n";
    for (int second = 0; second < seconds; ++second)
        text += std::to_string(second + 1) + "\n" + muxerTime(second * 1000 + 200, ',') + " --> " +
                muxerTime(second * 1000 + 800, ',') + "\nUntertitel " + std::to_string(second) + "\n\n";
    return text;
}

std::string muxerWebVTT(int seconds, const std::string& word) {
    std::string text = "WEBVTT\n\n";
    for (int second = 0; second < seconds; ++second)
        text += muxerTime(second * 1000 + 200, '.') + " --> " + muxerTime(second * 1000 + 800, '.') + "\n" + word + " " +
                std::to_string(second) + "\n\n";
    return text;
}

void BM_SubtitleMuxerBesideWriterCopy(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zova-bench-muxer-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = pattern, clip = folder + "/clip60.mp4";
    if (!zova::mediafixtures::writeClip(clip, 60)) {
        state.SkipWithError("the 60 s clip could not be written");
        return;
    }
    const std::string german = muxerTextForm(60), portuguese = muxerWebVTT(60, "Legenda"), french = muxerWebVTT(60, "Sous-titre");
    auto readers = [&] {
        return std::vector<std::shared_ptr<zova::SubtitlesTextReader>>{
            zova::SubtitlesTextReader::subtitlesTextReaderWithText(german),
            zova::SubtitlesTextReader::initWithVTT(portuguese, "pt"),
            zova::SubtitlesTextReader::initWithVTT(french, "fr"),
        };
    };
    auto copyAlone = [&](const std::string& to) {
        auto result = zova::mediafixtures::SubtitleRewrite::run(clip, to, {});
        return result.completed && result.status == platform::MediaWriter::Status::Completed;
    };
    // Once each first: the muxers and the queues start here, not in a figure.
    if (!zova::AVAddSubtitles::writeSubtitles(clip, folder + "/warm.mp4", readers()) || !copyAlone(folder + "/warm-copy.mp4")) {
        state.SkipWithError("the muxer or the writer's copy failed");
        return;
    }
    std::vector<double> muxer, copy;
    bool muxerFirst = true;
    int round = 0;
    for (auto _ : state) {
        for (int way = 0; way < 2; ++way) {
            bool ours = (way == 0) == muxerFirst;
            std::string to = folder + "/out-" + std::to_string(round) + (ours ? "-muxer.mp4" : "-copy.mp4");
            auto given = readers();
            auto start = MuxerClock::now();
            bool ok = ours ? zova::AVAddSubtitles::writeSubtitles(clip, to, given) : copyAlone(to);
            double ms = std::chrono::duration<double, std::milli>(MuxerClock::now() - start).count();
            if (!ok) {
                state.SkipWithError("a write failed");
                return;
            }
            (ours ? muxer : copy).push_back(ms);
            std::filesystem::remove(to);
        }
        muxerFirst = !muxerFirst;
        ++round;
    }
    std::filesystem::remove_all(folder);
    state.counters["muxer_ms"] = muxerMedian(muxer);
    state.counters["copy_ms"] = muxerMedian(copy);
    state.counters["ratio"] = muxerMedian(muxer) / muxerMedian(copy);
}

}  // namespace

BENCHMARK(BM_SubtitleMuxerBesideWriterCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
