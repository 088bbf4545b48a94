// The CSV reader over arbitrary bytes: it either gives notes or throws InputError naming the
// file; no other exception, no message box, and every amount read lies in the words' range.
// The notes it gives, written back as quoted CSV, read back to the same texts.
#include "csvreader.h"
#include "rtl/dialogs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

QByteArray quoted(QString text)
{
    return '"' + text.replace(u'"', QStringLiteral("\"\"")).toUtf8() + '"';
}

const QString kName = QStringLiteral("F.csv");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool once = [] {
        rtl::setMessageBoxHandler([](const rtl::MessageBoxRequest &request) { fail("message box", request.text); });
        return true;
    }();
    (void)once;
    if (size < 1)
        return 0;
    rtl::RegionalSettings settings = rtl::RegionalSettings::fromLocale(QLocale(data[0] & 1 ? "pt_BR" : "en_US"));
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    std::vector<note::Note> notes;
    try {
        notes = batch::readNotes(bytes, kName, settings);
    } catch (const batch::InputError &error) {
        if (!error.message().startsWith(kName + u':'))
            fail("error without the file name", error.message());
        return 0;
    }
    if (notes.empty())
        fail("no notes and no error", QString());

    QByteArray again = "estado;numero;emitente;endereco\n";
    for (const note::Note &note : notes) {
        if (note.cents > 99999999 || (note.cents < 0) != note.valor.isEmpty())
            fail("amount", note.valor);
        if (note.cents > 0 && note.extenso.isEmpty())
            fail("amount without words", note.valor);
        if (note.cidade2 != note.cidade || note.estado2 != note.estado)
            fail("places", note.cidade);
        again += "X;" + quoted(note.numero) + ';' + quoted(note.emitente) + ';' + quoted(note.endereco) + '\n';
    }
    const std::vector<note::Note> read = batch::readNotes(again, kName, settings);
    if (read.size() != notes.size())
        fail("notes written back", QString::number(read.size()));
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i].numero != notes[i].numero || read[i].emitente != notes[i].emitente ||
            read[i].endereco != notes[i].endereco)
            fail("texts written back", notes[i].endereco);
    }
    return 0;
}
