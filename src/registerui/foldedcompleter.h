#pragma once
// Completion for a line edit by a case- and accent-insensitive prefix ("jose" offers "José
// Lima"): the edit's own completer would compare the raw texts. The list is filtered on each
// edit; choosing an entry writes its text and reports its row in the list given. A click
// outside the open list closes it and reaches what it was aimed at, focus included.
#include <QCompleter>
#include <QStringList>

#include <functional>

class QLineEdit;
class QMouseEvent;
class QStringListModel;

namespace registryui {

class FoldedCompleter : public QCompleter
{
    Q_OBJECT
public:
    FoldedCompleter(QLineEdit *edit, std::function<void(int)> chosen);

    void setEntries(const QStringList &entries);
    // Offered first, before any typing: the Down arrow on the empty field shows it.
    void setFirst(const QString &entry);
    // Filters by the edit's text and shows the popup when anything matches.
    void update(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The press that closed the list, to the control under the mouse.
    void passOn(const QMouseEvent &press);

    QLineEdit *m_edit;
    std::function<void(int)> m_chosen;
    QStringList m_entries;
    QStringList m_folded;
    QString m_first;
    QList<int> m_shown; // rows of m_entries in the popup, -1 for m_first
    QStringListModel *m_model;
};

} // namespace registryui
