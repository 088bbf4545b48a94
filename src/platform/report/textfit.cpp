#include "textfit.h"

#include "quickrep.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace report {

namespace {

QString trimmedEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

double widthAt(const QFont &font, int pixelSize, const QString &text)
{
    return referenceLineWidth(fontAtPixelSize(font, pixelSize), text);
}

double ascentAt(const QFont &font, int pixelSize)
{
    return referenceAscent(fontAtPixelSize(font, pixelSize));
}

struct Break
{
    QString first;
    QString second;
    double widest = std::numeric_limits<double>::infinity();
};

// The break at a blank that gives the narrowest widest line. Drawn without kerning, a line
// is as wide as its words and blanks one by one, so each of them is measured once and every
// break weighed from their sums: time linear in the text's length. The break found is
// measured whole.
Break evenBreak(const QFont &font, int pixelSize, const QString &text)
{
    const QFont sized = fontAtPixelSize(font, pixelSize);
    // Runs of blanks and of other characters, in order, with the width of each.
    struct Run
    {
        qsizetype start;
        double before; // width of the text before the run
    };
    std::vector<Run> runs;
    double total = 0;
    for (qsizetype start = 0; start < text.size();) {
        const bool blank = text[start].isSpace();
        qsizetype end = start + 1;
        while (end < text.size() && text[end].isSpace() == blank)
            ++end;
        runs.push_back({start, total});
        total += referenceLineWidth(sized, text.sliced(start, end - start));
        start = end;
    }
    // A blank run after a word, and the word after it: the first line ends before the run,
    // the second starts after it.
    qsizetype best = -1;
    double bestWidest = std::numeric_limits<double>::infinity();
    for (size_t k = 1; k + 1 < runs.size(); ++k) {
        const qsizetype start = runs[k].start;
        if (!text[start].isSpace() || text[start - 1].isSpace())
            continue;
        const double widest = std::max(runs[k].before, total - runs[k + 1].before);
        if (widest < bestWidest) {
            bestWidest = widest;
            best = qsizetype(k);
        }
    }
    if (best < 0)
        return {};
    Break split;
    split.first = text.left(runs[size_t(best)].start);
    split.second = text.sliced(runs[size_t(best) + 1].start);
    split.widest = std::max(widthAt(font, pixelSize, split.first), widthAt(font, pixelSize, split.second));
    return split;
}

TextFit made(QStringList lines, int pixelSize, double widest, double room)
{
    TextFit fit;
    fit.lines = std::move(lines);
    fit.pixelSize = pixelSize;
    fit.scale = widest > room ? room / widest : 1;
    fit.width = widest * fit.scale;
    fit.asMeasured = false;
    return fit;
}

} // namespace

int minimumFitPixelSize()
{
    return int(std::ceil(kMinFitPoints * kDesignDpi / 72 - 1e-9));
}

QFont fontAtPixelSize(QFont font, int pixelSize)
{
    // The fit tries the same few sizes of the same few fonts on every page. A font kept
    // shares its data with its copies, which the metrics (quickrep.h) then find at once.
    struct Sized
    {
        QFont base;
        int pixelSize;
        QFont font;
    };
    static std::vector<Sized> *const kept = new std::vector<Sized>; // never destroyed
    for (const Sized &entry : *kept) {
        if (entry.pixelSize == pixelSize && entry.base == font &&
            entry.base.resolveMask() == font.resolveMask())
            return entry.font;
    }
    if (kept->size() >= 32)
        kept->clear();
    QFont sized = font;
    sized.setPointSizeF(pixelSize * 72 / kDesignDpi);
    kept->push_back({std::move(font), pixelSize, sized});
    return sized;
}

double twoLineRise(const QFont &font, int pixelSize)
{
    const int base = designPixelSize(font);
    return referenceLineHeight(fontAtPixelSize(font, pixelSize)) + ascentAt(font, pixelSize) -
           ascentAt(font, base);
}

namespace {

TextFit computeFit(const QFont &font, const QString &text, double room, double freeAbove, double width)
{
    const int base = designPixelSize(font);
    const QString line = trimmedEnd(text);
    const double natural = width >= 0 && line.size() == text.size() ? width : widthAt(font, base, line);
    if (natural <= room + 1e-6) {
        TextFit fit;
        fit.lines = QStringList{text};
        fit.pixelSize = base;
        fit.width = natural;
        return fit;
    }
    const int smallest = std::min(base, minimumFitPixelSize());
    room = std::max(room, 1.0);

    for (int size = base; size >= smallest; --size) {
        const double atSize = size == base ? natural : widthAt(font, size, line);
        if (atSize * kMinCondense <= room)
            return made({line}, size, atSize, room);
    }
    for (int size = base; size >= smallest; --size) {
        if (twoLineRise(font, size) > freeAbove + 1e-6)
            continue;
        const Break split = evenBreak(font, size, line);
        if (split.widest * kMinCondense <= room)
            return made({split.first, split.second}, size, split.widest, room);
    }
    // Last resort: condensed further, at the smallest size.
    const double oneLine = widthAt(font, smallest, line);
    if (twoLineRise(font, smallest) <= freeAbove + 1e-6) {
        const Break split = evenBreak(font, smallest, line);
        if (split.widest < oneLine)
            return made({split.first, split.second}, smallest, split.widest, room);
    }
    return made({line}, smallest, oneLine, room);
}

// Fits already made, for the same texts in the same rooms page after page; bounded, emptied
// when full. Rooms and widths match bit for bit.
struct FitKey
{
    QFont font;
    QString text;
    quint64 room;
    quint64 freeAbove;
    quint64 width;

    bool operator==(const FitKey &other) const
    {
        return room == other.room && freeAbove == other.freeAbove && width == other.width &&
               text == other.text && font == other.font;
    }
};

size_t qHash(const FitKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.room, key.freeAbove, key.width);
}

} // namespace

TextFit fitText(const QFont &font, const QString &text, double room, double freeAbove, double width)
{
    static QHash<FitKey, TextFit> *const kept = new QHash<FitKey, TextFit>; // never destroyed
    FitKey key{font, text, std::bit_cast<quint64>(room), std::bit_cast<quint64>(freeAbove),
               std::bit_cast<quint64>(width)};
    const auto it = kept->constFind(key);
    if (it != kept->constEnd())
        return *it;
    TextFit fit = computeFit(font, text, room, freeAbove, width);
    if (kept->size() >= 256)
        kept->clear();
    kept->insert(std::move(key), fit);
    return fit;
}

} // namespace report
