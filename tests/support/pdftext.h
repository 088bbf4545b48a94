#pragma once
// Reading back what a page says: the text layer of a PDF, through pdftotext (poppler-utils)
// and the other readers a user may have.
#include <QString>
#include <QStringList>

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
    QString type; // "CID TrueType", "CID Type 0C (OT)", "Type 3", …
    bool embedded = false;
    bool subset = false;
    bool namesCharacters = false; // a ToUnicode map
};
// Every font object of the file, or those named by page `page` (from 1); empty when it
// cannot be read.
QList<PdfFont> pdfFonts(const QString &fileName, int page = 0);

// The PDF readers a user may have, each with its own way of finding the words.
enum class PdfReader {
    Poppler,  // pdftotext
    Mupdf,    // mutool draw -F txt
    Pdfminer, // pdf2txt with its defaults
    Pdfjs,    // pdf.js under Node, its text items joined as its find bar joins them
    Pypdf,    // pypdf's extract_text
};
// Every page's text as `reader` reads it, blanks and line breaks folded into one blank;
// empty when the reader fails.
QStringList pdfPageTexts(const QString &fileName, PdfReader reader);
