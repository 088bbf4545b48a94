#pragma once
// A delivery journaled while the database could not be reached, replayed at the next start
// over the rows that an earlier run, which died before its journal said so, had written.
#include "noteregister.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace journalreplay {

inline int noteRows(registry::Register &reg)
{
    QSqlQuery query(reg.database());
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM notes")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// `firstPart` is the journal after its first `written` records, `whole` after all `total`.
// A first run writes the first part; then `reg` (not yet open) replays the whole journal,
// which must take one transaction and leave each record once. `transactions` counts the
// write transactions of `reg` from then on. The caller checks QTest::currentTestFailed().
inline void replayOverWrittenRows(const registry::Config &config, const QString &firstPart, const QString &whole,
                                  int written, int total, registry::Register &reg, int &transactions)
{
    {
        QVERIFY(QFile::remove(config.journalPath) && QFile::rename(firstPart, config.journalPath));
        registry::Register died(config);
        QVERIFY(died.open());
        QCOMPARE(noteRows(died), written);
    }
    QFile::remove(config.journalPath);
    QVERIFY(QFile::rename(whole, config.journalPath));
    transactions = 0;
    reg.setStageHook([&transactions](registry::Register::Stage stage) {
        transactions += stage == registry::Register::Stage::Inserted;
    });
    QVERIFY(reg.open());
    QCOMPARE(reg.pending(), 0);
    QCOMPARE(transactions, 1); // all at once, those written before skipped
    QCOMPARE(noteRows(reg), total);
}

} // namespace journalreplay
