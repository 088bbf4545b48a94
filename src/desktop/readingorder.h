// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A screen reader walks a window's frames (the platform's group boxes) control by control. The
// order in which a frame's controls were created decides which lies on top where two overlap,
// and is kept; what a screen reader is given is their reading order: top to bottom, then left
// to right, as the window shows them.
#include <QList>

class QWidget;

namespace desktop {

// From now on, every frame's accessible children come in reading order; the frames of
// `window` already met by the accessibility layer are given anew.
void readFramesInReadingOrder(QWidget &window);

// The widgets in reading order by their places in one parent: rows from the top (two widgets
// share a row when their middles are nearer than half the lower one's height), left to right
// within a row; the given order where that decides nothing.
QList<QWidget *> inReadingOrder(QList<QWidget *> widgets);

} // namespace desktop
