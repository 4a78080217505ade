// The subtitle text reader over a 5 000-cue WebVTT text and a 5 000-cue text-form text (with its
// header), every sample handed out, beside splitting the same two texts into lines alone. Both
// in each iteration, taking turns going first. Counters: reader_us, split_us (both texts each)
// and their ratio, medians; samples and bytes as a check that every cue came out.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Zova/media/data/SubtitlesTextReader.hpp"

namespace {

using ReaderClock = std::chrono::steady_clock;
constexpr int ReaderBenchCues = 5000;

// Takes its values by copy, so sorting leaves the caller's samples in the order they were taken.
// An odd count gives a measured value as the median: 41 samples pick index 20. An empty vector
// gives 0.
double readerMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Without the hour field the hours are folded into the minutes, which can then take three digits:
// 9 998 000 ms is 02:46:38.000 with hours and 166:38.000 without.
std::string readerStamp(int milliseconds, char separator, bool hours) {
    char buffer[32];
    int h = milliseconds / 3'600'000, m = milliseconds / 60'000 % 60, s = milliseconds / 1000 % 60, ms = milliseconds % 1000;
    if (hours)
        std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d%c%03d", h, m, s, separator, ms);
    else
        std::snprintf(buffer, sizeof buffer, "%02d:%02d%c%03d", m + h * 60, s, separator, ms);
    return buffer;
}

// Cue texts of ordinary length, one or two lines; every tenth cue forced in the text form.
std::string readerCueText(int i) {
    static const char* words[] = {"Willkommen", "zum", "Kurs", "über", "Teamführung", "und", "Gespräche", "heute"};
    std::string text;
    // Six consecutive words starting at i, wrapping round after the eighth, so cue 5 reads "und
    // Gespräche heute Willkommen zum Kurs" and neighbouring cues differ.
    for (int w = 0; w < 6; ++w) {
        if (w) text += ' ';
        text += words[(i + w) % 8];
    }
    return text;
}

std::string readerWebVTT() {
    std::string text = "WEBVTT\n\n";
    for (int i = 0; i < ReaderBenchCues; ++i) {
        // The remainders of i mix the cue shapes: even cues have an hour field, multiples of three
        // carry settings, odd cues have a second line. Cue 3 becomes "00:06.000 --> 00:07.800
        // align:start line:90%" over two lines of text.
        text += std::to_string(i + 1) + "\n" + readerStamp(i * 2000, '.', i % 2 == 0) + " --> " +
                readerStamp(i * 2000 + 1800, '.', i % 2 == 0) + (i % 3 == 0 ? " align:start line:90%" : "") + "\n" +
                readerCueText(i) + "\n" + (i % 2 ? "zweite Zeile\n" : "") + "\n";
    }
    return text;
}

std::string readerTextForm() {
    std::string text = "language: de\nextended language: de-DE\ncharacteristics: public.accessibility (SDH)\n\n";
    for (int i = 0; i < ReaderBenchCues; ++i) {
        text += std::to_string(i + 1) + "\n" + readerStamp(i * 2000, ',', true) + " --> " +
                readerStamp(i * 2000 + 1800, ',', true) + (i % 10 == 0 ? " !!!" : "") + "\n" + readerCueText(i) + "\n\n";
    }
    return text;
}

// Adds to *samples without clearing it, so the caller decides where a count starts. The readers
// are built inside the call, which puts parsing into the measured time along with handing out the
// samples.
std::size_t readAll(const std::string& vtt, const std::string& textForm, std::size_t* samples) {
    std::size_t bytes = 0;
    for (auto reader : {zova::SubtitlesTextReader::initWithVTT(vtt, "pt-BR"), zova::SubtitlesTextReader::initWithText(textForm)}) {
        while (auto sample = reader->copyNextSampleBuffer()) {
            bytes += sample->data.size();
            ++*samples;
        }
    }
    return bytes;
}

std::size_t splitAll(const std::string& vtt, const std::string& textForm) {
    std::size_t lines = 0;
    // Pointers, because a braced list of the strings themselves would copy both texts inside the
    // timed part.
    for (const std::string* text : {&vtt, &textForm}) {
        auto split = zova::SubtitlesTextReader::newLineSegments(*text);
        benchmark::DoNotOptimize(split.data());
        lines += split.size();
    }
    return lines;
}

void BM_SubtitleReaderBesideLineSplit(benchmark::State& state) {
    const std::string vtt = readerWebVTT(), textForm = readerTextForm();
    std::size_t samples = 0;
    readAll(vtt, textForm, &samples);
    // A reader that dropped cues would look faster than it is, so the untimed pass has to yield 10
    // 000 samples before anything is measured.
    if (samples != 2 * ReaderBenchCues) {
        state.SkipWithError("the reader did not find every cue");
        return;
    }
    std::vector<double> reader, split;
    bool readerFirst = true;
    std::size_t bytes = 0, lines = 0;
    samples = 0;
    for (auto _ : state) {
        for (int way = 0; way < 2; ++way) {
            // With readerFirst true, way 0 is the reader and way 1 the split; with it false the
            // two swap.
            const bool ours = (way == 0) == readerFirst;
            auto start = ReaderClock::now();
            if (ours)
                bytes += readAll(vtt, textForm, &samples);
            else
                lines += splitAll(vtt, textForm);
            double us = std::chrono::duration<double, std::micro>(ReaderClock::now() - start).count();
            (ours ? reader : split).push_back(us);
        }
        readerFirst = !readerFirst;
    }
    state.counters["reader_us"] = readerMedian(reader);
    state.counters["split_us"] = readerMedian(split);
    // Ratio of the two medians, not the median of the ratios within each iteration.
    state.counters["ratio"] = readerMedian(reader) / readerMedian(split);
    state.counters["samples"] = static_cast<double>(samples);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["lines"] = static_cast<double>(lines);
}

}  // namespace

BENCHMARK(BM_SubtitleReaderBesideLineSplit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(41);
