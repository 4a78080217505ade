// The media writer adding three subtitle tracks to a 60 s clip (test card and tone, an English
// text track; written once per run with the fixtures' encoder) beside a bare libavformat stream
// copy of the same clip, both in each iteration, taking turns going first. The writer's path is
// the app's: a reader with pass-through outputs, the three subtitle inputs (60 cues each) in one
// group with the source's text track, per-input serial queues, the box pass and the movie box
// moved first; the bare copy demuxes and muxes every packet (av_interleaved_write_frame) with the
// movie box left at the end. Counters: writer_ms, copy_ms and their ratio, medians.

#include <benchmark/benchmark.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mediafixtures/MediaFixtures.hpp"
#include "tools/mediafixtures/SubtitleRewrite.hpp"

namespace {

using WriterClock = std::chrono::steady_clock;
using Rewrite = zova::mediafixtures::SubtitleRewrite;

double middleOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

bool streamCopy(const std::string& source, const std::string& destination) {
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, source.c_str(), nullptr, nullptr) < 0) return false;
    bool ok = avformat_find_stream_info(input, nullptr) >= 0;
    AVFormatContext* output = nullptr;
    ok = ok && avformat_alloc_output_context2(&output, nullptr, "mp4", destination.c_str()) >= 0;
    for (unsigned i = 0; ok && i < input->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(output, nullptr);
        ok = stream && avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar) >= 0;
        if (ok) {
            stream->codecpar->codec_tag = 0;
            stream->time_base = input->streams[i]->time_base;
        }
    }
    ok = ok && avio_open(&output->pb, destination.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(output, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    while (ok && av_read_frame(input, packet) >= 0) {
        av_packet_rescale_ts(packet, input->streams[packet->stream_index]->time_base,
                             output->streams[packet->stream_index]->time_base);
        packet->pos = -1;
        ok = av_interleaved_write_frame(output, packet) >= 0;
        av_packet_unref(packet);
    }
    ok = ok && av_write_trailer(output) >= 0;
    av_packet_free(&packet);
    if (output) {
        if (output->pb) avio_closep(&output->pb);
        avformat_free_context(output);
    }
    avformat_close_input(&input);
    return ok;
}

std::vector<Rewrite::Track> threeTracks() {
    std::vector<Rewrite::Track> tracks;
    for (const char* language : {"deu", "por", "fra"}) {
        Rewrite::Track track;
        track.language = language;
        for (int second = 0; second < 60; ++second)
            track.cues.push_back({second + 0.2, second + 0.8, std::string(language) + " cue " + std::to_string(second)});
        track.metadata = {platform::MetadataItem::taggedCharacteristic(platform::MetadataItem::CharacteristicTranscribesSpokenDialog)};
        tracks.push_back(std::move(track));
    }
    tracks[1].extendedLanguageTag = "pt-BR";
    tracks[1].cues[10].forced = true;
    return tracks;
}

void BM_WriterBesideStreamCopy(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zova-bench-writer-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string folder = pattern, clip = folder + "/clip60.mp4";
    if (!zova::mediafixtures::writeClip(clip, 60)) {
        state.SkipWithError("the 60 s clip could not be written");
        return;
    }
    const auto tracks = threeTracks();
    auto ourWay = [&](const std::string& to) {
        auto result = Rewrite::run(clip, to, tracks);
        return result.completed && result.status == platform::MediaWriter::Status::Completed;
    };
    // Once each first: the muxers and the queues start here, not in a figure.
    if (!ourWay(folder + "/warm.mp4") || !streamCopy(clip, folder + "/warm-copy.mp4")) {
        state.SkipWithError("the writer or the stream copy failed");
        return;
    }
    std::vector<double> writer, copy;
    bool writerFirst = true;
    int round = 0;
    for (auto _ : state) {
        for (int way = 0; way < 2; ++way) {
            bool ours = (way == 0) == writerFirst;
            std::string to = folder + "/out-" + std::to_string(round) + (ours ? "-writer.mp4" : "-copy.mp4");
            auto start = WriterClock::now();
            bool ok = ours ? ourWay(to) : streamCopy(clip, to);
            double ms = std::chrono::duration<double, std::milli>(WriterClock::now() - start).count();
            if (!ok) {
                state.SkipWithError("a write failed");
                return;
            }
            (ours ? writer : copy).push_back(ms);
            std::filesystem::remove(to);
        }
        writerFirst = !writerFirst;
        ++round;
    }
    std::filesystem::remove_all(folder);
    state.counters["writer_ms"] = middleOf(writer);
    state.counters["copy_ms"] = middleOf(copy);
    state.counters["ratio"] = middleOf(writer) / middleOf(copy);
}

}  // namespace

BENCHMARK(BM_WriterBesideStreamCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);
