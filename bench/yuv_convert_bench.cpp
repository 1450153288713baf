// The YUV to B, G, R, A conversion of whole video frames against libyuv's I420ToARGB on the same
// frames, opaque and with an alpha picture, at the two video sizes the game plays. Both run in
// turns in one process; each side's time is the median over rounds of the process CPU time, so
// other work on the machine slows neither side more than the other. Ratios are printed.
#include "graphics/YuvConvert.h"
#include "support/BenchVideo.h"

#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kRounds = 21;
constexpr int kFramesPerRound = 20;

double MedianCpuMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Milliseconds of CPU time per frame of one round.
double RoundMs(const std::function<void()>& convert)
{
    const std::clock_t start = std::clock();
    for (int i = 0; i < kFramesPerRound; ++i)
        convert();
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / kFramesPerRound;
}

void BM_YuvToRgba(benchmark::State& state, s32 width, s32 height, bool withAlpha)
{
    std::mt19937 random(7);
    const lv::content::CYuvFrame colour = benchsupport::GrainyGradientFrame(width, height, 3, random);
    const lv::content::CYuvFrame alpha = benchsupport::GrainyGradientFrame(width, height, 9, random);
    const auto picture = [](const lv::content::CYuvFrame& f) {
        lv::graphics::CYuvPicture p;
        p.width = static_cast<s32>(f.width);
        p.height = static_cast<s32>(f.height);
        p.y = f.y.data();
        p.u = f.u.data();
        p.v = f.v.data();
        p.yStride = p.width;
        p.uStride = p.vStride = static_cast<s32>(f.ChromaWidth());
        return p;
    };
    const lv::graphics::CYuvPicture colourPicture = picture(colour);
    const lv::graphics::CYuvPicture alphaPicture = picture(alpha);
    std::vector<u8> ours(static_cast<size_t>(width) * height * 4, 0xFF);
    std::vector<u8> theirs(ours.size());
    const int chromaStride = static_cast<int>(colour.ChromaWidth());
    const auto convertOurs = [&] {
        if (withAlpha)
            lv::graphics::YuvToRgbaWithAlpha(ours.data(), colourPicture, alphaPicture);
        else
            lv::graphics::YuvToRgbaOpaque(ours.data(), colourPicture);
        benchmark::DoNotOptimize(ours.data());
    };
    const auto convertLibyuv = [&] {
        libyuv::I420ToARGB(colour.y.data(), width, colour.u.data(), chromaStride, colour.v.data(),
                           chromaStride, theirs.data(), width * 4, width, height);
        benchmark::DoNotOptimize(theirs.data());
    };
    const auto convertLibyuvAlpha = [&] {
        libyuv::I420AlphaToARGB(colour.y.data(), width, colour.u.data(), chromaStride, colour.v.data(),
                                chromaStride, alpha.y.data(), width, theirs.data(), width * 4, width, height,
                                0);
        benchmark::DoNotOptimize(theirs.data());
    };
    // The 256-bit path, which processors without AVX-512 take, is timed too where the processor
    // offers the wider one.
    const lv::graphics::EYuvPath best = lv::graphics::YuvBestPath();
    const bool alsoAvx2 = best == lv::graphics::EYuvPath::Avx512;
    std::vector<double> oursMs, oursAvx2Ms, libyuvMs, libyuvAlphaMs;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            oursMs.push_back(RoundMs(convertOurs));
            if (alsoAvx2) {
                lv::graphics::YuvSetPath(lv::graphics::EYuvPath::Avx2);
                oursAvx2Ms.push_back(RoundMs(convertOurs));
                lv::graphics::YuvSetPath(best);
            }
            libyuvMs.push_back(RoundMs(convertLibyuv));
            if (withAlpha)
                libyuvAlphaMs.push_back(RoundMs(convertLibyuvAlpha));
        }
    }
    const double a = MedianCpuMs(oursMs), b = MedianCpuMs(libyuvMs);
    state.counters["ours_ms"] = a;
    state.counters["libyuv_ms"] = b;
    state.counters["ratio"] = a / b;
    static const char* const kPathNames[] = {"plain", "avx2", "avx512"};
    std::printf("%s %dx%d (path %s): ours %.3f ms, libyuv I420ToARGB %.3f ms, ratio %.2f",
                withAlpha ? "translucent" : "opaque", width, height, kPathNames[static_cast<int>(best)], a, b,
                a / b);
    if (alsoAvx2) {
        const double d = MedianCpuMs(oursAvx2Ms);
        state.counters["ours_avx2_ms"] = d;
        std::printf("; ours on avx2 %.3f ms, ratio %.2f (goal 2.00 or less)", d, d / b);
    }
    if (withAlpha) {
        const double c = MedianCpuMs(libyuvAlphaMs);
        state.counters["libyuv_alpha_ms"] = c;
        std::printf("; libyuv I420AlphaToARGB %.3f ms, ratio %.2f", c, a / c);
    }
    std::printf("\n");
}

} // namespace

BENCHMARK_CAPTURE(BM_YuvToRgba, opaque_1024x768, 1024, 768, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_YuvToRgba, translucent_1024x768, 1024, 768, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_YuvToRgba, opaque_1366x768, 1366, 768, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_YuvToRgba, translucent_1366x768, 1366, 768, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
