// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own help: the README, built into the program with its pictures, in a window
// with its sections listed beside the text. It needs no viewer and no /usr/share/doc (which
// an administrator may remove). Sections are named as a Markdown viewer names a heading's
// anchor ("The register" is "the-register").
#include <QString>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QTextBrowser;

namespace desktop {

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Scrolls to the section's heading; false when the README has none of that name.
    bool showSection(const QString &section);
    // The anchors of the README's headings, in order.
    QStringList sections() const { return m_anchors; }

    // A heading's anchor, as GitHub and most Markdown viewers make it.
    static QString anchorOf(const QString &heading);

private:
    QTextBrowser *m_text = nullptr;
    QListWidget *m_list = nullptr;
    QStringList m_anchors;
};

// Opens the one help window at the section (raises it when already open).
void showHelp(QWidget *parent, const QString &section);

} // namespace desktop
