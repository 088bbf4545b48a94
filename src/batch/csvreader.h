#pragma once
// Notes from a CSV file, one per row after a header row that names the columns numero,
// vencimento, cidade, estado, emissor, cnpj, emitente, cpf, valor, endereco in any order
// (case, accents and blanks around them do not matter; unknown names are refused, missing
// columns are empty, columns without a name must be empty), and for up to two guarantors
// avalista1_nome, avalista1_documento, avalista1_endereco, avalista1_casado (sim/não, implied
// by a spouse), avalista1_conjuge_nome, avalista1_conjuge_cpf and the same with 2; a spouse
// without a guarantor, or a second guarantor without a first, is a fault of its row). The
// separator, ";", a tab or ",", is the one the header uses; fields are read as csvrecords.h
// has it (the lines of a quoted address stay its lines, in other columns a line break reads
// as a blank). The encoding is found by textdecoding.h. valor is read in Brazilian notation (csvamount.h) and
// written on the note under the regional settings, as the entry window writes it;
// vencimento is dd/mm/yyyy, yyyy-mm-dd or empty. Rows whose fields are all empty are
// skipped. Faults are "<file>:<line>: <what>", naming the column and quoting at most
// kQuotedLength characters of a field.
//
// NoteReader hands out one row at a time, so that a file of any length is read in the memory
// of one row; readNotes() reads a whole file's bytes at once.
#include "csverror.h"
#include "csvrecords.h"
#include "notedata.h"
#include "rtl/regional.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace batch {

constexpr qsizetype kQuotedLength = 60;

// A field's text for a message: line breaks as blanks, cut after kQuotedLength characters.
QString quotedField(const QString &text);

struct CsvRow
{
    int line = 0;       // where the row starts
    note::Note note;    // complete when there is no fault
    QStringList faults; // "<file>:<line>: ...", in the order of the columns
};

class NoteReader
{
public:
    // Reads the header from `device`, which stands at the file's start; throws InputError for a
    // file that holds no notes or whose encoding or header is refused. Reads the device to
    // its end once to find its encoding, so it must be able to seek back.
    NoteReader(QIODevice &device, const QString &name, const rtl::RegionalSettings &settings);
    ~NoteReader();
    NoteReader(const NoteReader &) = delete;
    NoteReader &operator=(const NoteReader &) = delete;

    // The next row that is not empty; false at the end of the file. Throws InputError for a
    // quote opened and never closed, which leaves no row after it.
    bool next(CsvRow &row);

    enum Column {
        Numero,
        Vencimento,
        Cidade,
        Estado,
        Emissor,
        Cnpj,
        Emitente,
        Cpf,
        Valor,
        Endereco,
        // Per guarantor (1, then 2): name, document, address, married, spouse's name and CPF.
        Avalista1Nome,
        Avalista1Documento,
        Avalista1Endereco,
        Avalista1Casado,
        Avalista1ConjugeNome,
        Avalista1ConjugeCpf,
        Avalista2Nome,
        Avalista2Documento,
        Avalista2Endereco,
        Avalista2Casado,
        Avalista2ConjugeNome,
        Avalista2ConjugeCpf,
        ColumnCount,
        Unnamed
    };

private:
    QString columnName(int index) const;
    void readHeader();
    void setField(CsvRow &row, Column column, const Field &field, int index);
    void setField(CsvRow &row, Column column, const Field &field);
    // The guarantors of a row whose fields are set: faults for what cannot stand, the empty
    // ones left out.
    void settleGuarantors(CsvRow &row);

    QIODevice &m_device;
    QString m_name;
    rtl::RegionalSettings m_settings;
    std::unique_ptr<TextReader> m_text;
    std::unique_ptr<RecordReader> m_records;
    std::array<QString, note::kMaxGuarantors> m_married; // the row's avalista*_casado fields
    std::vector<Column> m_columns;
};

// The notes of a whole file; InputError with its first kMaxFaults faults, one a line.
std::vector<note::Note> readNotes(const QByteArray &bytes, const QString &name,
                                  const rtl::RegionalSettings &settings);

} // namespace batch
