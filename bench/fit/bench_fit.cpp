// How the time to lay out and draw a note grows with the length of one of its texts: the
// payee at 1,000, 10,000 and 100,000 characters of words, laid out (the fit) and drawn at
// 96 dpi as the preview draws it. Milliseconds per page, best of a few rounds, and the
// growth from each length to the next (10 for linear time, 100 for quadratic).
// Usage: bench_fit [longest [rounds]]
#include "report/pagelayout.h"
#include "report/renderer.h"
#include "samplenote.h"
#include "unit1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

// Words of varied lengths, `length` characters in all; `round` makes each text new, so that
// no width or fit measured before is found again.
QString payee(int length, int round)
{
    static const QStringList words = {QStringLiteral("Distribuidora"), QStringLiteral("de"),
                                      QStringLiteral("Papéis"),        QStringLiteral("Paulista"),
                                      QStringLiteral("Ltda."),         QStringLiteral("e"),
                                      QStringLiteral("Comércio"),      QStringLiteral("Atacadista")};
    QString text = QStringLiteral("R%1 ").arg(round);
    for (int i = 0; text.size() < length; ++i)
        text += words[i % words.size()] + u' ';
    text.truncate(length);
    return text.trimmed();
}

double bestOf(int rounds, const std::function<void(int)> &run)
{
    double best = std::numeric_limits<double>::infinity();
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        run(round);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int longest = argc > 1 ? std::max(1000, atoi(argv[1])) : 100000;
    const int givenRounds = argc > 2 ? std::max(1, atoi(argv[2])) : 0;
    samplenote::useSampleEnvironment();
    TForm1 form;
    samplenote::fill(form);
    TQuickRep &report = *form.QuickRep2;
    const QSizeF paper = report.paperSize() * (96 / 254.0);
    QImage image(int(std::lround(paper.width())), int(std::lround(paper.height())), QImage::Format_RGB32);

    std::printf("%10s %12s %12s %10s\n", "characters", "layout ms", "drawn ms", "growth");
    double previous = 0;
    for (int length = 1000; length <= longest; length *= 10) {
        const int rounds = givenRounds > 0 ? givenRounds : length >= 100000 ? 3 : 5;
        const double layout = bestOf(rounds, [&](int round) {
            form.qremissor->setCaption(payee(length, round));
            report::layoutPage(report);
        });
        const double drawn = bestOf(rounds, [&](int round) {
            form.qremissor->setCaption(payee(length, 100 + round));
            image.fill(Qt::white);
            QPainter painter(&image);
            report::renderPage(report, painter, 96);
        });
        if (previous > 0)
            std::printf("%10d %12.2f %12.2f %9.1fx\n", length, layout, drawn, drawn / previous);
        else
            std::printf("%10d %12.2f %12.2f %10s\n", length, layout, drawn, "");
        std::fflush(stdout);
        previous = drawn;
    }
    return 0;
}
