// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's SVG icon as PNG files at the sizes desktops ask for, at build time, so
// that the program sets its window icon without loading Qt's SVG engine.
// Usage: rendericon ICON.svg OUTDIR SIZE...  (writes OUTDIR/SIZE.png)
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImageWriter>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: rendericon ICON.svg OUTDIR SIZE...\n");
        return 2;
    }
    const QIcon icon(arguments.at(1));
    QDir().mkpath(arguments.at(2));
    for (qsizetype i = 3; i < arguments.size(); ++i) {
        const int size = arguments.at(i).toInt();
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        if (image.size() != QSize(size, size)) {
            std::fprintf(stderr, "rendericon: no %dx%d picture of %s (is Qt's SVG engine there?)\n", size,
                         size, qPrintable(arguments.at(1)));
            return 1;
        }
        QImageWriter writer(QDir(arguments.at(2)).filePath(QStringLiteral("%1.png").arg(size)), "png");
        writer.setCompression(9);
        if (!writer.write(image)) {
            std::fprintf(stderr, "rendericon: %s\n", qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
