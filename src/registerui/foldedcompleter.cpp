/*
 * Offers list entries that begin with the typed text once both are folded, doing the matching
 * itself and leaving QCompleter only the popup. Each edit, or Down while the popup is closed, runs
 * update(), which fills the popup's model and m_shown in the same order. A chosen row goes through
 * m_shown back to an entry, whose text is written and whose row is reported.
 */
#include "foldedcompleter.h"

#include "noteregister.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

namespace registryui {

FoldedCompleter::FoldedCompleter(QLineEdit *edit, std::function<void(int)> chosen)
    : QCompleter(edit)
    , m_edit(edit)
    , m_chosen(std::move(chosen))
    , m_model(new QStringListModel(this))
{
    setModel(m_model);
    setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    setCaseSensitivity(Qt::CaseInsensitive);
    setWidget(edit);
    edit->installEventFilter(this);
    // textEdited is not emitted by setText(), so writing the chosen text below does not reopen the
    // list.
    connect(edit, &QLineEdit::textEdited, this, &FoldedCompleter::update);
    connect(this, qOverload<const QModelIndex &>(&QCompleter::activated), this, [this](const QModelIndex &index) {
        const int row = index.row();
        if (row < 0 || row >= m_shown.size())
            return;
        const int entry = m_shown[row];
        m_edit->setText(entry < 0 ? m_first : m_entries[entry]);
        if (entry >= 0 && m_chosen)
            m_chosen(entry);
    });
}

void FoldedCompleter::setEntries(const QStringList &entries)
{
    m_entries = entries;
    m_folded.clear();
    m_folded.reserve(entries.size());
    for (const QString &entry : entries)
        m_folded << registry::fold(entry);
}

void FoldedCompleter::setFirst(const QString &entry)
{
    m_first = entry;
}

void FoldedCompleter::update(const QString &text)
{
    const QString prefix = registry::fold(text);
    QStringList shown;
    m_shown.clear();
    if (!m_first.isEmpty() && registry::fold(m_first).startsWith(prefix)) {
        shown << m_first;
        m_shown << -1;
    }
    // The empty prefix matches everything, so it offers m_first alone. For "jo" and the entries
    // "José", "Ana", "João", m_shown becomes {0, 2}. The cap of 50 includes m_first.
    if (!prefix.isEmpty())
        for (int i = 0; i < m_folded.size() && shown.size() < 50; ++i)
            if (m_folded[i].startsWith(prefix)) {
                shown << m_entries[i];
                m_shown << i;
            }
    m_model->setStringList(shown);
    if (shown.isEmpty())
        popup()->hide();
    else
        complete();
}

bool FoldedCompleter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress && !popup()->isVisible()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            update(m_edit->text());
            // Down is swallowed only when it had something to show.
            return !m_shown.isEmpty();
        }
    }
    return QCompleter::eventFilter(watched, event);
}

} // namespace registryui
