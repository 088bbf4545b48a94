// SPDX-License-Identifier: GPL-3.0-or-later
#include "legibility.h"

#include "report/pagelayout.h"
#include "texts.h"
#include "unit1.h"

#include <QLocale>

#include <cmath>
#include <utility>

namespace note {

QStringList legibilityFindings(TForm1 &form, const Note &data)
{
    // The form's own page is borrowed for the measurement, so what its labels hold is saved first
    // and filled back once the layout exists.
    const Note kept = form.currentNote();
    form.fill(data);
    const report::PageLayout layout = report::layoutPage(*form.QuickRep2);
    // This fill() deletes the guarantor elements that were on the page just laid out, so from here
    // on placed.element may be compared but not dereferenced.
    form.fill(kept);

    const std::pair<const TQRPrintable *, const QString *> fields[] = {
        {form.qrnumero, &texts::fieldNumero},   {form.Qrcidade, &texts::fieldCidade},
        {form.qrcidade2, &texts::fieldCidade},  {form.qrestado, &texts::fieldEstado},
        {form.qrestado2, &texts::fieldEstado},  {form.qremissor, &texts::fieldEmissor},
        {form.qrcpf, &texts::fieldCnpj},        {form.qremitente2, &texts::fieldEmitente},
        {form.QRCPF2, &texts::fieldCpf},        {form.qrendereco, &texts::fieldEndereco},
        {form.qrextenso, &texts::fieldExtenso},
    };
    QStringList findings;
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    for (const report::PlacedBand &band : layout.bands) {
        for (const report::PlacedElement &placed : band.elements) {
            if (!placed.condensed)
                continue;
            // Letters of 10 points with a scale of 0.5 count as 5 points and are reported; exactly
            // kLegiblePoints passes.
            const double points = placed.pixelSize * 72 / report::kDesignDpi * placed.scale;
            if (points >= kLegiblePoints)
                continue;
            for (const auto &[element, name] : fields) {
                if (element != placed.element)
                    continue;
                // One significant digit is shown: 3.4 becomes 3, while 0.04 is first raised to
                // 0.1.
                const QString finding =
                    texts::checkTooSmall.arg(*name, brazil.toString(std::max(points, 0.1), 'g', 1));
                // City and state each have two labels under one name, so two labels can give the
                // same wording; it is listed once.
                if (!findings.contains(finding))
                    findings << finding;
            }
        }
    }
    return findings;
}

} // namespace note
