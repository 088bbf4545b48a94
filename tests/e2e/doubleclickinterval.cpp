// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the double-click interval in milliseconds as a Qt program on this display reads it
// from the desktop's settings (the same platform plugin and theme as the program's).
#include <QGuiApplication>
#include <QStyleHints>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    std::printf("%d\n", QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return 0;
}
