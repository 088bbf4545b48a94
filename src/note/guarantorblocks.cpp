// SPDX-License-Identifier: GPL-3.0-or-later
#include "guarantorblocks.h"

#include "report/quickrep.h"
#include "texts.h"

#include <QtNumeric>

#include <algorithm>
#include <cmath>

namespace note {

namespace {

constexpr int kPagePixels = 467;   // the band without guarantors
constexpr int kBlockTop = 456;     // below the maker's address
constexpr int kColumnLeft = 48;
constexpr int kColumnStep = 344;   // the second guarantor's column
constexpr int kSignatureLine = 40; // underscores of a signature line
constexpr int kLineHeight = 17;
constexpr int kBottomRoom = 16;

// Rows from the block's top, in design pixels.
constexpr int kAvalRow = 0;
constexpr int kSignatureRow = 40;
constexpr int kNameRow = 60;
constexpr int kDocumentRow = 80;
constexpr int kAddressRow = 100;
constexpr int kConsentRow = 132;
constexpr int kSpouseSignatureRow = 172;
constexpr int kSpouseNameRow = 192;
constexpr int kSpouseDocumentRow = 212;

int lastRow(const Guarantor &guarantor)
{
    return guarantor.married() ? kSpouseDocumentRow : kAddressRow;
}

TQRLabel *addText(TQRBand &band, int left, int top, const QString &text, bool data)
{
    auto *label = new TQRLabel(&band);
    label->Left = report::pixelsToTenths(left);
    label->Top = report::pixelsToTenths(top);
    label->Height = report::pixelsToTenths(kLineHeight);
    label->AutoSize = true;
    label->KeepClear = !data;
    label->FitToRoom = data;
    label->setCaption(text);
    return label;
}

} // namespace

int bandPixelsFor(const QList<Guarantor> &guarantors)
{
    int bottom = 0;
    for (const Guarantor &guarantor : guarantors)
        bottom = std::max(bottom, kBlockTop + lastRow(guarantor) + kLineHeight + kBottomRoom);
    return std::max(kPagePixels, bottom);
}

QList<TQRPrintable *> addGuarantorBlocks(TQRBand &band, const QList<Guarantor> &guarantors)
{
    QList<TQRPrintable *> added;
    for (qsizetype i = 0; i < std::min<qsizetype>(guarantors.size(), kMaxGuarantors); ++i) {
        const Guarantor &guarantor = guarantors[i];
        const int left = kColumnLeft + int(i) * kColumnStep;
        const auto fixed = [&](int row, const QString &text) {
            TQRLabel *label = addText(band, left, kBlockTop + row, text, false);
            added << label;
            return label;
        };
        // A data text after its caption, with one blank's room between them.
        const auto data = [&](int row, const QString &caption, const QString &text, bool joinLines = false) {
            TQRLabel *label = fixed(row, caption);
            const int start = left + int(std::ceil(label->measuredTextWidth())) + 4;
            TQRLabel *value = addText(band, start, kBlockTop + row, QString(), true);
            value->JoinLines = joinLines;
            value->setCaption(text);
            added << value;
        };
        const auto signature = [&](int row) {
            TQRLabel *line = fixed(row, QString(kSignatureLine, u'_'));
            line->RoomLimitFrom = qInf();
        };
        fixed(kAvalRow, texts::guarantorAval);
        signature(kSignatureRow);
        data(kNameRow, texts::guarantorSigner, guarantor.nome);
        data(kDocumentRow, texts::guarantorDocument, guarantor.documento);
        data(kAddressRow, texts::guarantorAddress, guarantor.endereco, true);
        if (!guarantor.married())
            continue;
        fixed(kConsentRow, texts::spouseConsent);
        signature(kSpouseSignatureRow);
        data(kSpouseNameRow, texts::spouseSigner, guarantor.conjugeNome);
        data(kSpouseDocumentRow, texts::spouseDocument, guarantor.conjugeCpf);
    }
    return added;
}

} // namespace note
