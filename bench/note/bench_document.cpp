// A document of many notes into one PDF, the way a carnê or a batch is saved:
// ms per note and the file's size, in turn with Qt's own PDF engine on the same document, and
// peak memory of runs of 10,000 notes against runs of 100 (each in a process of its own, in
// turn). Prints figures; never fails on them.
//   bench_document [notes]       time and size (default 1,000 notes)
//   bench_document --memory N [OUT.pdf]  writes N notes and prints this process's peak RSS in KiB
#include "notedocument.h"
#include "samplenote.h"
#include "unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::vector<note::Note> notes(TForm1 &form, int count)
{
    samplenote::fill(form);
    const note::Note sample = form.currentNote();
    std::vector<note::Note> all(size_t(count), sample);
    for (int i = 0; i < count; ++i) {
        all[size_t(i)].numero = QStringLiteral("%1/%2").arg(i + 1, 4, 10, QLatin1Char('0')).arg(count);
        all[size_t(i)].issueDate = samplenote::issueDate().addDays(i % 400);
    }
    return all;
}

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long childPeak(const QString &self, int count)
{
    QProcess child;
    child.start(self, {QStringLiteral("--memory"), QString::number(count)});
    if (!child.waitForFinished(600000))
        return -1;
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed().toLong();
}

// The document through Qt's own PDF engine, as QPdfWriter draws it.
void writeWithQt(note::NoteDocument &document, const QString &file)
{
    QPdfWriter writer(file);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            writer.newPage();
        document.drawPage(page, painter, writer.resolution());
    }
    painter.end();
}

template <typename Write> double msPerNote(const Write &write, int count)
{
    QElapsedTimer timer;
    timer.start();
    write();
    return double(timer.nsecsElapsed()) / 1e6 / count;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    samplenote::useSampleEnvironment();
    TForm1 form;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notes.pdf"));
    const QStringList arguments = application.arguments();

    if (arguments.size() >= 3 && arguments[1] == u"--memory") {
        note::NoteDocument document(form, notes(form, arguments[2].toInt()), 1);
        samplenote::writePdf(document, arguments.size() > 3 ? arguments[3] : file);
        std::printf("%ld\n", peakKiB());
        return 0;
    }

    const int count = arguments.size() > 1 ? std::max(1, arguments[1].toInt()) : 1000;
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    for (int perPage : {1, 2}) {
        note::NoteDocument document(form, notes(form, count), perPage);
        // For scale, at one note a page: the same document through Qt's own PDF engine. Both
        // warmed once (fonts, caches), then in turn round after round, so that neither gets
        // the machine's quieter moments.
        const bool withQt = perPage == 1;
        const auto ours = [&] { samplenote::writePdf(document, file); };
        const auto qt = [&] { writeWithQt(document, file); };
        ours();
        if (withQt)
            qt();
        std::vector<double> perNote;
        std::vector<double> qtPerNote;
        qint64 size = 0;
        qint64 qtSize = 0;
        for (int round = 0; round < 5; ++round) {
            perNote.push_back(msPerNote(ours, count));
            size = QFileInfo(file).size();
            if (withQt) {
                qtPerNote.push_back(msPerNote(qt, count));
                qtSize = QFileInfo(file).size();
            }
        }
        std::printf("%d notes, %d per page, into one PDF: %.3f ms per note (median of 5; best %.3f)\n", count,
                    perPage, median(perNote), *std::min_element(perNote.begin(), perNote.end()));
        std::printf("  PDF size: %.2f MB (%lld bytes)\n", size / 1e6, size);
        if (withQt)
            std::printf(
                "for scale, Qt's PDF engine, 1 per page, in turn with it: %.3f ms per note (median of "
                "5), %.2f MB; ratio %.2f\n",
                median(qtPerNote), qtSize / 1e6, median(perNote) / median(qtPerNote));
    }
    // Each count in a process of its own, in turn, three of each: the medians.
    std::vector<double> small;
    std::vector<double> large;
    for (int round = 0; round < 3; ++round) {
        small.push_back(double(childPeak(application.applicationFilePath(), 100)));
        large.push_back(double(childPeak(application.applicationFilePath(), 10000)));
    }
    const double smallKiB = median(small);
    const double largeKiB = median(large);
    std::printf("peak memory (median of 3, in turn): 100 notes %.0f KiB, 10,000 notes %.0f KiB (%+.1f %%)\n",
                smallKiB, largeKiB, smallKiB > 0 ? 100.0 * (largeKiB - smallKiB) / smallKiB : 0.0);
    return 0;
}
