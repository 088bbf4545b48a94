#pragma once
// Notes from a CSV file, one per row after a header row that names the columns numero,
// vencimento, cidade, estado, emissor, cnpj, emitente, cpf, valor, endereco in any order
// (in any case; unknown names are refused, missing columns are empty, columns without a
// name must be empty). The separator, ";"
// or ",", is the one the header uses; fields may be quoted as RFC 4180 has it, a quoted
// field holding separators and line breaks (the lines of the address; in other columns a
// line break reads as a blank). The bytes are UTF-8, with or without BOM, or else
// Windows-1252. valor reads as the entry window reads it, under the regional settings;
// vencimento is dd/mm/yyyy, yyyy-mm-dd or empty. Rows whose fields are all empty are
// skipped. Any fault throws InputError "<file>:<line>: <what>", naming the column.
#include "notedata.h"
#include "rtl/errors.h"
#include "rtl/regional.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace batch {

class InputError : public rtl::Exception
{
public:
    using Exception::Exception;
};

// The text of a file's bytes: UTF-8 (its BOM dropped) when they begin with a BOM or are
// valid UTF-8, else Windows-1252.
QString decodeText(const QByteArray &bytes);

// `name` starts every error message (the file name as the user gave it).
std::vector<note::Note> readNotes(const QByteArray &bytes, const QString &name,
                                  const rtl::RegionalSettings &settings);
// Reads the file first; a file that cannot be read is an InputError too.
std::vector<note::Note> readNotesFile(const QString &fileName, const rtl::RegionalSettings &settings);

} // namespace batch
