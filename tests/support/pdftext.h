#pragma once
// Reading back what a page says: the text layer of a PDF, through pdftotext (poppler-utils).
#include <QString>

// Blanks and line breaks folded into one blank; empty when the file cannot be read.
QString pdfText(const QString &fileName);
// Every blank and line break removed, for comparing texts whose layout may break lines.
QString withoutBlanks(QString text);

#include <QList>
#include <QRectF>

// One word of a PDF's text layer, as pdftotext -bbox-layout places it: page from 0, box in
// points from the page's top-left corner.
struct PdfWord
{
    int page = 0;
    QString text;
    QRectF box;
};
// Every word of every page in reading order; empty when the file cannot be read.
QList<PdfWord> pdfWords(const QString &fileName);

// The text of one page (from 1), folded as pdfText folds it; empty when it cannot be read.
QString pdfPageText(const QString &fileName, int page);
// The number of pages pdfinfo reports; 0 when the file cannot be read.
int pdfPageCount(const QString &fileName);

// One font of a PDF as pdffonts lists it.
struct PdfFont
{
    QString name;
    bool embedded = false;
    bool subset = false;
    bool namesCharacters = false; // a ToUnicode map
};
// Every font object of the file; empty when it cannot be read.
QList<PdfFont> pdfFonts(const QString &fileName);
