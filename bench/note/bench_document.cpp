// A document of many notes into one PDF, the way a carnê or a batch is saved:
// ms per note, the file's size, and peak memory of a run of 10,000 notes against one of
// 100 (each in a process of its own). Prints figures; never fails on them.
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
    for (int perPage : {1, 2}) {
        note::NoteDocument document(form, notes(form, count), perPage);
        samplenote::writePdf(document, file); // warm-up: fonts, caches
        std::vector<double> perNote;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            timer.start();
            samplenote::writePdf(document, file);
            perNote.push_back(double(timer.nsecsElapsed()) / 1e6 / count);
        }
        std::sort(perNote.begin(), perNote.end());
        std::printf("%d notes, %d per page, into one PDF: %.3f ms per note (median of 5; best %.3f)\n",
                    count, perPage, perNote[2], perNote[0]);
        std::printf("  PDF size: %.2f MB (%lld bytes)\n", QFileInfo(file).size() / 1e6,
                    QFileInfo(file).size());
    }
    // For scale: the same document through Qt's own PDF engine.
    {
        note::NoteDocument document(form, notes(form, count), 1);
        std::vector<double> perNote;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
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
            perNote.push_back(double(timer.nsecsElapsed()) / 1e6 / count);
        }
        std::sort(perNote.begin(), perNote.end());
        std::printf("for scale, Qt's PDF engine, 1 per page: %.3f ms per note, %.2f MB\n", perNote[1],
                    QFileInfo(file).size() / 1e6);
    }
    const long small = childPeak(application.applicationFilePath(), 100);
    const long large = childPeak(application.applicationFilePath(), 10000);
    std::printf("peak memory: 100 notes %ld KiB, 10,000 notes %ld KiB (%+.1f %%)\n", small, large,
                small > 0 ? 100.0 * double(large - small) / double(small) : 0.0);
    return 0;
}
