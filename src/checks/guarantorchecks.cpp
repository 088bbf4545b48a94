// SPDX-License-Identifier: GPL-3.0-or-later
// What speaks against the note's guarantors: the aval is valid without any of this, but a
// guarantor who cannot be named or found, or whose spouse did not consent, protects less.
#include "checks.h"

#include "texts.h"

namespace checks {

namespace {

// A document by its letters and digits alone, in upper case.
QString documentKey(const QString &text)
{
    QString key;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            key += c.toUpper();
    return key;
}

} // namespace

QStringList guarantorFindings(const note::Note &note)
{
    QStringList findings;
    for (qsizetype i = 0; i < note.avalistas.size(); ++i) {
        const note::Guarantor &guarantor = note.avalistas[i];
        const QString which = QString::number(i + 1);
        if (guarantor.nome.trimmed().isEmpty())
            findings << texts::checkGuarantorNoName.arg(which);
        const QString document = documentKey(guarantor.documento);
        if (document.isEmpty()) {
            findings << texts::checkGuarantorNoDocument.arg(which);
        } else if (const DocumentCheck check = checkDocument(guarantor.documento); !check.valid()) {
            findings << texts::checkGuarantorDocument.arg(which, check.reason());
        } else if (document == documentKey(note.cpf)) {
            findings << texts::checkGuarantorIsMaker.arg(which);
        }
        if (!guarantor.married())
            continue;
        const QString spouseCpf = documentKey(guarantor.conjugeCpf);
        if (guarantor.conjugeNome.trimmed().isEmpty() || spouseCpf.isEmpty())
            findings << texts::checkGuarantorNoSpouse.arg(which);
        if (spouseCpf.isEmpty())
            continue;
        if (const DocumentCheck check = checkDocument(guarantor.conjugeCpf);
            !check.valid() || check.kind != DocumentKind::Cpf)
            findings << texts::checkSpouseDocument.arg(which, check.valid() ? texts::checkSpouseNotCpf
                                                                            : check.reason());
        else if (spouseCpf == document)
            findings << texts::checkSpouseIsGuarantor.arg(which);
    }
    return findings;
}

} // namespace checks
