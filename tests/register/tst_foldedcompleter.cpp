// SPDX-License-Identifier: GPL-3.0-or-later
// A completion list never swallows a click: a press on another field or a button while the
// list is open closes it and goes where it was aimed, as it comes from the window system (the
// open list holds the mouse), and what is typed next lands there.
#define QTEST_QPA_MOUSE_HANDLING // clicks through the window system, as a user's hand gives them
#include "foldedcompleter.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

class tst_FoldedCompleter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clickWhileTheListIsOpen_data();
    void clickWhileTheListIsOpen();

private:
    std::unique_ptr<QWidget> m_form;
    QLineEdit *m_maker = nullptr;
    QLineEdit *m_document = nullptr;
    QPushButton *m_print = nullptr;
    registryui::FoldedCompleter *m_completer = nullptr;
};

void tst_FoldedCompleter::init()
{
    m_form = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_form.get());
    m_maker = new QLineEdit;
    m_document = new QLineEdit;
    m_print = new QPushButton(QStringLiteral("Imprimir"));
    layout->addWidget(m_maker);
    // Room below the maker's field for the list, clear of the other controls.
    layout->addSpacing(150);
    layout->addWidget(m_document);
    layout->addWidget(m_print);
    layout->addStretch();
    m_completer = new registryui::FoldedCompleter(m_maker, nullptr);
    m_completer->setEntries({QStringLiteral("José Lima"), QStringLiteral("Josefa Souza")});
    m_completer->setMaxVisibleItems(2);
    m_form->resize(400, 400);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void tst_FoldedCompleter::cleanup()
{
    m_form.reset();
}

void tst_FoldedCompleter::clickWhileTheListIsOpen_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("another field") << "document";
    QTest::newRow("the print button") << "print";
}

void tst_FoldedCompleter::clickWhileTheListIsOpen()
{
    QFETCH(QString, target);
    QSignalSpy clicked(m_print, &QPushButton::clicked);
    m_maker->setFocus();
    QTest::keyClicks(m_maker, QStringLiteral("jos"));
    QAbstractItemView *list = m_completer->popup();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 2);

    QWidget *aimed = target == u"print" ? static_cast<QWidget *>(m_print) : m_document;
    QVERIFY(!list->geometry().contains(aimed->mapToGlobal(aimed->rect().center())));
    QTest::mouseClick(aimed, Qt::LeftButton);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(m_maker->text(), QStringLiteral("jos"));
    if (aimed == m_print) {
        QTRY_COMPARE(clicked.count(), 1);
        QVERIFY(!m_print->isDown()); // its release reached it too
        return;
    }
    QTRY_COMPARE(QApplication::focusWidget(), m_document);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123"));
    QCOMPARE(m_document->text(), QStringLiteral("123"));
    QCOMPARE(m_maker->text(), QStringLiteral("jos"));
    QCOMPARE(clicked.count(), 0);
}

QTEST_MAIN(tst_FoldedCompleter)
#include "tst_foldedcompleter.moc"
