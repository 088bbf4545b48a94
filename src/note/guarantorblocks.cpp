// SPDX-License-Identifier: GPL-3.0-or-later
#include "guarantorblocks.h"

#include "report/quickrep.h"
#include "texts.h"

#include <QtNumeric>

#include <algorithm>

namespace note {

namespace {

constexpr int kPagePixels = 467; // the band without guarantors
// The first block starts 11 pixels above the end of the 467-pixel band, so the band needs the
// height from bandPixelsFor before a block fits in it.
constexpr int kBlockTop = 456;   // below the maker's address
constexpr int kLeft = 48;        // as the maker's lines
constexpr int kNameLeft = 112;
constexpr int kAddressLeft = 120;
constexpr int kDocumentCaption = 336;
constexpr int kDocumentLine = 424;
constexpr int kDocumentLeft = 439;
constexpr int kSignatureLine = 38; // underscores, as the maker's
constexpr int kDocumentUnderscores = 39;
constexpr int kLineHeight = 17;
constexpr int kBlockGap = 15;
constexpr int kBottomRoom = 8;

// Rows from a block's top, in design pixels; the data of a line stands 4 pixels higher.
constexpr int kAvalRow = 0;
constexpr int kSignatureRow = 40;
constexpr int kNameRow = 64;
constexpr int kAddressRow = 88;
constexpr int kConsentRow = 120;
constexpr int kSpouseSignatureRow = 160;
constexpr int kSpouseNameRow = 184;

// The last row decides the height: 88 + 17 + 15 = 120 pixels without a spouse, 184 + 17 + 15 = 216
// with one. A row added below these must be counted here, or the next block overlaps it.
int blockPixels(const Guarantor &guarantor)
{
    return (guarantor.married() ? kSpouseNameRow : kAddressRow) + kLineHeight + kBlockGap;
}

// `data` picks one of two opposite settings: a fixed text is kept clear, a typed text is fitted
// into its room. Positions come in design pixels and are stored in tenths.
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
    if (guarantors.isEmpty())
        return kPagePixels;
    int bottom = kBlockTop;
    for (qsizetype i = 0; i < std::min<qsizetype>(guarantors.size(), kMaxGuarantors); ++i)
        bottom += blockPixels(guarantors[i]);
    // The gap after the last block gives way to the bottom room: one guarantor without a spouse
    // gives 456 + 120 - 15 + 8 = 569, two with spouses 456 + 432 - 15 + 8 = 881.
    return std::max(kPagePixels, bottom - kBlockGap + kBottomRoom);
}

// Each call starts again at kBlockTop, so elements of an earlier call must be gone first or both
// sets lie on each other. Guarantors past kMaxGuarantors are left out, as in bandPixelsFor.
QList<TQRPrintable *> addGuarantorBlocks(TQRBand &band, const QList<Guarantor> &guarantors)
{
    QList<TQRPrintable *> added;
    int top = kBlockTop;
    for (qsizetype i = 0; i < std::min<qsizetype>(guarantors.size(), kMaxGuarantors); ++i) {
        const Guarantor &guarantor = guarantors[i];
        const auto fixed = [&](int left, int row, const QString &text) {
            TQRLabel *label = addText(band, left, top + row, text, false);
            added << label;
            return label;
        };
        const auto data = [&](int left, int row, const QString &text, bool joinLines = false) {
            // Created empty so that JoinLines is already set when the caption arrives.
            TQRLabel *value = addText(band, left, top + row, QString(), true);
            value->JoinLines = joinLines;
            value->setCaption(text);
            added << value;
        };
        // A line to sign or to write on: the data on it may run over it.
        const auto line = [&](int left, int row, int underscores) {
            fixed(left, row, QString(underscores, u'_'))->RoomLimitFrom = qInf();
        };
        // A signature line, the document beside it and, below, whose the signature is.
        const auto signer = [&](int row, const QString &documentCaption, const QString &document,
                                const QString &whose, const QString &name) {
            line(kLeft, row, kSignatureLine);
            fixed(kDocumentCaption, row, documentCaption);
            line(kDocumentLine, row, kDocumentUnderscores);
            // Only the document is raised, to stand on its underscores; names and addresses share
            // the row of their captions.
            data(kDocumentLeft, row - 4, document);
            // The name sits 24 pixels below its signature, so the spouse's lands on 160 + 24 =
            // 184, the kSpouseNameRow that blockPixels counts with.
            fixed(kLeft, row + kNameRow - kSignatureRow, whose);
            data(kNameLeft, row + kNameRow - kSignatureRow, name);
        };
        fixed(kLeft, kAvalRow, texts::guarantorAval);
        signer(kSignatureRow, texts::guarantorDocument, guarantor.documento, texts::guarantorSigner,
               guarantor.nome);
        fixed(kLeft, kAddressRow, texts::guarantorAddress);
        data(kAddressLeft, kAddressRow, guarantor.endereco, true);
        if (guarantor.married()) {
            fixed(kLeft, kConsentRow, texts::spouseConsent);
            signer(kSpouseSignatureRow, texts::spouseDocument, guarantor.conjugeCpf, texts::spouseSigner,
                   guarantor.conjugeNome);
        }
        // The same step as in bandPixelsFor keeps the blocks and the band's height in agreement.
        top += blockPixels(guarantor);
    }
    return added;
}

} // namespace note
