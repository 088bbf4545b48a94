// SPDX-License-Identifier: GPL-3.0-or-later
// Rows of a list on A4 pages: the title and the column names on every page, the rows below,
// as many pages as they need.
#include "receipt.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace receipt {

namespace {

// Lengths are in millimetres on a sheet of 210 by 297; drawPage() scales them by dpi / 25.4.
constexpr double kMargin = 15.0;
constexpr double kLine = 5.0;
constexpr double kTop = kMargin + 18.0;
constexpr double kBottom = 297.0 - kMargin;

// One line is set aside for the column names: (282 - 33 - 5) / 5 is 48.8, cut to 48 rows.
int rowsPerPage()
{
    return int((kBottom - kTop - kLine) / kLine);
}

} // namespace

TablePages::TablePages(QString title, QList<Column> columns, QList<QStringList> rows)
    : m_title(std::move(title))
    , m_columns(std::move(columns))
    , m_rows(std::move(rows))
{
}

// Rounds up, so 48 rows take one page and 49 take two. An empty list still gets one page, with its
// title and column names.
int TablePages::pageCount() const
{
    return std::max(1, int((m_rows.size() + rowsPerPage() - 1) / rowsPerPage()));
}

void TablePages::drawPage(int index, QPainter &painter, double dpi)
{
    if (index < 0 || index >= pageCount())
        return;
    painter.save();
    const double mm = dpi / 25.4;
    const auto font = [&](double points, bool bold) {
        QFont f(QStringLiteral("Liberation Sans"));
        // Qt refuses a pixel size below 1. At 300 dpi, 8 points come to 33 pixels.
        f.setPixelSize(std::max(1, qRound(points * dpi / 72.0)));
        f.setBold(bold);
        return f;
    };
    painter.setPen(Qt::black);
    painter.setFont(font(14, true));
    painter.drawText(QRectF(kMargin * mm, kMargin * mm, 180 * mm, 10 * mm), Qt::AlignLeft | Qt::AlignVCenter,
                     m_title);
    painter.setFont(font(8, false));
    painter.drawText(QRectF(kMargin * mm, kMargin * mm, 180 * mm, 10 * mm), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("%1/%2").arg(index + 1).arg(pageCount()));
    const auto drawRow = [&](const QStringList &cells, double y) {
        if (cells.size() == 1) { // a line of its own across the page
            painter.drawText(QRectF(kMargin * mm, y * mm, 180 * mm, kLine * mm), Qt::AlignLeft | Qt::AlignVCenter,
                             cells.first());
            return;
        }
        double x = kMargin;
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            const Column &column = m_columns[c];
            // Half a millimetre stays free on each side, so texts of neighbouring columns do not
            // touch.
            const QRectF room((x + 0.5) * mm, y * mm, (column.width - 1) * mm, kLine * mm);
            // value() gives an empty text for a cell the row lacks, so a short row ends in blanks.
            // The cut is measured with the painter's font, which must be set before drawRow().
            painter.drawText(room, (column.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(cells.value(c), Qt::ElideRight, int(room.width())));
            x += column.width;
        }
    };
    painter.setFont(font(8, true));
    QStringList names;
    for (const Column &column : std::as_const(m_columns))
        names << column.name;
    drawRow(names, kTop);
    painter.drawLine(QPointF(kMargin * mm, (kTop + kLine) * mm), QPointF((210 - kMargin) * mm, (kTop + kLine) * mm));
    painter.setFont(font(8, false));
    const int first = index * rowsPerPage();
    const int last = std::min<int>(int(m_rows.size()), first + rowsPerPage());
    // The + 1 skips the line of column names: on the second page first is 48, and row 48 stands at
    // 33 + 5 = 38 mm.
    for (int row = first; row < last; ++row)
        drawRow(m_rows[row], kTop + kLine * (row - first + 1));
    painter.restore();
}

} // namespace receipt
