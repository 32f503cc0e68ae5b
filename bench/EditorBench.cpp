// korvena_editor_bench: the editor's refresh, in process, with Google Benchmark. The main window
// is built as the program builds it and shown (on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise), its editor holds the text of workload W1 (the 400 x 400 date
// stamp), and each iteration is what a click on the refresh button sets off until the new picture
// is on the window: the click, the script written to its temporary file, the new preview image
// drawn, and the events that follow (layout and repaint) processed.
//
//   build/bench/bench/korvena_editor_bench [--benchmark_repetitions=5]

#include "app/Application.h"
#include "app/Mainform.h"
#include "korvena/draw/Image.h"
#include "korvena/platform/Clock.h"
#include "korvena/platform/qt/Codepage.h"

#include <QApplication>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace korvena;

#ifndef KORVENA_WORKLOADS_DIR
#error "KORVENA_WORKLOADS_DIR names bench/workloads"
#endif

namespace {

void BM_EditorRefresh(benchmark::State &state) {
    std::ifstream in(KORVENA_WORKLOADS_DIR "/w1.pxg", std::ios::binary);
    const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (script.empty()) {
        state.SkipWithError("cannot read " KORVENA_WORKLOADS_DIR "/w1.pxg");
        return;
    }
    TForm1 form;
    form.SetMemoText(DecodeCp932ToQString(script));
    form.resize(775, 513);
    form.show();
    QCoreApplication::processEvents();

    for (auto _ : state) {
        form.SpeedButton6->click();
        QCoreApplication::processEvents();
    }
    if (PreviewImage == nullptr || PreviewImage->Picture().Width() != 400 ||
        PreviewImage->Picture().Height() != 400)
        state.SkipWithError("the refresh made no 400 x 400 picture");
}
BENCHMARK(BM_EditorRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    SetUpApplication(application);
    Clock::SetDateOverride(2026, 12, 12);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
