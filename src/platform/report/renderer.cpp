#include "renderer.h"

#include "pagelayout.h"
#include "quickrep.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

class DeviceScale
{
public:
    explicit DeviceScale(double dpi)
        : m_perTenth(dpi / 254)
    {
    }
    int x(double tenths) const { return int(std::lround(tenths * m_perTenth)); }
    double exact(double tenths) const { return tenths * m_perTenth; }
    QRect rect(const QRectF &tenths) const
    {
        const int left = x(tenths.left());
        const int top = x(tenths.top());
        return QRect(left, top, x(tenths.right()) - left, x(tenths.bottom()) - top);
    }

private:
    double m_perTenth;
};

// The design pixel size scaled to the device. The painter resolves point sizes against its
// device, which may have another resolution than the caller's dpi.
QFont deviceFont(const QFont &font, const QPainter &painter, double dpi)
{
    QFont result = typesetFont(font);
    const int deviceDpi = painter.device() && painter.device()->logicalDpiY() > 0
                              ? painter.device()->logicalDpiY()
                              : int(std::lround(dpi));
    result.setPointSizeF(designPixelSize(font) * 72 / kDesignDpi * dpi / deviceDpi);
    return result;
}

void paintFrame(QPainter &painter, const QRect &box, const Frame &frame, double dpi)
{
    const int strip = frameStripPixels(frame.width, dpi);
    if (frame.drawTop)
        painter.fillRect(QRect(box.left(), box.top(), box.width(), std::min(strip, box.height())),
                         frame.color);
    if (frame.drawBottom)
        painter.fillRect(QRect(box.left(), box.bottom() + 1 - std::min(strip, box.height()), box.width(),
                               std::min(strip, box.height())),
                         frame.color);
    if (frame.drawLeft)
        painter.fillRect(QRect(box.left(), box.top(), std::min(strip, box.width()), box.height()),
                         frame.color);
    if (frame.drawRight)
        painter.fillRect(QRect(box.right() + 1 - std::min(strip, box.width()), box.top(),
                               std::min(strip, box.width()), box.height()),
                         frame.color);
}

void paintElement(QPainter &painter, const PlacedElement &placed, const DeviceScale &scale, double dpi)
{
    const TQRPrintable &element = *placed.element;
    const QRect box = scale.rect(placed.box);
    if (!element.Transparent)
        painter.fillRect(box, element.Color);

    const QFont font = deviceFont(element.font(), painter, dpi);
    const QFontMetricsF metrics(font, painter.device());
    const double lineHeight = metrics.height();
    const double room = scale.exact(placed.box.height()) + scale.exact(1.0);
    const double devicePerPixel = dpi / kDesignDpi;

    // Each line is fitted to its width on the reference device, so that it ends where it
    // was measured whatever the device's hinting; a condensed text is fitted to its box.
    double squeeze = 1;
    if (placed.condensed) {
        const double widest = referenceTextWidth(element.font(), placed.lines) * devicePerPixel;
        if (widest > 0)
            squeeze = (scale.x(placed.box.right()) - box.left()) / widest;
    }

    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < placed.lines.size(); ++i) {
        if ((i + 1) * lineHeight > room)
            break;
        const QString &line = placed.lines[i];
        const double deviceWidth = metrics.horizontalAdvance(line);
        if (deviceWidth <= 0)
            continue;
        const double target = referenceTextWidth(element.font(), {line}) * devicePerPixel * squeeze;
        const double factor = target / deviceWidth;
        const QPointF origin(box.left(), box.top() + i * lineHeight + metrics.ascent());
        if (std::abs(factor - 1) < 1e-9) {
            painter.drawText(origin, line);
        } else {
            painter.save();
            painter.translate(origin);
            painter.scale(factor, 1);
            painter.drawText(QPointF(0, 0), line);
            painter.restore();
        }
    }
    paintFrame(painter, box, element.Frame, dpi);
}

} // namespace

int frameStripPixels(double points, double dpi)
{
    return std::max(1, int(std::lround(points * dpi / 72)));
}

void paintLayout(const PageLayout &layout, QPainter &painter, double dpi)
{
    const DeviceScale scale(dpi);
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const PlacedBand &band : layout.bands) {
        const QRect box = scale.rect(band.box);
        painter.fillRect(box, band.band->Color);
        for (const PlacedElement &element : band.elements)
            paintElement(painter, element, scale, dpi);
        paintFrame(painter, box, band.band->Frame, dpi);
    }
    painter.restore();
}

void renderPage(TQuickRep &report, QPainter &painter, double dpi, double topOffset)
{
    paintLayout(layoutPage(report, topOffset), painter, dpi);
}

} // namespace report
