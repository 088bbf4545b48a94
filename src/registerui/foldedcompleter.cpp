#include "foldedcompleter.h"

#include "noteregister.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStringListModel>

namespace registryui {

namespace {

// Hands the release of a press passed on to the control that took the press: the list's
// window, hidden by then, would take it, and a button would stay pressed.
class ReleaseRelay : public QObject
{
public:
    ReleaseRelay(QWidget *target, Qt::MouseButton button)
        : QObject(target)
        , m_target(target)
        , m_button(button)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !event->spontaneous())
            return false;
        const auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() != m_button)
            return false;
        qApp->removeEventFilter(this);
        deleteLater();
        QMouseEvent forwarded(QEvent::MouseButtonRelease, m_target->mapFromGlobal(release->globalPosition()),
                              release->globalPosition(), m_button, release->buttons(), release->modifiers());
        forwarded.setTimestamp(release->timestamp());
        QCoreApplication::sendEvent(m_target, &forwarded);
        return true;
    }

private:
    QWidget *m_target; // the parent
    Qt::MouseButton m_button;
};

} // namespace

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
    connect(edit, &QLineEdit::textEdited, this, &FoldedCompleter::update);
    connect(this, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) {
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
    if (event->type() == QEvent::MouseButtonPress && watched == popup()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (!popup()->rect().contains(press->position().toPoint())) {
            popup()->hide();
            passOn(*press);
            return true;
        }
    }
    if (watched == m_edit && event->type() == QEvent::KeyPress && !popup()->isVisible()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
            update(m_edit->text());
            return !m_shown.isEmpty();
        }
    }
    return QCompleter::eventFilter(watched, event);
}

void FoldedCompleter::passOn(const QMouseEvent &press)
{
    // QCompleter swallows the press; the list's grab kept it from the control under it.
    const QPoint global = press.globalPosition().toPoint();
    QWidget *target = QApplication::widgetAt(global);
    const QWidget *modal = QApplication::activeModalWidget();
    if (!target || (modal && modal != target->window()))
        return;
    if (!target->isActiveWindow())
        target->activateWindow();
    // The focus as a click gives it: to the control under the mouse or its nearest parent
    // that takes a click's focus.
    for (QWidget *w = target; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
            w->setFocus(Qt::MouseFocusReason);
            break;
        }
        if (w->isWindow())
            break;
    }
    QMouseEvent forwarded(QEvent::MouseButtonPress, target->mapFromGlobal(press.globalPosition()),
                          press.globalPosition(), press.button(), press.buttons(), press.modifiers());
    forwarded.setTimestamp(press.timestamp());
    QCoreApplication::sendEvent(target, &forwarded);
    new ReleaseRelay(target, press.button());
}

} // namespace registryui
