#pragma once
// Every window whole on the screen it opens on, its window manager's frame included, at any
// scale: a window larger than the screen's free area is made smaller, its content scrolling
// where its layout cannot shrink that far, and moved just enough to be whole (or, where it
// cannot be, with its title bar on the screen). Done as a window is shown and again once
// its frame is known (the window manager adds it only after the window is mapped).
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace forms {

// The frame the window manager puts around `window`, in logical pixels: its own once known,
// else the last one seen on another window, else a generous guess.
QMargins frameMargins(const QWidget *window);
// The free area of the screen `window` opens on, in logical pixels.
QRect screenRoom(const QWidget *window);
// The largest size of `window` itself (without frame) that lets it be whole in `room`.
QSize largestClient(const QWidget *window, const QRect &room);

// Fits `window` now (see above). Maximized and full-screen windows are the window manager's.
void keepWhole(QWidget *window);
// Moves the layout of a window that cannot shrink far enough into a scroll area of its own;
// false when it has no layout to move (or is a message box, which wraps its text itself).
bool scrollContent(QWidget *window);
// Fits `window` again once its frame is known.
void watchFrame(QWidget *window);

// Fits every window of the application as it is shown and once its frame is known.
void installScreenFit();

} // namespace forms
