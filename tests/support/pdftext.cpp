#include "pdftext.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

QString pdfText(const QString &fileName)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fileName, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

QString withoutBlanks(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

QList<PdfWord> pdfWords(const QString &fileName)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                  QStringLiteral("-bbox-layout"), fileName, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    QList<PdfWord> words;
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    int page = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            ++page;
        } else if (xml.name() == u"word") {
            const QXmlStreamAttributes at = xml.attributes();
            const double x0 = at.value(QLatin1String("xMin")).toDouble();
            const double y0 = at.value(QLatin1String("yMin")).toDouble();
            PdfWord word;
            word.page = page;
            word.box = QRectF(x0, y0, at.value(QLatin1String("xMax")).toDouble() - x0, at.value(QLatin1String("yMax")).toDouble() - y0);
            word.text = xml.readElementText();
            words.append(word);
        }
    }
    return words;
}

QString pdfPageText(const QString &fileName, int page)
{
    QProcess pdftotext;
    const QString number = QString::number(page);
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                                                  number, QStringLiteral("-l"), number, fileName, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(20000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

int pdfPageCount(const QString &fileName)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {fileName});
    if (!pdfinfo.waitForFinished(20000) || pdfinfo.exitCode() != 0)
        return 0;
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption);
    return pages.match(QString::fromUtf8(pdfinfo.readAllStandardOutput())).captured(1).toInt();
}

QList<PdfFont> pdfFonts(const QString &fileName)
{
    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), {fileName});
    if (!pdffonts.waitForFinished(60000) || pdffonts.exitCode() != 0)
        return {};
    // Two rows of heading, then one per font object: name, type…, emb, sub, uni, object, generation.
    QList<PdfFont> fonts;
    const QStringList rows = QString::fromUtf8(pdffonts.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &row : rows.mid(2)) {
        const QStringList cells = row.simplified().split(u' ');
        if (cells.size() < 7)
            continue;
        const qsizetype flags = cells.size() - 5;
        fonts.append({cells[0], cells[flags] == u"yes", cells[flags + 1] == u"yes", cells[flags + 2] == u"yes"});
    }
    return fonts;
}
