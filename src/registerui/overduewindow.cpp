// SPDX-License-Identifier: GPL-3.0-or-later
#include "overduewindow.h"

#include "paymenttexts.h"
#include "registerdesk.h"
#include "rtl/clock.h"
#include "receipt.h"
#include "report/printing.h"
#include "rtl/dialogs.h"
#include "rtl/errors.h"

#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace registryui {

namespace {

// Sorting stays off because refresh() fills cells by row number, and a sorting table could move a
// row between two setItem() calls. The rows therefore keep the order of the list, which print()
// also follows.
QTableWidget *table(const QStringList &columns, const char *name, QWidget *parent)
{
    auto *view = new QTableWidget(0, int(columns.size()), parent);
    view->setObjectName(QLatin1String(name));
    view->setHorizontalHeaderLabels(columns);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->setSortingEnabled(false);
    return view;
}

// The item has no owner until setItem() hands it to a table, which then deletes it when it is
// replaced or its row goes.
QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// Qt::Window makes this a window of its own although it has a parent, which still deletes it. The
// day starts at today and is kept while the window is merely closed and shown again.
OverdueWindow::OverdueWindow(Desk &desk, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_desk(desk)
    , m_day(new QDateEdit(rtl::today(), this))
    , m_notes(table(texts::overdueColumns, "overdueNotes", this))
    , m_makers(table(texts::overdueMakerColumns, "overdueMakers", this))
    , m_total(new QLabel(this))
{
    setObjectName(QStringLiteral("Overdue"));
    setWindowTitle(texts::overdueTitle);
    m_day->setObjectName(QStringLiteral("day"));
    m_day->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_day->setCalendarPopup(true);
    m_total->setObjectName(QStringLiteral("overdueTotal"));
    auto *saveButton = new QPushButton(texts::overdueSave, this);
    saveButton->setObjectName(QStringLiteral("saveCsv"));
    auto *printButton = new QPushButton(texts::overduePrint, this);
    printButton->setObjectName(QStringLiteral("print"));
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(texts::overdueBefore, this));
    top->addWidget(m_day);
    top->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_total, 1);
    bottom->addWidget(printButton);
    bottom->addWidget(saveButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_notes, 3);
    layout->addWidget(m_makers, 1);
    layout->addLayout(bottom);
    connect(m_day, &QDateEdit::dateChanged, this, &OverdueWindow::refresh);
    connect(saveButton, &QPushButton::clicked, this, &OverdueWindow::save);
    connect(printButton, &QPushButton::clicked, this, &OverdueWindow::print);
    resize(900, 520);
    // The first fill is done by hand: the starting date was set before dateChanged was connected,
    // so no signal came from it.
    refresh();
}

// Reads the register again for the chosen day and rebuilds both tables and the total. m_list is
// kept because save() writes its CSV from it, while print() reads the tables.
void OverdueWindow::refresh()
{
    m_list = registry::overdueNotes(m_desk.reg(), m_day->date());
    m_notes->setRowCount(int(m_list.size()));
    struct Maker
    {
        int notes = 0;
        qint64 balance = 0;
    };
    QMap<QString, Maker> makers;
    qint64 total = 0;
    for (int row = 0; row < m_list.size(); ++row) {
        const registry::OverdueNote &note = m_list[row];
        const QStringList texts = {note.numero,
                                   note.dueDate.toString(QStringLiteral("dd/MM/yyyy")),
                                   QString::number(note.daysOverdue),
                                   note.emitente,
                                   note.cpf,
                                   registry::brazilianAmount(note.cents),
                                   registry::brazilianAmount(note.paid),
                                   registry::brazilianAmount(note.balance())};
        // Right-aligned are the days (2) and the three amounts (5 to 7). The order of these eight
        // texts must match overdueColumns and the widths and alignment in print(), which also
        // expects an item in every cell.
        for (int column = 0; column < texts.size(); ++column)
            m_notes->setItem(row, column, cell(texts[column], column == 2 || column >= 5));
        // Notes are grouped by trimmed name and document key together, so namesakes with different
        // documents stay apart. A new key starts at zero: balances of 10000 and 2550 cents under
        // one key give 2 notes and 12550.
        Maker &maker = makers[note.emitente.trimmed() + u'\n' + registry::documentKey(note.cpf)];
        ++maker.notes;
        maker.balance += note.balance();
        total += note.balance();
    }
    m_makers->setRowCount(int(makers.size()));
    int row = 0;
    for (auto it = makers.cbegin(); it != makers.cend(); ++it, ++row) {
        // Only the name is shown: the key "Ana\n123" gives "Ana". The rows come in key order, as
        // QMap keeps them.
        m_makers->setItem(row, 0, cell(it.key().section(u'\n', 0, 0)));
        m_makers->setItem(row, 1, cell(QString::number(it->notes), true));
        m_makers->setItem(row, 2, cell(registry::brazilianAmount(it->balance), true));
    }
    m_notes->resizeColumnsToContents();
    m_total->setText(texts::overdueTotal.arg(m_list.size()).arg(registry::brazilianAmount(total)));
}

void OverdueWindow::save()
{
    auto *dialog = new QFileDialog(this, texts::overdueSaveTitle, QString(), texts::overdueCsvFilter);
    dialog->setObjectName(QStringLiteral("overdueFile"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The CSV is made before the dialog opens and copied into the handler, so a change of day
    // meanwhile doesn't alter what is saved.
    const QByteArray csv = registry::overdueCsv(m_list);
    connect(dialog, &QFileDialog::fileSelected, this, [csv](const QString &name) {
        QSaveFile file(name);
        // QSaveFile replaces the target only in commit(). If opening or writing fails, the chain
        // stops before it and an existing file keeps its old content.
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit())
            rtl::showErrorBox(texts::overdueCannotSave.arg(name, file.errorString()));
    });
    dialog->open();
}

void OverdueWindow::print()
{
    // One width for each column of the notes, 180 in total; a column beyond this list would get
    // 20.
    const QList<double> widths = {20, 20, 10, 40, 28, 21, 20, 21};
    QList<receipt::TablePages::Column> columns;
    for (qsizetype c = 0; c < texts::overdueColumns.size(); ++c)
        columns << receipt::TablePages::Column{texts::overdueColumns[c], widths.value(c, 20), c == 2 || c >= 5};
    QList<QStringList> rows;
    for (int row = 0; row < m_notes->rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < m_notes->columnCount(); ++c)
            cells << m_notes->item(row, c)->text();
        rows << cells;
    }
    rows << QStringList();
    // Maker totals borrow the notes' columns: the count falls under the days, the label under the
    // maker's name and the balance under the last amount. The empty row before them sets them
    // apart.
    for (int row = 0; row < m_makers->rowCount(); ++row)
        rows << QStringList{QString(), QString(), m_makers->item(row, 1)->text(),
                            texts::overdueMakerTotal.arg(m_makers->item(row, 0)->text()), QString(), QString(), QString(),
                            m_makers->item(row, 2)->text()};
    rows << QStringList{m_total->text()};
    receipt::TablePages pages(texts::overduePrintTitle.arg(m_day->date().toString(QStringLiteral("dd/MM/yyyy"))),
                              columns, rows);
    try {
        report::printDocument(report::PrinterSettings{}, pages, nullptr);
    } catch (const rtl::Exception &error) {
        rtl::showErrorBox(error.message());
    }
}

void addOverdueAction(QAction &issuedNotes, Desk &desk, QWidget &parent)
{
    // The desk's: gone from the menu with it, and its window too.
    auto *action = new QAction(texts::menuOverdue, &desk);
    action->setObjectName(QStringLiteral("actionOverdue"));
    for (QObject *object : issuedNotes.associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(object)) {
            // When issuedNotes is the last action, the index after it is out of range, value()
            // gives null, and insertAction() then appends.
            const QList<QAction *> actions = menu->actions();
            menu->insertAction(actions.value(actions.indexOf(&issuedNotes) + 1), action);
        }
    // Both handlers share this one pointer. QPointer turns null if the parent deletes the window
    // first, so the next trigger makes a new one and nothing is deleted twice.
    auto window = std::make_shared<QPointer<OverdueWindow>>();
    QObject::connect(action, &QAction::triggered, &desk, [&desk, &parent, window] {
        if (!*window)
            *window = new OverdueWindow(desk, &parent);
        (*window)->refresh();
        (*window)->show();
        (*window)->raise();
        (*window)->activateWindow();
    });
    // The window belongs to `parent` but holds a reference to the desk, so it must not outlive it.
    // Deleting null is harmless when it was never opened.
    QObject::connect(&desk, &QObject::destroyed, [window] { delete window->data(); });
}

} // namespace registryui
