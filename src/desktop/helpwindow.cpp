// SPDX-License-Identifier: GPL-3.0-or-later
#include "helpwindow.h"

#include "texts.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace desktop {

namespace {
const QUrl kReadme(QStringLiteral("qrc:/help/README.md"));
}

// Letters, digits, hyphens and underscores stay, in lower case, each space becomes a hyphen, and
// everything else is dropped without closing the gap: "Nota > Carnê" becomes "nota--carnê", with
// two hyphens.
QString HelpWindow::anchorOf(const QString &heading)
{
    QString anchor;
    for (const QChar c : heading.toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor.append(c);
        else if (c == QLatin1Char(' '))
            anchor.append(QLatin1Char('-'));
    }
    return anchor;
}

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(texts::helpTitle);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("helpSections"));
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("helpText"));
    m_text->setOpenExternalLinks(true);
    // Loaded before the loop below, which reads the headings from the parsed document; loading
    // again later would lose the anchors added there.
    m_text->setSource(kReadme, QTextDocument::MarkdownResource);

    // Each heading gets its anchor, so that the README's own links (#printing) lead there.
    QTextDocument *document = m_text->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        // Level 0 is an ordinary block, not a heading.
        if (level == 0)
            continue;
        const QString anchor = anchorOf(block.text());
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorNames({anchor});
        // Merged rather than set, so the heading keeps its font and size and only gains the
        // anchor.
        cursor.mergeCharFormat(format);
        // Deeper headings get an anchor but no row in the list: showSection() still reaches them
        // and leaves the selected row as it was.
        if (level <= 2) {
            auto *item = new QListWidgetItem(block.text(), m_list);
            item->setData(Qt::UserRole, anchor);
        }
        m_anchors.append(anchor);
    }
    // Activation covers the Enter key, the next connection a single click. Where a click sends
    // both signals, the second call ends at the same heading.
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { showSection(item->data(Qt::UserRole).toString()); });
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showSection(item->data(Qt::UserRole).toString()); });

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_text, 3);
    resize(900, 640);
}

bool HelpWindow::showSection(const QString &section)
{
    // An unknown name returns before anything moves, so the text and the selected row stay where
    // they were.
    if (!m_anchors.contains(section))
        return false;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(Qt::UserRole).toString() == section)
            m_list->setCurrentRow(row);
    }
    // To the end first, so that the heading comes to the top of the view.
    m_text->verticalScrollBar()->setValue(m_text->verticalScrollBar()->maximum());
    m_text->scrollToAnchor(section);
    return true;
}

void showHelp(QWidget *parent, const QString &section)
{
    static QPointer<HelpWindow> open;
    if (!open) {
        open = new HelpWindow(parent);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Shown before scrolling, because the text must be wrapped to its real width before the
    // heading's position and the scroll range are right. The result of showSection() is not
    // needed: with an unknown section the window still opens.
    open->show();
    open->showSection(section);
    open->raise();
    open->activateWindow();
}

} // namespace desktop
