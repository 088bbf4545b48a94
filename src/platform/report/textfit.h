#pragma once
// How a data text too wide for its room is made to fit it while staying readable. A pure
// function of the text, its font and its room, in design pixels on the reference device:
//  1. a text that fits is drawn as measured;
//  2. else one line, condensed horizontally to no less than kMinCondense of its width, at
//     the largest whole-pixel size down to kMinFitPoints that fits so;
//  3. else two lines broken at a blank (the most even break), the first standing above the
//     box in the free height there, at the largest such size that fits condensed so;
//  4. else, the last resort, the smallest size condensed as far as needed, on the one or two
//     lines that need the least condensing.
// The last line keeps the box's baseline, so a smaller text still stands on its line.
#include <QFont>
#include <QString>
#include <QStringList>

namespace report {

constexpr double kMinCondense = 0.85;
constexpr double kMinFitPoints = 7;

struct TextFit
{
    QStringList lines;   // one or two
    int pixelSize = 0;   // design pixels
    double scale = 1;    // horizontal
    double width = 0;    // design pixels of the widest line as drawn (scaled)
    bool asMeasured = true;
};

// The smallest whole design-pixel size at or above kMinFitPoints.
int minimumFitPixelSize();
// The font at a size of `pixelSize` design pixels.
QFont fontAtPixelSize(QFont font, int pixelSize);
// Height above the box a first line of two at `pixelSize` takes, when the second keeps the
// baseline of `font` at its own size.
double twoLineRise(const QFont &font, int pixelSize);

// `room`: width the text may take; `freeAbove`: free height above the box. Blanks at the
// text's end take no room. `width`, when not negative, is the text's width at the font's
// own size, already measured.
TextFit fitText(const QFont &font, const QString &text, double room, double freeAbove, double width = -1);

} // namespace report
