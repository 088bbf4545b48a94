// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The canvas's file of pages: each page's content and the fonts it names, written as the page
// ends; the fonts, the page tree and the document's information at the end. Where the last
// string drawn ends, for the next one to stand apart from it or go on after it.
#include "pdfcanvas.h"
#include "pdffont.h"
#include "pdfobjects.h"
#include "pdfpaint.h"

#include <QHash>
#include <QPointF>
#include <QRawFont>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace report {

class PdfCanvas::Writer
{
public:
    Writer(QIODevice &output, const QSizeF &pagePoints, int dpi, const QString &creator);

    pdf::PageContent &content() { return m_content; }
    pdf::Fonts &fonts() { return m_fonts; }
    const QSizeF &page() const { return m_page; }
    int dpi() const { return m_dpi; }

    // Where the last string drawn ends on the page (device pixels), and its font's size: a
    // string that starts a word's gap further along the same line, in another run or face,
    // begins with a blank, so that a reader that only reads glyphs sees the words apart.
    struct StringEnd
    {
        QPointF at;
        double size = 0;
        double start = 0; // where the string was placed along its line
        // The string's face and font, and the size of the page's content where it ends.
        pdf::Face *face = nullptr;
        QRawFont font;
        qsizetype bytes = 0;
    };
    std::optional<StringEnd> lastEnd;
    // The next string starts another text (newText).
    bool newText = false;

    // The current page names `font` among its resources.
    void use(const pdf::Face::Font &font);
    void newPage();
    bool finish();

private:
    void startPage();
    void endPage();
    // The resources of the page ending: the fonts it uses, written once for all pages that
    // use the same ones.
    int resources();

    pdf::ObjectFile m_file;
    pdf::Fonts m_fonts;
    QSizeF m_page;
    int m_dpi;
    QString m_creator;
    std::vector<int> m_pageObjects;
    std::vector<int> m_nodes; // of the page tree, one per kPagesPerNode pages
    pdf::PageContent m_content;
    std::vector<pdf::Face::Font> m_pageFonts;
    QHash<QByteArray, int> m_resources;
};

} // namespace report
