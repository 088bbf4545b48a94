// SPDX-License-Identifier: GPL-3.0-or-later
// Puts one kind of content on the display's clipboard and primary selection, for the paste
// tests: text (KIND text N: N characters), html (HTML only, no plain text), image (an image
// only), empty (a format that is no text). With --leave it quits as soon as it owns both, so
// that nothing owns them any more; else it owns them until it gets SIGTERM. Prints "ready"
// once it owns them.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {
QMimeData *content(const QString &kind, int count)
{
    auto *data = new QMimeData;
    if (kind == QLatin1String("text")) {
        QString text;
        text.reserve(count);
        const QString word = QStringLiteral("Rua das Flores 12\n");
        while (text.size() < count)
            text += word;
        text.truncate(count);
        data->setText(text);
    } else if (kind == QLatin1String("html")) {
        data->setHtml(QStringLiteral("<b>Rua</b> das <i>Flores</i>"));
    } else if (kind == QLatin1String("image")) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        data->setImageData(image);
    } else {
        data->setData(QStringLiteral("application/x-np-nothing"), QByteArray("x"));
    }
    return data;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: clipboardowner text N|html|image|empty [--leave]\n");
        return 2;
    }
    const QString kind = args.at(1);
    const int count = kind == QLatin1String("text") && args.size() > 2 ? args.at(2).toInt() : 0;
    const bool leave = args.contains(QStringLiteral("--leave"));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(content(kind, count), QClipboard::Clipboard);
    clipboard->setMimeData(content(kind, count), QClipboard::Selection);
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    QTimer::singleShot(0, &app, [&] {
        // The clipboard is owned once the display has seen this program's ownership.
        std::printf("ready\n");
        std::fflush(stdout);
        if (leave)
            QTimer::singleShot(200, &app, &QCoreApplication::quit);
    });
    return app.exec();
}
