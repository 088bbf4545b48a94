#include "pagelayout.h"

#include "textfit.h"

#include <QtNumeric>

#include <algorithm>
#include <optional>

namespace report {

namespace {

bool overlapVertically(const TQRPrintable &a, const TQRPrintable &b)
{
    return a.Top < b.Top + b.Height && b.Top < a.Top + a.Height;
}

double innerRight(const TQRBand &band)
{
    return band.Width() - (band.Frame.drawRight ? pointsToTenths(band.Frame.width) : 0);
}

// The rooms of a band's elements, each worked out once while the band is laid out: the
// boxes do not move meanwhile, and every fitted element asks for the rooms of the others.
class Rooms
{
public:
    explicit Rooms(const TQRBand &band)
        : m_band(band)
        , m_innerRight(innerRight(band))
        , m_rights(size_t(band.elements().size()))
    {
    }

    double right(qsizetype index)
    {
        std::optional<double> &kept = m_rights[size_t(index)];
        if (!kept) {
            const QList<TQRPrintable *> &all = m_band.elements();
            const TQRPrintable &element = *all[index];
            double right = m_innerRight;
            for (const TQRPrintable *other : all) {
                const double limit = other->Left + other->RoomLimitFrom;
                if (other != &element && !qIsInf(limit) && limit > element.Left && overlapVertically(element, *other))
                    right = std::min(right, limit);
            }
            kept = right;
        }
        return *kept;
    }
    double right(const TQRPrintable &element) { return right(indexOf(element)); }

    // Right edge of the room of a fixed text: the nearest left edge of an element to its
    // right on its line, whose box would cover it or be covered by it, or the band's inner
    // right edge. What is written on a line (the data, the "/" between city and state)
    // starts higher than the line and does not end the line's room.
    double clearRight(qsizetype index) const
    {
        const QList<TQRPrintable *> &all = m_band.elements();
        const TQRPrintable &element = *all[index];
        const bool line = element.RoomLimitFrom > 0;
        double right = m_innerRight;
        for (const TQRPrintable *other : all) {
            if (other->Left > element.Left && other->Left < right && overlapVertically(element, *other) &&
                !(line && other->Top < element.Top))
                right = other->Left;
        }
        return right;
    }

    // How far right an element's box reaches for its neighbours: a data label no further
    // than its room.
    double reach(qsizetype index)
    {
        const TQRPrintable &element = *m_band.elements()[index];
        const double right = element.Left + element.Width;
        return element.fitsToRoom() ? std::min(right, std::max(this->right(index), element.Left + 1)) : right;
    }

    double freeAbove(const TQRPrintable &element, double right, std::initializer_list<const TQRPrintable *> ignore)
    {
        double limit = m_band.Frame.drawTop ? pointsToTenths(m_band.Frame.width) : 0;
        const QList<TQRPrintable *> &all = m_band.elements();
        for (qsizetype i = 0; i < all.size(); ++i) {
            const TQRPrintable *other = all[i];
            if (other == &element || std::find(ignore.begin(), ignore.end(), other) != ignore.end())
                continue;
            if (other->Top < element.Top && other->Left < right && reach(i) > element.Left)
                limit = std::max(limit, other->Top + other->Height);
        }
        return std::max(0.0, element.Top - limit);
    }

private:
    qsizetype indexOf(const TQRPrintable &element) const
    {
        return m_band.elements().indexOf(const_cast<TQRPrintable *>(&element));
    }

    const TQRBand &m_band;
    double m_innerRight;
    std::vector<std::optional<double>> m_rights;
};

// Where a fitted text of `element` may start: past any element drawn later whose box
// covers the element's left edge on its line (the "/" before a state overlaps its box).
double fittedLeft(const TQRPrintable &element)
{
    const QList<TQRPrintable *> &all = element.band()->elements();
    double left = element.Left;
    for (qsizetype i = all.indexOf(const_cast<TQRPrintable *>(&element)) + 1; i < all.size(); ++i) {
        const TQRPrintable &other = *all[i];
        if (!other.Transparent && overlapVertically(element, other) && other.Left <= left &&
            other.Left + other.Width > left)
            left = other.Left + other.Width;
    }
    return left;
}

QString oneLine(const QStringList &lines)
{
    return lines.size() == 1 ? lines.front() : lines.join(u' ');
}

QString trimmedEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

// A fixed text kept clear (TQRPrintable::KeepClear) in a font other than the one the page was
// drawn for: where it reaches past `right` (band coordinates, blanks at its end counted) or
// its line would not be drawn in its box, it is fitted on one line into the room, ending
// its blanks or kRoomGap before `right`, and drawn whatever the box's height.
void keepClear(PlacedElement &placed, double right)
{
    const TQRPrintable &element = *placed.element;
    const QString text = oneLine(placed.lines);
    if (text.trimmed().isEmpty())
        return;
    const QFont font = element.font();
    const double room = tenthsToPixels(right - element.Left);
    const double width = placed.lines.size() == 1 && element.measuredTextWidth() >= 0
                             ? element.measuredTextWidth()
                             : referenceLineWidth(font, text);
    const bool lineFits = referenceLineHeight(font) <= tenthsToPixels(element.Height + 1) + 1e-6;
    if (width <= room + 1e-6 && lineFits && placed.lines.size() == 1)
        return;
    const QString ink = trimmedEnd(text);
    const double blanks = std::max(0.0, referenceLineWidth(font, text) - referenceLineWidth(font, ink));
    const double reserve = std::max(blanks, tenthsToPixels(kRoomGap));
    const TextFit fit = fitText(font, ink, std::max(room - reserve, 1.0), 0);
    placed.condensed = true;
    placed.lines = QStringList{fit.lines.join(u' ')};
    placed.pixelSize = fit.pixelSize;
    placed.scale = fit.scale;
    placed.raise = 0;
    const double boxWidth = element.AutoSize ? pixelsToTenths(fit.width + 1) : element.Width;
    placed.box.setWidth(std::min(boxWidth, std::max(right - element.Left, pixelsToTenths(1))));
}

} // namespace

double roomRight(const TQRPrintable &element)
{
    return Rooms(*element.band()).right(element);
}

double freeAbove(const TQRPrintable &element, double right, std::initializer_list<const TQRPrintable *> ignore)
{
    return Rooms(*element.band()).freeAbove(element, right, ignore);
}

PageLayout layoutPage(TQuickRep &report, double topOffset)
{
    PageLayout page;
    page.paper = report.paperSize();
    if (!report.PrintIfEmpty)
        return page;
    double top = report.Margins.top + topOffset;
    for (TQRBand *band : report.bands()) {
        PlacedBand placedBand;
        placedBand.band = band;
        placedBand.box = QRectF(report.Margins.left, top, band->Width(), band->Height);
        for (TQRPrintable *element : band->elements())
            element->beforePrint();
        Rooms rooms(*band);

        // Pairs printed as one text: the partner and the separator are then hidden.
        std::vector<const TQRPrintable *> hidden;
        for (TQRPrintable *element : band->elements()) {
            auto *label = qobject_cast<TQRLabel *>(element);
            if (!label || !label->fitsToRoom() || !label->JoinPartner)
                continue;
            const QStringList lines = label->printedLines();
            const QString text = oneLine(lines).trimmed();
            const double room = tenthsToPixels(rooms.right(*label) - kRoomGap - label->Left);
            const double width = lines.size() == 1 && text.size() == lines.front().size() && label->measuredTextWidth() >= 0
                                     ? label->measuredTextWidth()
                                     : referenceLineWidth(label->font(), text);
            if (!text.isEmpty() && width > room + 1e-6) {
                hidden.push_back(label->JoinPartner);
                if (label->JoinSeparator)
                    hidden.push_back(label->JoinSeparator);
            }
        }

        const QList<TQRPrintable *> &elements = band->elements();
        placedBand.elements.reserve(size_t(elements.size()));
        for (qsizetype index = 0; index < elements.size(); ++index) {
            TQRPrintable *element = elements[index];
            PlacedElement placed;
            placed.element = element;
            placed.lines = element->printedLines();
            placed.box = QRectF(placedBand.box.left() + element->Left, placedBand.box.top() + element->Top,
                                element->Width, element->Height);
            placed.hidden = std::find(hidden.begin(), hidden.end(), element) != hidden.end();
            if (element->fitsToRoom() && !placed.hidden) {
                auto *label = qobject_cast<TQRLabel *>(element);
                const bool joined = label && label->JoinPartner &&
                                    std::find(hidden.begin(), hidden.end(), label->JoinPartner) != hidden.end();
                const QFont font = element->font();
                QString text = oneLine(placed.lines);
                double right = rooms.right(index);
                if (joined) {
                    text = (text.trimmed() + QStringLiteral(" / ") +
                            oneLine(label->JoinPartner->printedLines()).trimmed())
                               .trimmed();
                    right = rooms.right(*label->JoinPartner);
                }
                const double room = right - kRoomGap - element->Left;
                const double shift = fittedLeft(*element) - element->Left;
                const double above = rooms.freeAbove(*element, right, {label ? label->JoinPartner : nullptr,
                                                                       label ? label->JoinSeparator : nullptr});
                const double measured = !joined && placed.lines.size() == 1 ? element->measuredTextWidth() : -1;
                TextFit fit = fitText(font, text, tenthsToPixels(room), tenthsToPixels(above), measured);
                if (!fit.asMeasured && shift > 0)
                    fit = fitText(font, text, tenthsToPixels(room - shift), tenthsToPixels(above), measured);
                if (fit.asMeasured && placed.lines.size() <= 1 && !joined) {
                    // Drawn as measured; trailing blanks may not reach past the room.
                    placed.box.setWidth(std::min(element->Width, std::max(room, pixelsToTenths(1))));
                } else {
                    placed.condensed = true;
                    placed.lines = fit.lines;
                    placed.pixelSize = fit.pixelSize;
                    placed.scale = fit.scale;
                    placed.raise = fit.lines.size() > 1 ? pixelsToTenths(twoLineRise(font, fit.pixelSize)) : 0;
                    placed.box = QRectF(placed.box.left() + shift, placed.box.top() - placed.raise,
                                        std::min(pixelsToTenths(fit.width + 1), std::max(room - shift, pixelsToTenths(1))),
                                        element->Height + placed.raise);
                }
            } else if (element->KeepClear && !element->fitsToRoom()) {
                keepClear(placed, rooms.clearRight(index));
            }
            placedBand.elements.push_back(std::move(placed));
        }
        top += band->Height;
        page.bands.push_back(std::move(placedBand));
    }
    return page;
}

} // namespace report
