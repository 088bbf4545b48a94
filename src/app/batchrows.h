#pragma once
// The two readings of a batch's file. checkRows() reads every row first and tells each fault
// on standard error as "<file>:<line>: ..." (with --estrito each finding of the checks too);
// NotesFromFile then reads the file again and hands its notes to the document as its pages
// are drawn (telling each note's findings), and to the register's intent a chunk at a time,
// so that neither reading holds more than a chunk.
#include "batchinput.h"
#include "commandoptions.h"
#include "csvreader.h"
#include "notedocument.h"
#include "rtl/regional.h"

#include <QDate>
#include <QHash>
#include <QList>

#include <memory>

namespace registry {
class Intent;
class Register;
} // namespace registry

namespace app {

// What the checks find against the notes of a file, row by row: checks::noteFindings, a
// number given twice to one payee in the file, a number the register knows issued to it.
class Findings
{
public:
    Findings(registry::Register *store, const rtl::RegionalSettings &settings);
    ~Findings();
    QStringList of(const batch::CsvRow &row);

private:
    registry::Register *m_store;
    rtl::RegionalSettings m_settings;
    QDate m_today;
    QHash<size_t, int> m_numbers; // number and payee's document (hashed) -> the line it is first on
    std::unique_ptr<TForm1> m_page; // where each note is laid out to see its letters' size
};

struct RowCheck
{
    int notes = 0;
    bool refused = false; // a fault, or with --estrito a finding: nothing may be written
    note::PagePlan pages; // the notes on their pages
};

// `store`: where notes already issued are looked up; none with --sem-registro. `pages`: the
// empty plan of the page the notes go on (note::pagePlanFor), each note's band added to it.
RowCheck checkRows(BatchInput &input, const Command &command, registry::Register *store,
                   const rtl::RegionalSettings &settings, note::PagePlan pages);

class NotesFromFile : public note::NoteStream
{
public:
    // The `count` notes checkRows() found; `intent` (none with --sem-registro) journals them.
    // Without --estrito each note's findings are told as it is handed out.
    NotesFromFile(BatchInput &input, const Command &command, int count, registry::Register *store,
                  registry::Intent *intent, const rtl::RegionalSettings &settings);
    ~NotesFromFile() override;

    int count() const override { return m_count; }
    note::Note next() override;

    // Just before the notes leave: the last chunk to the intent, and whether the file still
    // held exactly the notes checked. False, with the cause for people, when not.
    bool finish(QString *cause);

private:
    void addChunk();

    QString m_name;
    int m_count;
    int m_given = 0;
    registry::Intent *m_intent;
    std::unique_ptr<batch::NoteReader> m_reader;
    std::unique_ptr<Findings> m_findings;
    QList<note::Note> m_chunk;
    QString m_failure; // why the notes may not leave
};

} // namespace app
