#include "batchrows.h"

#include "checks.h"
#include "guarantorblocks.h"
#include "interruption.h"
#include "legibility.h"
#include "noteregister.h"
#include "rtl/clock.h"
#include "texts.h"
#include "unit1.h"

#include <QHash>

#include <utility>

namespace app {

namespace {

// Notes journaled together: the memory of a chunk, the disk writes of few.
constexpr qsizetype kChunkNotes = 256;

// The register asks a question before printing; on the command line it is a statement.
QString statement(const QString &question)
{
    const QString ask = u';' + texts::registerDuplicate.section(u';', -1);
    return question.endsWith(ask) ? question.chopped(ask.size()) + u'.' : question;
}

} // namespace

Findings::Findings(registry::Register *store, const rtl::RegionalSettings &settings)
    : m_store(store)
    , m_settings(settings)
    , m_today(rtl::today())
    , m_page(std::make_unique<TForm1>())
{
}

Findings::~Findings() = default;

QStringList Findings::of(const batch::CsvRow &row)
{
    QStringList findings = checks::noteFindings(row.note, m_today, m_settings);
    findings += note::legibilityFindings(*m_page, row.note);
    if (row.note.numero.trimmed().isEmpty())
        return findings;
    // A 64-bit hash of number and document stands for them: a few bytes a note, and two of
    // a file's notes take each other's hash about once in 10^9 files of 100,000 notes.
    const size_t key = qHash(QString(row.note.numero + u'\x1f' + row.note.cnpj), 0);
    if (const auto earlier = m_numbers.constFind(key); earlier != m_numbers.constEnd())
        findings << texts::cliSameNumberInFile.arg(row.note.numero, QString::number(*earlier));
    else
        m_numbers.insert(key, row.line);
    if (m_store) {
        for (const QString &line : m_store->duplicateLines(row.note))
            findings << statement(line);
    }
    return findings;
}

RowCheck checkRows(BatchInput &input, const Command &command, registry::Register *store,
                   const rtl::RegionalSettings &settings, note::PagePlan pages)
{
    const QString name = command.inputName();
    RowCheck result;
    result.pages = std::move(pages);
    batch::Faults faults(name);
    bool more = true;
    const auto fault = [&](const QString &text) {
        if (!faults.add(text))
            return false;
        printLine(stderr, text);
        return true;
    };
    try {
        batch::NoteReader reader(input.rewound(), name, settings);
        Findings findings(store, settings);
        batch::CsvRow row;
        while (more && reader.next(row)) {
            for (const QString &text : std::as_const(row.faults))
                more = more && fault(text);
            if (!row.faults.isEmpty())
                continue;
            ++result.notes;
            result.pages.add(note::bandPixelsFor(row.note.avalistas));
            // Findings are faults under --estrito; else they are told as the notes are made,
            // once the file is known to have no fault.
            if (command.strict) {
                for (const QString &finding : findings.of(row))
                    more =
                        more && fault(texts::cliStrictFinding.arg(name, QString::number(row.line), finding));
            }
        }
        if (!faults.isEmpty()) {
            if (!more)
                printLine(stderr, texts::csvMoreFaults.arg(name, QString::number(batch::kMaxFaults)));
            result.refused = true;
        } else if (result.notes == 0) {
            printLine(stderr, texts::csvNoNotes.arg(name));
            result.refused = true;
        }
    } catch (const batch::InputError &error) {
        printLine(stderr, error.message());
        result.refused = true;
    }
    return result;
}

NotesFromFile::NotesFromFile(BatchInput &input, const Command &command, int count, registry::Register *store,
                             registry::Intent *intent, const rtl::RegionalSettings &settings)
    : m_name(command.inputName())
    , m_count(count)
    , m_intent(intent)
{
    if (!command.strict)
        m_findings = std::make_unique<Findings>(store, settings);
    try {
        m_reader = std::make_unique<batch::NoteReader>(input.rewound(), m_name, settings);
    } catch (const batch::InputError &) {
        m_failure = texts::csvChanged.arg(m_name);
    }
}

NotesFromFile::~NotesFromFile() = default;

note::Note NotesFromFile::next()
{
    // A signal ends the run between two notes: what was made so far is unwound.
    stopIfInterrupted();
    ++m_given;
    batch::CsvRow row;
    try {
        if (m_failure.isEmpty() && m_reader && m_reader->next(row) && row.faults.isEmpty()) {
            if (m_findings) {
                for (const QString &finding : m_findings->of(row))
                    printLine(stderr, texts::cliFinding.arg(m_name, QString::number(row.line), finding));
            }
            if (m_intent) {
                m_chunk.append(row.note);
                if (m_chunk.size() >= kChunkNotes)
                    addChunk();
            }
            return row.note;
        }
    } catch (const batch::InputError &) {
    }
    // The file is no longer the one checked: none of it may leave.
    if (m_failure.isEmpty())
        m_failure = texts::csvChanged.arg(m_name);
    return {};
}

void NotesFromFile::addChunk()
{
    QString cause;
    if (m_failure.isEmpty() && !m_intent->add(m_chunk, &cause))
        m_failure = texts::registerCannotWrite.arg(cause) + texts::cliNoRegisterHint;
    m_chunk.clear();
}

bool NotesFromFile::finish(QString *cause)
{
    batch::CsvRow row;
    try {
        if (m_failure.isEmpty() && (m_given != m_count || (m_reader && m_reader->next(row))))
            m_failure = texts::csvChanged.arg(m_name);
    } catch (const batch::InputError &) {
        m_failure = texts::csvChanged.arg(m_name);
    }
    if (m_intent && !m_chunk.isEmpty())
        addChunk();
    *cause = m_failure;
    return m_failure.isEmpty();
}

} // namespace app
