// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the installed fonts draw a note's texts: a character that no font has would print
// as nothing.
#include "checks.h"
#include "texts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>

#include <vector>

namespace checks {

namespace {

// Whether some installed font has a glyph for `c`; asked once per character.
bool drawable(char32_t c)
{
    // Latin letters: every sans-serif the note can fall back to has them.
    if (c < 0x250)
        return true;
    static QHash<char32_t, bool> known;
    static std::vector<QRawFont> fonts;
    if (const auto it = known.constFind(c); it != known.cend())
        return it.value();
    if (fonts.empty()) {
        for (const QString &family : QFontDatabase::families()) {
            QFont font(family);
            font.setStyleStrategy(QFont::NoFontMerging);
            const QRawFont raw = QRawFont::fromFont(font);
            if (raw.isValid())
                fonts.push_back(raw);
        }
    }
    bool found = false;
    for (const QRawFont &font : fonts) {
        if (font.supportsCharacter(c)) {
            found = true;
            break;
        }
    }
    known.insert(c, found);
    return found;
}

// The package that brings fonts for `c`.
QString fontPackage(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return QStringLiteral("fonts-noto-cjk");
    default:
        break;
    }
    if (QChar::category(c) == QChar::Symbol_Other)
        return QStringLiteral("fonts-noto-color-emoji");
    return QStringLiteral("fonts-noto-core");
}

// Up to four of the characters, then an ellipsis.
QString shown(const QList<char32_t> &missing)
{
    QString text;
    for (qsizetype i = 0; i < std::min<qsizetype>(missing.size(), 4); ++i)
        text += QString::fromUcs4(&missing[i], 1);
    return missing.size() > 4 ? text + u'…' : text;
}

} // namespace

QStringList fontFindings(const note::Note &note)
{
    // Without a display's font database (a fuzzer, a pure test) nothing can be said.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const std::pair<const QString *, const QString *> fields[] = {
        {&note.numero, &texts::fieldNumero},     {&note.cidade, &texts::fieldCidade},
        {&note.estado, &texts::fieldEstado},     {&note.emissor, &texts::fieldEmissor},
        {&note.cnpj, &texts::fieldCnpj},         {&note.emitente, &texts::fieldEmitente},
        {&note.cpf, &texts::fieldCpf},           {&note.endereco, &texts::fieldEndereco},
        {&note.extenso, &texts::fieldExtenso},
    };
    QStringList findings;
    for (const auto &[text, name] : fields) {
        QList<char32_t> missing;
        for (const char32_t c : text->toUcs4()) {
            if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control ||
                QChar::category(c) == QChar::Other_Format || drawable(c) || missing.contains(c))
                continue;
            missing.append(c);
        }
        if (!missing.isEmpty())
            findings << texts::checkNoFont.arg(*name, shown(missing), fontPackage(missing.front()));
    }
    return findings;
}

} // namespace checks
