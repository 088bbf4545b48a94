// SPDX-License-Identifier: GPL-3.0-or-later
// Paragraphs on an A4 page, in millimetres from the paper's corner: the title large, the body
// wrapped within 25 mm margins, the last three paragraphs centred under a signature line.
#include "receipt.h"

#include "report/pdfwriter.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace receipt {

namespace {

constexpr double kMargin = 25.0;
// A4 is 210 mm wide, which leaves 160 mm for the text.
constexpr double kWidth = 210.0 - 2 * kMargin;

} // namespace

void ParagraphPage::drawPage(int index, QPainter &painter, double dpi)
{
    // The empty list has to return here, because first() below needs an element.
    if (index != 0 || m_paragraphs.isEmpty())
        return;
    painter.save();
    const double mm = dpi / 25.4;
    const auto rect = [&](double x, double top, double width, double height) {
        return QRectF(x * mm, top * mm, width * mm, height * mm);
    };
    const auto font = [&](double points, bool bold) {
        QFont f(QStringLiteral("Liberation Sans"));
        // Sized in pixels from the given dpi, so that text scales with the millimetre layout: 12
        // points at 300 dpi are 50 pixels. Qt wants a pixel size above zero, hence the minimum of
        // 1.
        f.setPixelSize(std::max(1, qRound(points * dpi / 72.0)));
        f.setBold(bold);
        return f;
    };
    painter.setPen(QPen(Qt::black, std::max(1.0, 0.3 * mm)));
    double y = kMargin;
    painter.setFont(font(18, true));
    painter.drawText(rect(kMargin, y, kWidth, 12), Qt::AlignLeft | Qt::AlignVCenter, m_paragraphs.first());
    y += 22;
    painter.setFont(font(12, false));
    // With ten paragraphs the body is 1 to 6 and the signature starts at 7. With fewer than four,
    // the minimum of 1 keeps the title from being drawn again.
    const qsizetype signature = std::max<qsizetype>(1, m_paragraphs.size() - 3);
    for (qsizetype i = 1; i < signature; ++i) {
        // The 120 mm are only room to wrap in; y moves on by the height measured, turned back into
        // millimetres, plus a 6 mm gap.
        const QRectF room = rect(kMargin, y, kWidth, 120);
        const QRectF used = painter.boundingRect(room, Qt::TextWordWrap, m_paragraphs[i]);
        painter.drawText(room, Qt::TextWordWrap | Qt::AlignJustify, m_paragraphs[i]);
        y += used.height() / mm + 6;
    }
    y += 20;
    painter.drawLine(QPointF((kMargin + 30) * mm, y * mm), QPointF((kMargin + kWidth - 30) * mm, y * mm));
    y += 2;
    for (qsizetype i = signature; i < m_paragraphs.size(); ++i) {
        painter.drawText(rect(kMargin, y, kWidth, 7), Qt::AlignHCenter | Qt::AlignTop, m_paragraphs[i]);
        y += 6;
    }
    painter.restore();
}

bool writePdf(const QStringList &paragraphs, const QString &fileName, QString *error)
{
    ParagraphPage page(paragraphs);
    return report::writePdf(page, fileName, error);
}

} // namespace receipt
