// SPDX-License-Identifier: GPL-3.0-or-later
#include "readingorder.h"

#include "forms/stdctrls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace desktop {

namespace {

// A frame as Qt's own group box presents it (a grouping named by its caption, which labels its
// controls), its children in reading order.
class ReadingOrderFrame : public QAccessibleWidget
{
public:
    explicit ReadingOrderFrame(TGroupBox *box)
        : QAccessibleWidget(box, QAccessible::Grouping)
    {
    }

    // The list is worked out anew on each call, here and in child() and indexOfChild(), so the
    // three agree on the order and follow controls that have been moved, added or removed.
    int childCount() const override { return int(children().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> kids = children();
        return index >= 0 && index < kids.size() ? QAccessible::queryAccessibleInterface(kids.at(index))
                                                 : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // The cast below is valid only for widgets, so an interface without an object, or for
        // another kind of object, is answered with -1 first.
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(children().indexOf(static_cast<QWidget *>(child->object())));
    }

    QString text(QAccessible::Text t) const override
    {
        // A name set explicitly on the widget wins. Otherwise the caption is used without its
        // shortcut marker: "&Nome" is read as "Nome".
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return box()->title().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(t);
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        // Added only when the caller asks for this relation and there is a caption to label the
        // controls with.
        if ((match & QAccessible::Labelled) && !box()->title().isEmpty()) {
            for (QWidget *kid : children())
                found.append({QAccessible::queryAccessibleInterface(kid), QAccessible::Labelled});
        }
        return found;
    }

private:
    TGroupBox *box() const { return static_cast<TGroupBox *>(widget()); }

    // The child widgets Qt's accessibility presents, in reading order.
    QList<QWidget *> children() const
    {
        QList<QWidget *> kids;
        for (QObject *child : widget()->children()) {
            auto *kid = qobject_cast<QWidget *>(child);
            // Leaves out separate windows and the helpers Qt may place among the children: focus
            // frames, menus and the rubber band. Hidden controls are not filtered out, so they
            // count in the indexes.
            if (kid && !kid->isWindow() && !qobject_cast<QFocusFrame *>(kid) && !qobject_cast<QMenu *>(kid) &&
                kid->objectName() != QLatin1String("qt_rubberband"))
                kids.append(kid);
        }
        return inReadingOrder(kids);
    }
};

// Qt calls this with a class name and the object; null leaves every other class to Qt's own
// interfaces.
QAccessibleInterface *frameInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("TGroupBox"))
        if (auto *box = qobject_cast<TGroupBox *>(object))
            return new ReadingOrderFrame(box);
    return nullptr;
}

} // namespace

void readFramesInReadingOrder(QWidget &window)
{
    // The static's initialiser runs once, however many windows are passed in.
    static const bool installed = [] {
        QAccessible::installFactory(frameInterface);
        return true;
    }();
    Q_UNUSED(installed);
    // An interface made before the factory was there stays in Qt's cache until deleted.
    for (TGroupBox *box : window.findChildren<TGroupBox *>()) {
        // With the factory in place, a frame not met before gets the new interface right here.
        // Only one cached earlier fails the cast below; once it is deleted, the next query makes
        // its replacement.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box);
        if (iface && !dynamic_cast<ReadingOrderFrame *>(iface))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

QList<QWidget *> inReadingOrder(QList<QWidget *> widgets)
{
    // Middles are compared, not tops, so a low label beside a taller field falls in the same row.
    const auto middle = [](const QWidget *w) { return w->y() + w->height() / 2.0; };
    std::stable_sort(widgets.begin(), widgets.end(),
                     [&](const QWidget *a, const QWidget *b) { return middle(a) < middle(b); });
    QList<QWidget *> ordered;
    for (auto row = widgets.begin(); row != widgets.end();) {
        const QWidget *first = *row;
        auto end = std::find_if(row, widgets.end(), [&](const QWidget *w) {
            // Measured from the row's first widget, not from the previous one, so a staircase of
            // controls cannot stretch a row downwards. With heights of 20 and a first middle at
            // 20, a middle at 28 joins the row (8 is not over 10) and one at 34 starts the next.
            // The first widget is at distance 0 from itself, so each row takes at least one and
            // the loop ends.
            return middle(w) - middle(first) > std::min(first->height(), w->height()) / 2.0;
        });
        // Stable, so widgets with the same left edge keep their order from the top.
        std::stable_sort(row, end, [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        ordered.append(QList<QWidget *>(row, end));
        row = end;
    }
    return ordered;
}

} // namespace desktop
