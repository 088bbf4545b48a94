// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfpages.h"

#include <QDateTime>

#include <algorithm>

namespace report {

namespace {

// Fixed objects; fonts, pages and their contents follow.
constexpr int kCatalog = 1;
// finish() also spells this number out as "2 0 R", in the nodes' /Parent and in the catalog;
// change them together.
constexpr int kPages = 2;
constexpr int kInfo = 3;
constexpr int kFixed = 3;
// Pages per node of the page tree: within the size of arrays that readers must accept.
constexpr int kPagesPerNode = 4096;

} // namespace

PdfCanvas::Writer::Writer(QIODevice &output, const QSizeF &pagePoints, int dpi, const QString &creator)
    : m_file(output, kFixed)
    , m_fonts(m_file)
    , m_page(pagePoints)
    , m_dpi(dpi)
    , m_creator(creator)
{
    // A page is open from construction on, so newPage() belongs between pages, not before the
    // first.
    startPage();
}

void PdfCanvas::Writer::use(const pdf::Face::Font &font)
{
    // Each font is kept once, by object number, so that the resource dictionary gets no duplicate
    // key.
    for (const pdf::Face::Font &named : m_pageFonts) {
        if (named.object == font.object)
            return;
    }
    m_pageFonts.push_back(font);
}

void PdfCanvas::Writer::newPage()
{
    endPage();
    startPage();
}

bool PdfCanvas::Writer::finish()
{
    endPage();
    m_fonts.write();

    // The page tree: the root, and a node for each run of pages.
    const qsizetype count = qsizetype(m_pageObjects.size());
    QByteArray root = "<</Type/Pages/MediaBox[0 0 ";
    pdf::putNumbers(root, {m_page.width(), m_page.height()});
    // Drops the blank that putNumbers() leaves after the last number.
    root.chop(1);
    root += "]/Count " + QByteArray::number(count) + "/Kids[";
    for (size_t node = 0; node < m_nodes.size(); ++node) {
        root += QByteArray::number(m_nodes[node]) + " 0 R ";
        // With 5000 pages, node 0 takes pages 0 to 4095 and node 1 takes 4096 to 4999, a /Count of
        // 904. The root's /Count is the total of pages, not of nodes.
        const qsizetype first = qsizetype(node) * kPagesPerNode;
        const qsizetype last = std::min(count, first + kPagesPerNode);
        QByteArray kids = "<</Type/Pages/Parent 2 0 R/Count " + QByteArray::number(last - first) + "/Kids[";
        for (qsizetype page = first; page < last; ++page)
            kids += QByteArray::number(m_pageObjects[size_t(page)]) + " 0 R ";
        kids += "]>>";
        m_file.object(m_nodes[node], kids);
    }
    root += "]>>";
    m_file.object(kPages, root);
    m_file.object(kCatalog, "<</Type/Catalog/Pages 2 0 R>>");
    const QString date = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    m_file.object(kInfo, "<</Creator " + pdf::textString(m_creator) + "/CreationDate (D:" + date.toLatin1() +
                             "Z)>>");
    return m_file.finish(kCatalog, kInfo);
}

void PdfCanvas::Writer::startPage()
{
    m_content.clear();
    m_pageFonts.clear();
    // Otherwise the first string of this page would be measured against the end of one on the page
    // before.
    lastEnd.reset();
    // Device pixels from the top-left corner, downwards, as the painter draws.
    const double scale = 72.0 / m_dpi;
    // At 1200 dpi the scale is 0.06, which putNumber()'s three decimals hold exactly. The negative
    // one turns the y axis over, and the page height moves device y = 0 to the top edge.
    pdf::putNumbers(m_content.bytes, {scale, 0, 0, -scale, 0, m_page.height()});
    m_content.bytes += "cm\n";
}

void PdfCanvas::Writer::endPage()
{
    m_content.endText();
    const int contents = m_file.reserve();
    m_file.stream(contents, m_content.bytes, {}, pdf::ObjectFile::Packing::Fastest);
    // True before pages 0, 4096, 8192 and so on. The node's number is needed now for /Parent, but
    // its object waits for finish(), when its pages are known.
    if (m_pageObjects.size() % kPagesPerNode == 0)
        m_nodes.push_back(m_file.reserve());
    const int page = m_file.reserve();
    // resources() may write an object of its own; that is complete before object() notes this
    // page's offset, so the two do not mix.
    m_file.object(page, "<</Type/Page/Parent " + QByteArray::number(m_nodes.back()) + " 0 R/Resources " +
                            QByteArray::number(resources()) + " 0 R/Contents " +
                            QByteArray::number(contents) + " 0 R>>");
    m_pageObjects.push_back(page);
    m_content.clear();
}

int PdfCanvas::Writer::resources()
{
    // Sorting makes the same set of fonts give the same bytes whatever order the page used them
    // in; those bytes are the key in m_resources.
    std::sort(m_pageFonts.begin(), m_pageFonts.end(),
              [](const pdf::Face::Font &a, const pdf::Face::Font &b) { return a.object < b.object; });
    QByteArray body = "<<";
    if (!m_pageFonts.empty()) {
        body += "/Font<<";
        for (const pdf::Face::Font &font : m_pageFonts)
            body += '/' + font.resource + ' ' + QByteArray::number(font.object) + " 0 R";
        body += ">>";
    }
    body += ">>";
    auto it = m_resources.constFind(body);
    if (it != m_resources.cend())
        return it.value();
    const int object = m_file.reserve();
    m_file.object(object, body);
    m_resources.insert(body, object);
    return object;
}

} // namespace report
