// Readers made on several threads at once share the reader's compiled patterns (made on first
// use) and clone ICU's matcher from them: each thread must still get exactly its own cues.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Zova/media/data/SubtitlesTextReader.hpp"

namespace subtitlestextreaderthreadstest {
namespace {

using zova::SubtitlesTextReader;

std::string threadsTextForm(int thread) {
    std::string text = "language: l" + std::to_string(thread) + "\ncharacteristics: SDH\n\n";
    for (int i = 0; i < 200; ++i) {
        int second = i * 2;
        char timing[64];
        std::snprintf(timing, sizeof timing, "00:%02d:%02d,000 --> 00:%02d:%02d,500", second / 60, second % 60,
                      second / 60, second % 60);
        text += std::to_string(i + 1) + "\n" + timing + "\nt" + std::to_string(thread) + " c" + std::to_string(i) + "\n\n";
    }
    return text;
}

TEST(SubtitlesTextReaderThreadsTest, ReadersOnManyThreadsEachGetTheirOwnCues) {
    constexpr int Threads = 6;
    std::vector<std::string> texts;
    for (int t = 0; t < Threads; ++t) texts.push_back(threadsTextForm(t));
    std::vector<std::vector<std::string>> seen(Threads);
    std::vector<std::string> languages(Threads);
    // Not a vector of bool: its packed bits would be written by every thread at once.
    std::vector<char> sdh(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            auto reader = SubtitlesTextReader::initWithText(texts[t]);
            languages[t] = reader->languageCode().value_or("<none>");
            sdh[t] = reader->wantsSDH() ? 1 : 0;
            while (auto sample = reader->copyNextSampleBuffer())
                seen[t].emplace_back(sample->data.begin() + 2, sample->data.end());
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < Threads; ++t) {
        EXPECT_EQ(languages[t], "l" + std::to_string(t));
        EXPECT_EQ(sdh[t], 1);
        ASSERT_EQ(seen[t].size(), 200u) << t;
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(seen[t][static_cast<std::size_t>(i)], "t" + std::to_string(t) + " c" + std::to_string(i));
    }
}

}  // namespace
}  // namespace subtitlestextreaderthreadstest
