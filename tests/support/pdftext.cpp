/*
 * Runs command-line PDF tools as child processes and turns what they print into texts, word boxes,
 * a page count or font records. Each function starts its own process, waits for it with a time
 * limit, and only then decodes the output, so no state is carried between calls. A tool that times
 * out or exits with a nonzero code gives an empty list or string, or 0 for the page count, so a
 * caller can't tell a failure from a file with nothing to report.
 */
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
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-bbox-layout"),
                     fileName, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    QList<PdfWord> words;
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    // Each page element raises this before its words are read, so the first page is 0.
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
            // The tool gives two opposite corners, while QRectF wants a width and height: xMin 72
            // and xMax 100 become a width of 28.
            word.box = QRectF(x0, y0, at.value(QLatin1String("xMax")).toDouble() - x0,
                              at.value(QLatin1String("yMax")).toDouble() - y0);
            // This moves the reader on to the word's end tag, so the attributes have to be taken
            // before it.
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
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"), number,
                     QStringLiteral("-l"), number, fileName, QStringLiteral("-")});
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
    // Multiline mode lets ^ and $ match at the one line wanted among the others pdfinfo prints.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    // Without a match captured(1) is empty and toInt gives 0, the same result as a failed run.
    return pages.match(QString::fromUtf8(pdfinfo.readAllStandardOutput())).captured(1).toInt();
}

QList<PdfFont> pdfFonts(const QString &fileName, int page)
{
    QProcess pdffonts;
    QStringList arguments{fileName};
    // The same number as first and last page limits the listing to that page; 0 or less leaves the
    // whole file.
    if (page > 0)
        arguments = QStringList{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                QString::number(page)} +
                    arguments;
    pdffonts.start(QStringLiteral("pdffonts"), arguments);
    if (!pdffonts.waitForFinished(60000) || pdffonts.exitCode() != 0)
        return {};
    // Two rows of heading, then one per font object: name, type…, emb, sub, uni, object, generation.
    QList<PdfFont> fonts;
    const QStringList rows =
        QString::fromUtf8(pdffonts.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &row : rows.mid(2)) {
        const QStringList cells = row.simplified().split(u' ');
        if (cells.size() < 7)
            continue;
        // The type may hold blanks, so columns are counted from the end. "F CID TrueType
        // Identity-H yes yes no 12 0" has 9 cells: flags is 4, the first yes, and the type is the
        // 2 cells from index 1.
        const qsizetype flags = cells.size() - 5;
        // The type is every cell between the name and the encoding.
        const QString type = cells.mid(1, flags - 2).join(u' ');
        fonts.append(
            {cells[0], type, cells[flags] == u"yes", cells[flags + 1] == u"yes", cells[flags + 2] == u"yes"});
    }
    return fonts;
}

QStringList pdfPageTexts(const QString &fileName, PdfReader reader)
{
    // Python and Node scripts beside this file; each writes the pages apart by form feeds.
    const QString here = QStringLiteral(NP_TEST_SUPPORT_DIR);
    QString program;
    QStringList arguments;
    switch (reader) {
    case PdfReader::Poppler:
        program = QStringLiteral("pdftotext");
        arguments = {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fileName, QStringLiteral("-")};
        break;
    case PdfReader::Mupdf:
        program = QStringLiteral("mutool");
        arguments = {QStringLiteral("draw"),
                     QStringLiteral("-q"),
                     QStringLiteral("-F"),
                     QStringLiteral("txt"),
                     QStringLiteral("-o"),
                     QStringLiteral("-"),
                     fileName};
        break;
    case PdfReader::Pdfminer:
        program = QStringLiteral("pdf2txt");
        arguments = {fileName};
        break;
    case PdfReader::Pdfjs:
        program = QStringLiteral("node");
        arguments = {here + QStringLiteral("/pdftext.js"), fileName};
        break;
    case PdfReader::Pypdf:
        program = QStringLiteral("/usr/bin/python3");
        arguments = {here + QStringLiteral("/pdftext.py"), fileName};
        break;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    // A crash is tested apart from the exit code, which means something only after a normal exit.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    // Splitting comes before simplified(), which would fold the form feeds into blanks. "a\fb\f"
    // gives "a", "b" and an empty tail that is dropped; only one tail goes, so a blank last page
    // that ends in its own form feed still counts.
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    // Each reader ends its last page with a form feed.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page = page.simplified();
    return pages;
}
