// Generating the filled-in note page: at screen resolution into an image (the preview's
// case) and at 600 dpi into a PDF (the printer's case). Milliseconds per page.
#include "report/pdfwriter.h"
#include "report/renderer.h"
#include "report/reportpages.h"
#include "samplenote.h"
#include "unit1.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The one filled form the three benchmarks share. It is built on the first call, which comes after
// main has made the QApplication and before the calling benchmark enters its timed loop, so
// filling it is in no reported time.
TForm1 &form()
{
    static const std::unique_ptr<TForm1> filled = [] {
        samplenote::useSampleEnvironment();
        auto made = std::make_unique<TForm1>();
        samplenote::fill(*made);
        return made;
    }();
    return *filled;
}

void pageAt96DpiIntoImage(benchmark::State &state)
{
    TQuickRep &report = *form().QuickRep2;
    // Paper sizes are in tenths of a millimetre, 254 to the inch. A sheet of 2100 by 2970 gives
    // 793.7 by 1122.5 pixels, so an image of 794 by 1123.
    const QSizeF paper = report.paperSize() * (96 / 254.0);
    QImage image(int(std::lround(paper.width())), int(std::lround(paper.height())), QImage::Format_RGB32);
    // A painter takes its logical resolution from the image, and Qt stores that per metre: 96 /
    // 0.0254 is 3779.5, rounded to 3780.
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    for (auto _ : state) {
        // Clearing is part of the timed work: without it each page would be drawn over the one
        // before.
        image.fill(Qt::white);
        QPainter painter(&image);
        report::renderPage(report, painter, 96);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(pageAt96DpiIntoImage)->Unit(benchmark::kMillisecond);

void pageAt600DpiIntoPdf(benchmark::State &state)
{
    TQuickRep &report = *form().QuickRep2;
    qint64 bytes = 0;
    for (auto _ : state) {
        // Buffer and writer are new in each round, so the time covers a whole document from its
        // start to its trailer.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Without margins the painter's origin is the corner of the paper, as it is in the image.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        report::renderPage(report, painter, writer.resolution());
        // Ending the painter completes the PDF; the buffer's size is final only after this.
        painter.end();
        bytes = buffer.size();
    }
    state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(pageAt600DpiIntoPdf)->Unit(benchmark::kMillisecond);

// The same page as the program saves and prints it: the report's own PDF writer.
void pageIntoOwnPdf(benchmark::State &state)
{
    // Made once, outside the loop: only the writing is timed.
    report::ReportPages pages(*form().QuickRep2);
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        report::writePdfPages(buffer, pages, 0, 0, QPageLayout::Portrait);
        bytes = buffer.size();
    }
    state.counters["pdf_bytes"] = double(bytes);
}
BENCHMARK(pageIntoOwnPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform when constructed. A platform
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
