// korvena_bench: Google Benchmark programs for the graphic script pipeline.
//
// Script reading: a 100,000-line script (the lines of workload W2, repeated) loaded with CScript,
// alone and together with every token request the interpreter makes for it: token 0 for the
// command word, then each argument the command reads, as text or as a number. The reader rescans
// its line for every request, so the second figure is the one tokenizing work shows in.
//
// Rendering and PNG writing of the three benchmark pictures: see below.
//
//   build/bench/bench/korvena_bench [--benchmark_filter=...] [--benchmark_repetitions=5]

#include "korvena/draw/Image.h"
#include "korvena/platform/Clock.h"
#include "korvena/platform/qt/GuiApplication.h"
#include "korvena/render/ByteSink.h"
#include "korvena/render/Export.h"
#include "korvena/render/Graphicscript.h"
#include "korvena/render/PngWriter.h"
#include "korvena/render/qt/QtVectorOutputs.h"
#include "korvena/script/Script.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

using namespace korvena;

#ifndef KORVENA_WORKLOADS_DIR
#error "KORVENA_WORKLOADS_DIR names bench/workloads"
#endif

namespace {

constexpr int ScriptLines = 100000;

// The 100,000-line script, written once into the temporary folder and removed at exit.
class LongScript {
public:
    LongScript() {
        std::ifstream in(KORVENA_WORKLOADS_DIR "/w2.pxg", std::ios::binary);
        const std::string source{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
        std::vector<std::string_view> lines;
        for (size_t start = 0; start < source.size();) {
            size_t end = source.find('\n', start);
            end = end == std::string::npos ? source.size() : end + 1;
            lines.emplace_back(source.data() + start, end - start);
            start = end;
        }
        if (lines.empty()) {
            error_ = "cannot read " KORVENA_WORKLOADS_DIR "/w2.pxg";
            return;
        }
        path_ = (std::filesystem::temp_directory_path() /
                 ("korvena-bench-" + std::to_string(::getpid()) + ".pxg"))
                    .string();
        std::ofstream out(path_, std::ios::binary);
        for (int i = 0; i < ScriptLines; ++i)
            out << lines[static_cast<size_t>(i) % lines.size()];
        if (!out.flush()) {
            error_ = "cannot write " + path_;
            return;
        }
        bytes_ = static_cast<int64_t>(out.tellp());
    }
    ~LongScript() {
        if (!path_.empty())
            std::remove(path_.c_str());
    }
    LongScript(const LongScript &) = delete;
    LongScript &operator=(const LongScript &) = delete;

    const std::string &path() const { return path_; }
    int64_t bytes() const { return bytes_; }
    // Empty when the script is ready.
    const std::string &error() const { return error_; }

private:
    std::string path_;
    std::string error_;
    int64_t bytes_ = 0;
};

const LongScript &longScript() {
    static const LongScript script;
    return script;
}

// Every request the interpreter makes for the loaded script; returns a sum so that nothing is
// optimised away.
int64_t requestEveryToken(CScript &script) {
    int64_t sum = 0;
    char command[sizeof script.TokenBuffer];
    for (int line = 0; line < script.LineCount; ++line) {
        std::strcpy(command, script.GetToken(line, 0));
        if (command[0] == '\0')
            continue;
        // What each command reads after its word, as the interpreter's own table says.
        for (const ScriptCommand &entry : ScriptCommands()) {
            if (!SameWord(command, entry.keyword))
                continue;
            for (size_t i = 0; i < entry.arguments.size(); ++i) {
                const int index = static_cast<int>(i) + 1;
                if (entry.arguments[i].kind == ArgumentKind::Number)
                    sum += script.GetNumber(line, index);
                else
                    sum += static_cast<unsigned char>(script.GetToken(line, index)[0]);
            }
            break;
        }
    }
    return sum;
}

void setCounters(benchmark::State &state) {
    state.SetItemsProcessed(state.iterations() * ScriptLines);
    state.SetBytesProcessed(state.iterations() * longScript().bytes());
}

void BM_ScriptLoad(benchmark::State &state) {
    const LongScript &source = longScript();
    if (!source.error().empty()) {
        state.SkipWithError(source.error().c_str());
        return;
    }
    for (auto _ : state) {
        CScript script;
        benchmark::DoNotOptimize(script.Load(source.path().c_str()));
        benchmark::DoNotOptimize(script.LineCount);
    }
    setCounters(state);
}
BENCHMARK(BM_ScriptLoad)->Unit(benchmark::kMillisecond);

void BM_ScriptLoadAndTokenize(benchmark::State &state) {
    const LongScript &source = longScript();
    if (!source.error().empty()) {
        state.SkipWithError(source.error().c_str());
        return;
    }
    for (auto _ : state) {
        CScript script;
        script.Load(source.path().c_str());
        benchmark::DoNotOptimize(requestEveryToken(script));
    }
    setCounters(state);
}
BENCHMARK(BM_ScriptLoadAndTokenize)->Unit(benchmark::kMillisecond);

// The token requests alone, on a script loaded once.
void BM_ScriptTokenize(benchmark::State &state) {
    const LongScript &source = longScript();
    if (!source.error().empty()) {
        state.SkipWithError(source.error().c_str());
        return;
    }
    CScript script;
    script.Load(source.path().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(requestEveryToken(script));
    setCounters(state);
}
BENCHMARK(BM_ScriptTokenize)->Unit(benchmark::kMillisecond);

// Rendering, for each of bench/workloads/w1.pxg, w2.pxg and w3.pxg (W1: the 400 x 400 date stamp,
// W2: 10,000 mixed commands on 2000 x 2000, W3: 2,000 Japanese texts on 1000 x 1000), the Date
// command's day fixed to 2026-12-12 as in the peer files:
//   BM_Draw/<w>      DrawGraphicScript on a new TImage, reading the script file, as the editor
//                    and korvena-render do;
//   BM_WritePng/<w>  the PNG korvena-render writes of that picture, encoded into memory (the
//                    file itself is the kernel's business).
// The same pictures drawn by the peers and by korvena_floor are timed by bench/compare-peers.

const char *const Workloads[] = {"w1", "w2", "w3"};

std::string workloadPath(const benchmark::State &state) {
    return std::string(KORVENA_WORKLOADS_DIR "/") + Workloads[state.range(0)] + ".pxg";
}

void BM_Draw(benchmark::State &state) {
    const std::string path = workloadPath(state);
    state.SetLabel(Workloads[state.range(0)]);
    for (auto _ : state) {
        TImage image;
        if (DrawGraphicScript(&image, path) == 0) {
            state.SkipWithError(("cannot read " + path).c_str());
            return;
        }
        benchmark::DoNotOptimize(image.Picture().Bits());
    }
}
BENCHMARK(BM_Draw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_WritePng(benchmark::State &state) {
    const std::string path = workloadPath(state);
    state.SetLabel(Workloads[state.range(0)]);
    TImage image;
    const int resolution = DrawGraphicScript(&image, path);
    if (resolution == 0 || image.Picture().Null()) {
        state.SkipWithError(("cannot draw " + path).c_str());
        return;
    }
    const PictureView picture = image.Picture().View();
    int64_t bytes = 0;
    for (auto _ : state) {
        StringSink buffer;
        if (!WritePng(picture, resolution, buffer)) {
            state.SkipWithError("cannot write the PNG");
            return;
        }
        bytes = static_cast<int64_t>(buffer.bytes.size());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WritePng)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Scripts a hostile user might write, each a few lines whose cost once grew with something
// other than the pixels they draw:
//   BM_DrawHostile/0  a pen 50,000 wide on an ellipse 200,000 high and 20 wide (per point, the
//                     pen's height);
//   BM_DrawHostile/1  the same ellipse turned sideways, the yardstick for /0;
//   BM_DrawHostile/2  100 lines of TextV (one kanji, FONTSIZE 400: every glyph through the
//                     turned path, at 0 degrees);
//   BM_DrawHostile/3  the same 100 lines as Text, the yardstick for /2;
//   BM_DrawHostile/4  TextArc of 30 kanji at FONTSIZE 3000 round a 4000 x 4000 picture (a tenth
//                     of the ring the hostile tables render as a thumbnail; every angle).
std::string Lines(const std::string &head, const std::string &line, int times) {
    std::string text = head;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

struct HostileScript {
    const char *name;
    std::string text;
};

const HostileScript HostileScripts[] = {
    {"tall wide-pen ellipse", "Size 1 200000\nLINEWIDTH 50000\nCircle -10 0 10 200000\n"},
    {"flat wide-pen ellipse", "Size 200000 1\nLINEWIDTH 50000\nCircle 0 -10 200000 10\n"},
    {"100 TextV", Lines("Size 1000 1000\nFONTSIZE 400\n", "TextV \x8e\x52 0 0\n", 100)},
    {"100 Text", Lines("Size 1000 1000\nFONTSIZE 400\n", "Text \x8e\x52 0 0\n", 100)},
    {"TextArc of huge kanji",
     Lines("Size 4000 4000\nFONTSIZE 3000\nTextArc ", "\x8e\x52", 30) + " 2000 2000 1000 0 360\n"},
};

void BM_DrawHostile(benchmark::State &state) {
    const HostileScript &script = HostileScripts[state.range(0)];
    state.SetLabel(script.name);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korvena-bench-" + std::to_string(getpid()) +
                                                  "-" + std::to_string(state.range(0)) + ".pxg");
    std::ofstream(path, std::ios::binary) << script.text;
    for (auto _ : state) {
        TImage image;
        if (DrawGraphicScript(&image, path.string()) == 0) {
            state.SkipWithError(("cannot read " + path.string()).c_str());
            break;
        }
        benchmark::DoNotOptimize(image.Picture().Bits());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_DrawHostile)
    ->DenseRange(0, static_cast<int>(std::size(HostileScripts)) - 1)
    ->Unit(benchmark::kMillisecond);

// A 1,400-pixel seal at 1,200 dots per inch (a ring of 8 kanji at FONTSIZE 120, two in a
// column at FONTSIZE 300), its text thickened by the argument in pixels (FONTWEIGHT n): the
// weights a carved line takes at that density, against /0, the same seal unthickened.
std::string ThickenedSeal(int64_t weight) {
    return "Size 1400 1400\nReso 1200\nLINEWIDTH 40\nCircle 20 20 1380 1380\n"
           "FONTNAME \x82\x6C\x82\x72 \x96\xBE\x92\xA9\nFONTWEIGHT " +
           std::to_string(weight) +
           "\nFONTSIZE 120\nTextArc \x8A\x94\x8E\xAE\x89\xEF\x8E\xD0\x90\xC2\x97\x74"
           "\x93\x64\x8B\x40 700 700 640 -140 140\nFONTSIZE 300\n"
           "TextVC \x88\xF3\x8A\xD3 300 300 1100 1100\n";
}

void BM_DrawThickened(benchmark::State &state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("korvena-bench-" + std::to_string(getpid()) + "-thickened.pxg");
    std::ofstream(path, std::ios::binary) << ThickenedSeal(state.range(0));
    for (auto _ : state) {
        TImage image;
        if (DrawGraphicScript(&image, path.string()) == 0) {
            state.SkipWithError(("cannot read " + path.string()).c_str());
            break;
        }
        benchmark::DoNotOptimize(image.Picture().Bits());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_DrawThickened)->Arg(0)->Arg(25)->Arg(149)->Unit(benchmark::kMillisecond);

// A PDF book of N pages, each a small seal (one script drawn N times), written into memory:
// the time a page should not grow with the pages before it.
void BM_PdfBook(benchmark::State &state) {
    if (!EnsureGuiApplication()) {
        state.SkipWithError("Qt could not start");
        return;
    }
    UseVectorOutputs(&QtVectorOutputs());
    CScript script;
    if (script.LoadFromMemory("Size 100 100\r\nCircle 10 10 90 90\r\nLine 0 0 100 100\r\n"
                              "Rect 20 20 60 80\r\nText \x88\xF3 30 30\r\n") == -1) {
        state.SkipWithError("cannot read the page's script");
        return;
    }
    const auto pages = static_cast<size_t>(state.range(0));
    ExportOptions options;
    options.format = ExportFormat::Pdf;
    int64_t bytes = 0;
    for (auto _ : state) {
        StringSink out;
        std::vector<ExportResult> results;
        const ExportResult book = ExportScriptsAsPdf(
            pages, [&script](size_t, ExportResult &) { return &script; }, options, out, results);
        if (!book.ok) {
            state.SkipWithError(book.error.c_str());
            return;
        }
        bytes = static_cast<int64_t>(out.bytes.size());
    }
    state.SetComplexityN(state.range(0));
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PdfBook)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(8000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    Clock::SetDateOverride(2026, 12, 12);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
