/*
 * Tests what the program does around its main window: the about box, the built-in help, the repair
 * of a damaged settings file, the start-up messages and the language of Qt's own dialogs. Each
 * test gets a temporary home through the XDG variables, so the settings and register paths have to
 * be asked for after init(). Most tests then call desktop::startUp() or desktop::repairSettings()
 * and look at the widgets, files or captured messages that result. What counts as right for
 * language and fonts comes from the NP_EXPECT variables.
 */
#include "aboutbox.h"
#include "helpwindow.h"
#include "appsettings.h"
#include "desktop.h"
#include "rtl/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

#include <unistd.h>

// The environment says what the desktop is: CTest runs this test on a plain C.UTF-8
// desktop, on a pt_BR one (NP_EXPECT_LANGUAGE=pt) and on one without the Liberation fonts
// (NP_EXPECT_FONT=missing).
class tst_Desktop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aboutBox();
    void helpWindow_data();
    void helpWindow();
    void settingsRepaired_data();
    void settingsRepaired();
    void boxesAfterTheWindowAndOnce_data();
    void boxesAfterTheWindowAndOnce();
    void qtDialogsFollowTheDesktop();

private:
    void writeSettings(const QByteArray &content);
    // Asked for anew on each call, because the path follows XDG_CONFIG_HOME, which init() changes
    // for every test.
    QString settingsFile() const { return appsettings::fileName(); }

    std::unique_ptr<QTemporaryDir> m_home;
};

// Neither folder is created here, only named, so a test also sees how the program copes with a
// home that has no settings yet.
void tst_Desktop::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")).toUtf8());
}

// The register location is kept outside the test object, so what aboutBox() sets would otherwise
// reach the next test. Dropping m_home deletes the folder with everything written to it.
void tst_Desktop::cleanup()
{
    desktop::setRegisterLocation(QString());
    m_home.reset();
}

// Creates the folder first, because QFile::open() does not. The file is closed, and so written
// out, when the method returns. A failed QVERIFY here leaves only this helper: the test is marked
// as failed, but its caller runs on.
void tst_Desktop::writeSettings(const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Opens the box through the action, as a user would, and checks its text, its links, that there is
// only one box, and that a new box shows a changed register location.
void tst_Desktop::aboutBox()
{
    // The name becomes the folder under XDG_DATA_HOME, which is why the path below ends in
    // data/notapromissoria/.
    QApplication::setApplicationName(QStringLiteral("notapromissoria"));
    rtl::setApplicationTitle(QStringLiteral("Emissão de Notas Promissórias"));
    QWidget window;
    QAction about(&window);
    // Disabled first, so that the check after startUp() shows who enabled it.
    about.setEnabled(false);
    desktop::startUp(window, about);
    QVERIFY(about.isEnabled());

    // Returns the text, or a note such as "<2 boxes>" when there is not exactly one visible box.
    // QVERIFY cannot be used in here, since it returns without a value; the odd text makes the
    // caller's comparison fail and shows why.
    const auto openBox = [&]() -> QString {
        about.trigger();
        const QList<desktop::AboutBox *> boxes = window.findChildren<desktop::AboutBox *>();
        if (boxes.size() != 1 || !boxes.front()->isVisible())
            return QStringLiteral("<%1 boxes>").arg(boxes.size());
        return boxes.front()->findChild<QLabel *>(QStringLiteral("aboutText"))->text();
    };
    const QString text = openBox();
    QVERIFY2(text.contains(QStringLiteral("Emissão de Notas Promissórias")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Versão " NP_TEST_VERSION)));
    QVERIFY(text.contains(QStringLiteral("GPL-3.0-or-later")));
    // qVersion() is the version of the Qt library running, which may be newer than the one
    // compiled against.
    QVERIFY(text.contains(QStringLiteral("Qt %1").arg(QString::fromUtf8(qVersion()))));
    // The default register: the SQLite file in the user's data folder.
    const QString data = m_home->filePath(QStringLiteral("data/notapromissoria/"));
    QVERIFY2(text.contains(data), qPrintable(text));
    QCOMPARE(desktop::registerLocation(), desktop::defaultRegisterLocation());
    QVERIFY(desktop::defaultRegisterLocation().startsWith(data));

    // Both links lead to headings of the README the program holds (as a Markdown viewer names
    // their anchors), and open its help window there.
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    QStringList sections;
    for (auto match = href.globalMatch(text); match.hasNext();) {
        const QUrl url(match.next().captured(1));
        QCOMPARE(url.scheme(), QStringLiteral("qrc"));
        // QFile knows resources by a leading colon, not by the qrc scheme: the path "/x" of the
        // link becomes ":/x".
        QFile readme(QLatin1Char(':') + url.path());
        QVERIFY2(readme.open(QIODevice::ReadOnly), qPrintable(url.toString()));
        QStringList anchors;
        // Only second-level headings count as targets. "## The register" loses its marks, goes to
        // small letters and gets hyphens for blanks: "the-register".
        for (const QString &line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("## ")))
                anchors.append(line.mid(3).trimmed().toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
        }
        QVERIFY2(anchors.contains(url.fragment()), qPrintable(url.fragment()));
        sections.append(url.fragment());
    }
    // Compares the whole list, so a link that is missing, added or in another order fails.
    QCOMPARE(sections, QStringList({QStringLiteral("printing"), QStringLiteral("the-register")}));
    auto *label = window.findChild<desktop::AboutBox *>()->findChild<QLabel *>(QStringLiteral("aboutText"));
    // Sends the label's signal directly, which spares finding the link's position for a mouse
    // click.
    emit label->linkActivated(desktop::AboutBox::readmeLink(QStringLiteral("the-register")));
    auto *help = window.findChild<desktop::HelpWindow *>();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QCOMPARE(help->findChild<QListWidget *>(QStringLiteral("helpSections"))->currentItem()->text(),
             QStringLiteral("The register"));
    help->close();

    // A second request raises the open box instead of stacking another.
    QCOMPARE(openBox(), text);

    // The register tells where it lives; the next box shows it.
    window.findChild<desktop::AboutBox *>()->close();
    // The closed box may be deleted only when the event loop runs, so this waits. An old box still
    // among the children would be counted by openBox().
    QTRY_VERIFY(!window.findChild<desktop::AboutBox *>());
    desktop::setRegisterLocation(QStringLiteral("postgresql://escritorio/notas"));
    QVERIFY(openBox().contains(QStringLiteral("postgresql://escritorio/notas")));
}

// The section is also the result expected of anchorOf(heading). The last row shows the rule: small
// letters, blanks as hyphens, the colon dropped and the ê kept.
void tst_Desktop::helpWindow_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("heading");
    QTest::newRow("printing") << "printing" << "Printing";
    QTest::newRow("the-register") << "the-register" << "The register";
    QTest::newRow("a heading with a colon and an accent")
        << "many-notes-at-once-carnê-and-csv-files" << "Many notes at once: carnê and CSV files";
}

// The README the program holds, at a section: its heading at the top of the view and chosen
// in the list; its pictures there too. No file outside the program is read.
void tst_Desktop::helpWindow()
{
    QFETCH(QString, section);
    QFETCH(QString, heading);
    QCOMPARE(desktop::HelpWindow::anchorOf(heading), section);
    desktop::HelpWindow help;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // Called once the window is exposed, so the text has been laid out and can be scrolled to the
    // heading.
    QVERIFY(help.showSection(section));
    QCOMPARE(help.findChild<QListWidget *>(QStringLiteral("helpSections"))->currentItem()->text(), heading);
    auto *text = help.findChild<QTextBrowser *>(QStringLiteral("helpText"));
    // The position is in the coordinates of the visible area, so the block near its top left
    // corner is the one scrolled to.
    QCOMPARE(text->cursorForPosition(QPoint(8, 8)).block().text(), heading);
    for (const char *picture : {"docs/entry.png", "docs/note.png", "docs/preview.png"}) {
        // Asks with the relative names the text uses. A picture that is not found gives an empty
        // byte array.
        const QVariant image = text->loadResource(QTextDocument::ImageResource, QUrl(QString::fromUtf8(picture)));
        QVERIFY2(!image.toByteArray().isEmpty(), picture);
    }
    // An unknown section is reported by the return value.
    QVERIFY(!help.showSection(QStringLiteral("no-such-section")));
}

// The content is written as the settings file, apart from the two marked words. A null QByteArray
// means no file at all, while QByteArray("") means an empty one; settingsRepaired() tells them
// apart with isNull().
void tst_Desktop::settingsRepaired_data()
{
    // "<dir>": a folder in the file's place; "<unreadable>": a sound file without read permission.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("olderBackup"); // what name.bak already is: "", "file", "folder"

    QTest::newRow("absent") << QByteArray() << false << QString();
    QTest::newRow("sound") << QByteArray("[registro]\ncaminho=/tmp/notas.sqlite\n") << false << QString();
    QTest::newRow("empty") << QByteArray("") << false << QString();
    QTest::newRow("unterminated section") << QByteArray("[registro\ncaminho=x\n") << true << QString();
    // The literal is split because a hex escape takes in all hex digits that follow: "\x7fE" would
    // be read as one number. The length is given so that all 8 bytes are taken as they are.
    QTest::newRow("binary garbage") << QByteArray("\x7f"
                                                  "ELF\x02\x01\xff\xfe",
                                                  8)
                                    << true << QString();
    QTest::newRow("zeroed by a crash") << QByteArray(64, '\0') << true << QString();
    QTest::newRow("folder in its place") << QByteArray("<dir>") << true << QString();
    QTest::newRow("unreadable") << QByteArray("<unreadable>") << true << QString();
    // "[x" is a section without its closing bracket, the smallest damage used here.
    QTest::newRow("older backup file replaced") << QByteArray("[x") << true << QStringLiteral("file");
    QTest::newRow("older backup folder kept") << QByteArray("[x") << true << QStringLiteral("folder");
}

// Sets up the file and an older backup, repairs, and checks that sound files are untouched and
// damaged ones moved aside with nothing lost. It ends by using the settings as the program would.
void tst_Desktop::settingsRepaired()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, damaged);
    QFETCH(QString, olderBackup);
    const QString older = settingsFile() + QStringLiteral(".bak");
    // An older backup file gives way, but a folder of that name stays, and the new backup then
    // goes to ".bak.1".
    const QString backup = olderBackup == QStringLiteral("folder") ? older + QStringLiteral(".1") : older;
    if (content == "<dir>") {
        QVERIFY(QDir().mkpath(settingsFile() + QStringLiteral("/inside")));
    } else if (content == "<unreadable>") {
        // Root may read a file whatever its permissions, so the row could not be set up.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        writeSettings("[a]\nb=1\n");
        // Leaves only the owner's right to write, so opening the file for reading fails.
        QVERIFY(QFile::setPermissions(settingsFile(), QFileDevice::WriteOwner));
    } else if (!content.isNull()) {
        writeSettings(content);
    }
    if (olderBackup == QStringLiteral("file")) {
        QFile file(older);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("older");
    } else if (olderBackup == QStringLiteral("folder")) {
        // The inner folder shows later that the old backup folder was kept with its content.
        QVERIFY(QDir().mkpath(older + QStringLiteral("/kept")));
    }

    const QString message = desktop::repairSettings();
    if (!damaged) {
        QCOMPARE(message, QString());
        // No undamaged row has an older backup, so one found here could only come from an unneeded
        // repair.
        QCOMPARE(QFileInfo(backup).exists(), false);
        if (!content.isNull()) {
            QFile file(settingsFile());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
        return;
    }
    // The message must name both paths, so the user can find the old file.
    QVERIFY2(message.contains(settingsFile()) && message.contains(backup), qPrintable(message));
    // The damaged file is moved, not copied: its place has to be free for new settings.
    QVERIFY(!QFileInfo::exists(settingsFile()));
    if (olderBackup == QStringLiteral("folder"))
        QVERIFY(QFileInfo::exists(older + QStringLiteral("/kept")));
    if (content == "<dir>") {
        QVERIFY(QFileInfo::exists(backup + QStringLiteral("/inside")));
    } else if (content == "<unreadable>") {
        // Only its presence is checked, since the content still cannot be read.
        QVERIFY(QFileInfo(backup).isFile());
    } else {
        QFile file(backup);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Byte for byte the damaged content. In the row with an older file this also proves that
        // "older" was replaced.
        QCOMPARE(file.readAll(), content);
    }
    // What the program opens now is a sound, empty settings file.
    const auto settings = appsettings::open();
    QCOMPARE(settings->allKeys(), QStringList());
    settings->setValue(QStringLiteral("registro/caminho"), QStringLiteral("/tmp/x.sqlite"));
    settings->sync();
    // sync() writes to the disk, so the status tells whether the value could really be stored.
    QCOMPARE(settings->status(), QSettings::NoError);
    // A second run finds nothing to repair, so the user is not told again.
    QCOMPARE(desktop::repairSettings(), QString());
}

void tst_Desktop::boxesAfterTheWindowAndOnce_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("sound settings") << QByteArray("[a]\nb=1\n") << false;
    QTest::newRow("damaged settings") << QByteArray("[a\nb=1\n") << true;
}

// Collects the start-up messages through the handler, noting for each whether the window was
// visible at that moment. Reading window.isVisible() later would tell nothing, as the window is
// shown by then.
void tst_Desktop::boxesAfterTheWindowAndOnce()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, damaged);
    const bool fontMissing = qgetenv("NP_EXPECT_FONT") == "missing";
    writeSettings(content);

    struct Box
    {
        QString text;
        bool windowShown;
    };
    QList<Box> boxes;
    QWidget window;
    const auto previous = rtl::setMessageBoxHandler([&](const rtl::MessageBoxRequest &request) {
        boxes.append({request.text, window.isVisible()});
    });
    // Puts the old handler back even when a check returns early. Declared after boxes and window,
    // it runs before they are destroyed, so the handler does not outlive what it refers to.
    const auto restore = qScopeGuard([&] { rtl::setMessageBoxHandler(previous); });
    QAction about(&window);
    desktop::startUp(window, about);
    // Nothing is said before the event loop runs, and the window is shown first.
    QCOMPARE(boxes.size(), 0);
    window.show();
    // One message for each trouble: 0 on a sound desktop, 2 when the settings are damaged and the
    // font is missing.
    const qsizetype expected = qsizetype(damaged) + qsizetype(fontMissing);
    QTRY_COMPARE(boxes.size(), expected);
    // Waiting for the expected number would not notice one message too many, so a little more time
    // is given and the number compared again.
    QTest::qWait(50);
    QCOMPARE(boxes.size(), expected);
    for (const Box &box : boxes)
        QVERIFY(box.windowShown);
    // The settings message comes first and the font message last; with only one trouble, front and
    // back are the same box.
    if (damaged)
        QVERIFY(boxes.front().text.contains(QStringLiteral("configurações")));
    if (fontMissing) {
        QVERIFY2(boxes.back().text.contains(QStringLiteral("fonts-liberation2")),
                 qPrintable(boxes.back().text));
        QVERIFY(boxes.back().text.contains(QStringLiteral("Liberation Sans")));
        // Qt offers a substitute, which must not count as the font.
        QVERIFY(QFontInfo(QFont(QStringLiteral("Liberation Sans"))).family() !=
                QStringLiteral("Liberation Sans"));
    } else {
        QCOMPARE(desktop::missingFontMessage(), QString());
    }
}

// Checks Qt's own texts in Portuguese or English, then where the file dialog keeps its memory.
void tst_Desktop::qtDialogsFollowTheDesktop()
{
    const bool portuguese = qgetenv("NP_EXPECT_LANGUAGE") == "pt";
    // Makes sure the locale is the one announced, so that a wrongly set up run fails here and not
    // at a label.
    QCOMPARE(QLocale::system().name() == QStringLiteral("pt_BR"), portuguese);
    QWidget window;
    QAction about(&window);
    desktop::startUp(window, about);

    {
        // Created after startUp(), so its labels can be in the desktop's language. The block
        // matters: QFileDialog saves its state when destroyed, and the file checks below rely on
        // that.
        QFileDialog dialog(&window, QStringLiteral("Save as PDF"));
        // A native dialog would have no Qt buttons or labels for findChild() to return.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(),
                 portuguese ? QStringLiteral("Cancelar") : QStringLiteral("Cancel"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text(),
                 portuguese ? QStringLiteral("&Nome do arquivo:") : QStringLiteral("File &name:"));
        // A caption the program sets stays as it is written.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Save as PDF"));
    }
    // What the dialog remembers lands in the program's settings folder.
    const QString config = m_home->filePath(QStringLiteral("config"));
    QVERIFY(QFileInfo::exists(config + QStringLiteral("/notapromissoria/QtProject.conf")));
    // The usual place for this file, directly in the configuration folder, must stay empty.
    QVERIFY(!QFileInfo::exists(config + QStringLiteral("/QtProject.conf")));
}

QTEST_MAIN(tst_Desktop)
#include "tst_desktop.moc"
