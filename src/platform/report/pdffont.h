#pragma once
// The fonts of a PDF: each face drawn is embedded once, whatever the sizes drawn with it, as
// a subset of the glyphs used (HarfBuzz). TrueType outlines become a CIDFontType2 font,
// OpenType with CFF outlines a CIDFontType0 font with the OpenType file; a face that cannot
// be embedded (no outline table the writer knows, such as Type 1 files, or a licence that
// forbids it) becomes Type 3 fonts of its glyph outlines, which keep the text as text all
// the same. Every font names its glyphs' characters (a ToUnicode map): from the face's
// character map, or from the texts drawn with a face that has none.
#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace report::pdf {

class ObjectFile;

class Face
{
public:
    enum class Kind { TrueType, Cff, Outlines };

    // One glyph as a string shows it: in which of the face's PDF fonts, by which code, and
    // how wide, in thousandths of the em.
    struct Glyph
    {
        int font = 0; // index into fonts()
        unsigned code = 0;
        double width = 0;
    };
    // A PDF font object of the face: its resource name and number.
    struct Font
    {
        QByteArray resource;
        int object = 0;
    };

    Face(ObjectFile &file, const QRawFont &font, Kind kind);

    Kind kind() const { return m_kind; }
    // Codes of two bytes (Identity-H) or of one.
    bool twoByteCodes() const { return m_kind != Kind::Outlines; }
    const std::vector<Font> &fonts() const { return m_fonts; }
    // The glyph `gid`, marked as used.
    Glyph glyph(quint32 gid);
    // The glyph of the blank, and its width in thousandths of the em; 0: none.
    quint32 blank() const { return m_blank; }
    double blankWidth() const { return m_blankWidth; }
    // What the glyph says is known.
    bool names(quint32 gid) const;
    // A code of its own for `said`, a character the face has no glyph for: drawn as the
    // face's glyph 0 and named `said` in the character map, so that every reader reads it.
    // The same character has the same code; none (font -1) when the codes run out.
    Glyph undrawable(const QString &said);
    // A code of its own for `said`, a mark drawn from another face over a letter of this one,
    // for the letter's string to carry unseen: no advance, named `said`, shown as a glyph of
    // the face without an advance (one of its own marks: readers keep the text of a glyph with
    // ink). None (font -1) when the codes run out, or in a CFF face or one without such a glyph.
    Glyph unseen(const QString &said);
    // For a face without a character map: learns its glyphs' characters from `text`, drawn
    // with it.
    void learnNames(const QString &text);
    // Names the glyphs of `glyphs`, drawn for `text`, that the shaper put in place of the
    // face's own glyphs for its marks (a mark's form over a capital): the unnamed glyphs
    // without an advance paired in order with the marks whose own glyphs are not drawn,
    // when there are as many of each.
    void nameSubstitutes(const QList<quint32> &glyphs, const QString &text);

    // Writes the face's fonts: their dictionaries, widths, font files and character maps.
    void write() const;

private:
    double outlineWidth(quint32 gid) const;
    Glyph newOutlineCode(quint32 gid);
    void writeEmbedded() const;
    void writeOutlines() const;

    ObjectFile &m_file;
    Kind m_kind;
    QRawFont m_font;
    std::vector<Font> m_fonts;
    double m_unitsPerEm = 1000;
    quint32 m_blank = 0;
    double m_blankWidth = 0;
    // Embedded faces, per glyph id: widths as written, use and characters.
    std::vector<double> m_widths;
    std::vector<bool> m_used;
    std::vector<QString> m_unicode;
    // Embedded faces: the characters drawn as glyph 0, by code from the glyph count on.
    std::vector<QString> m_undrawable;
    std::vector<bool> m_unseen; // of the same codes: no advance, shown as m_markGlyph
    quint32 m_markGlyph = 0;    // a glyph without an advance, with ink; 0: none
    bool m_markGlyphSought = false;
    QHash<QString, Glyph> m_undrawableCodes;
    QHash<QString, Glyph> m_unseenCodes;
    // Outlines: each glyph used, in order of first use (255 to a font, codes from 1), and its
    // characters when learnt.
    std::vector<quint32> m_codes;
    std::vector<double> m_codeWidths;
    QHash<quint32, Glyph> m_outlineGlyphs;
    QHash<quint32, QString> m_learnt;
    QHash<size_t, QString> m_undrawableNames; // outlines: by index into m_codes
    QSet<size_t> m_unseenIndexes;             // outlines: of those, the unseen ones
};

// The faces of one file.
class Fonts
{
public:
    explicit Fonts(ObjectFile &file);
    ~Fonts();

    // The face of `font`, known by its engine at once; null for a font that cannot draw.
    Face *face(const QRawFont &font);
    // Writes every face; once, at the end of the file.
    void write();

private:
    Face *lookUp(const QRawFont &font);

    ObjectFile &m_file;
    std::vector<std::unique_ptr<Face>> m_faces;
    QHash<QString, Face *> m_byKey; // null: cannot draw
    std::vector<std::pair<QRawFont, Face *>> m_recent;
};

} // namespace report::pdf
