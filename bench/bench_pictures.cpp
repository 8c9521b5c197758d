// Pictures on their way to the service: the recognition body's size against the Base64 text it
// carries, the time of fitting a phone photo against decoding it alone, and fitting's peak memory
// against the decoded picture. Each figure is a ratio measured in one run.
#include <benchmark/benchmark.h>
#include <malloc.h>

// Not <chrono>: its C++20 part cannot be compiled with the GBK execution character set.
#include <thread>

#include "bench/PeakMemory.h"
#include "platform/image/DecodedImage.h"
#include "tests/support/Pictures.h"
#include "vision/PictureFitting.h"
#include "vision/RequestBodies.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// A phone photo of about 5 MB, 4000 x 3000 pixels; made once.
const vd::ByteArray& photo() {
    static const vd::ByteArray bytes = vd::test::photoJpeg(4000, 3000, 5'000'000);
    return bytes;
}

// Body bytes per Base64 character, for the photo and for bytes without any pattern.
void BM_RecognitionBodyOverBase64(benchmark::State& state) {
    const vd::ByteArray picture = state.range(0) == 0 ? photo() : vd::test::pictureOf(5'119'999, 3);
    std::size_t size = 0;
    for (auto _ : state) {
        const vd::Text body = vd::recognitionBody(picture);
        benchmark::DoNotOptimize(body.data());
        size = body.size();
    }
    state.counters["body_over_base64"] = static_cast<double>(size) / static_cast<double>(vd::base64Length(picture.size()));
    state.SetLabel(state.range(0) == 0 ? "photo" : "patternless bytes");
}
BENCHMARK(BM_RecognitionBodyOverBase64)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each iteration decodes the photo alone and fits it for the endpoint once; the iteration time is
// the fitting's, the counter the ratio of the two totals.
void BM_FitPhotoOverDecode(benchmark::State& state) {
    const auto use = static_cast<vd::PictureUse>(state.range(0));
    const vd::ByteArray& picture = photo();
    double fitTotal = 0;
    double decodeTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const vd::platform::DecodedImage decoded = vd::platform::decodePicture(picture);
        benchmark::DoNotOptimize(decoded.rgba.data());
        decodeTotal += secondsOf(start);

        start = Clock::now();
        const vd::FittedPicture fitted = vd::fitPicture(picture, use);
        benchmark::DoNotOptimize(fitted.bytes.data());
        const double fitTime = secondsOf(start);
        fitTotal += fitTime;
        state.SetIterationTime(fitTime);
        if (!fitted.refitted) state.SkipWithError("the photo was not fitted");
    }
    state.counters["fit_over_decode"] = fitTotal / decodeTotal;
    state.SetLabel(use == vd::PictureUse::recognition ? "recognition" : "face match");
}
BENCHMARK(BM_FitPhotoOverDecode)
    ->Arg(static_cast<int>(vd::PictureUse::recognition))
    ->Arg(static_cast<int>(vd::PictureUse::faceMatch))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The most memory fitting takes beyond what the process held before, over the photo decoded whole
// (4 bytes a pixel).
void BM_FitPhotoPeakMemory(benchmark::State& state) {
    const auto use = static_cast<vd::PictureUse>(state.range(0));
    const vd::ByteArray& picture = photo();
    const vd::platform::PictureHeader header = vd::platform::readPictureHeader(picture);
    const double decodedBytes = 4.0 * header.width * header.height;
    double worst = 0;
    for (auto _ : state) {
        malloc_trim(0);
        if (!vd::bench::resetPeak()) {
            state.SkipWithError("/proc/self/clear_refs cannot be written");
            return;
        }
        const long long before = vd::bench::statusBytes("VmHWM");
        const vd::FittedPicture fitted = vd::fitPicture(picture, use);
        const long long peak = vd::bench::statusBytes("VmHWM");
        benchmark::DoNotOptimize(fitted.bytes.data());
        worst = std::max(worst, static_cast<double>(peak - before) / decodedBytes);
    }
    state.counters["peak_over_decoded"] = worst;
    state.SetLabel(use == vd::PictureUse::recognition ? "recognition" : "face match");
}
BENCHMARK(BM_FitPhotoPeakMemory)
    ->Arg(static_cast<int>(vd::PictureUse::recognition))
    ->Arg(static_cast<int>(vd::PictureUse::faceMatch))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
