/*
 * Reads an Office Open XML workbook or template package into WorkbookData. ReadWorkbook checks the
 * file, opens an Archive whose reads are capped, and parses workbook.xml for sheet entries and
 * defined names. It then reads the relationships, styles (one CellStyle per cell format, plus the
 * conditional formats' dxfs) and shared strings, and then each worksheet with its drawing and
 * comments. At the end it maps sheet-local names onto the worksheets it kept. Each part is parsed
 * through Xml, which turns malformed XML or an out-of-range value into error 1004 naming the
 * template and the part. Carrier keeps charts, chart sheets, the theme and every part they refer
 * to byte for byte, each once.
 */
#include "TemplateReader.h"
#include "platform/runtime/RuntimeError.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <zip.h>

namespace sheet {

namespace {

// English Metric Units: 914400 per inch and 72 points per inch give 12700 per point.
constexpr double kEmuPerPoint = 12700.0;
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

// Every refusal in the reader is error 1004 with its text.
[[noreturn]] void Fail(const QString& text) {
    rt::Raise(1004, text);
}

struct ZipCloser {
    // The archive is only read, so it is discarded rather than closed with a write.
    void operator()(zip_t* z) const { zip_discard(z); }
};

// The template's parts, unpacked with a cap per part and on the whole: the sizes the archive
// declares are never trusted, neither for the cap nor for an allocation.
class Archive {
public:
    // A failed open leaves zip_ null and drops libzip's error code; callers ask IsOpen. encodeName
    // converts the path to the local 8-bit encoding that libzip takes.
    Archive(const QString& path) : path_(path) {
        int error = 0;
        zip_.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    }
    bool IsOpen() const { return zip_ != nullptr; }
    const QString& Path() const { return path_; }

    // The entry's bytes; none when the archive has no such entry.
    std::optional<QByteArray> Read(const QString& name) {
        // Entry names are looked up as UTF-8; a missing entry gives none rather than an error, so
        // optional parts can simply be absent.
        const QByteArray n = name.toUtf8();
        zip_file_t* f = zip_fopen(zip_.get(), n.constData(), 0);
        if (!f) return std::nullopt;
        // The unique_ptr closes the entry on every exit, including the throws raised by Fail.
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(f, zip_fclose);
        QByteArray data;
        // The buffer grows only by the bytes actually unpacked, 64 KiB at a time, never by a size
        // the archive declares.
        char chunk[64 * 1024];
        while (true) {
            const zip_int64_t got = zip_fread(f, chunk, sizeof chunk);
            // A negative count is a read or decompression error inside libzip.
            if (got < 0)
                Fail(QStringLiteral("The template \"%1\" is damaged: its part \"%2\" cannot be unpacked.")
                         .arg(path_, name));
            if (got == 0) break;
            // Checked before appending: a part already holding 64 MB minus 1 KiB is refused when
            // the next chunk would pass 64 MB, so the excess is never allocated.
            if (data.size() + got > kMaxPartBytes)
                Fail(QStringLiteral("The template \"%1\" is refused: its part \"%2\" unpacks to more than "
                                    "%3 MB.")
                         .arg(path_, name)
                         .arg(kMaxPartBytes >> 20));
            // total_ spans every Read on this archive, so a part read twice (a drawing's
            // relationships are read by both ReadPictures and CarryDrawingObjects) counts twice.
            total_ += got;
            if (total_ > kMaxTotalBytes)
                Fail(QStringLiteral("The template \"%1\" is refused: it unpacks to more than %2 MB.")
                         .arg(path_)
                         .arg(kMaxTotalBytes >> 20));
            data.append(chunk, qsizetype(got));
        }
        return data;
    }

    // Far above what a real template holds, far below what would hurt.
    static constexpr qint64 kMaxPartBytes = 64ll << 20;
    // 64 << 20 and 128 << 20 bytes; the messages show them as 64 and 128 MB by shifting back.
    static constexpr qint64 kMaxTotalBytes = 128ll << 20;

private:
    QString path_;
    std::unique_ptr<zip_t, ZipCloser> zip_;
    qint64 total_ = 0;
};

// A part's XML, read with the template and the part at hand for the messages of refusal.
class Xml : public QXmlStreamReader {
public:
    // Keeps the template path and part name only for the texts of refusals.
    Xml(const QByteArray& data, const QString& path, const QString& part)
        : QXmlStreamReader(data), path_(path), part_(part) {}
    // Refuses the template when the part is not well-formed; call after the last read.
    void Check() const {
        // hasError also covers a document that ends early, so a truncated part is refused here.
        if (!hasError()) return;
        Fail(QStringLiteral("The template \"%1\" is damaged: its part \"%2\" is not well-formed XML "
                            "(line %3: %4).")
                 .arg(path_, part_)
                 .arg(lineNumber())
                 .arg(errorString()));
    }
    // Uses the line set by SetLine when there is one; otherwise it uses the reader's current line.
    [[noreturn]] void Refuse(const QString& what) const {
        Fail(QStringLiteral("The template \"%1\" is refused: its part \"%2\" holds %3 (line %4).")
                 .arg(path_, part_, what)
                 .arg(line_ >= 0 ? line_ : lineNumber()));
    }
    // For refusals of what was read earlier: the line it stood on.
    void SetLine(qint64 line) { line_ = line; }
    // A number of the part that must lie in [min, max].
    double Number(const QString& text, double min, double max, const char* what) const {
        // Trims before converting and rejects infinities and NaN: " 12.5 " within 1 to 409 gives
        // 12.5, while "500" or "abc" is refused with the kind of value named.
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < min || v > max)
            Refuse(QStringLiteral("%1 \"%2\" outside %3 to %4")
                       .arg(QLatin1String(what), text, QString::number(min, 'g', 10),
                            QString::number(max, 'g', 10)));
        return v;
    }
    // The range is checked before the integer test, so int(v) cannot overflow: "3.0" gives 3,
    // "2.5" is refused.
    int Whole(const QString& text, int min, int max, const char* what) const {
        const double v = Number(text, min, max, what);
        if (v != std::floor(v))
            Refuse(QStringLiteral("%1 \"%2\" that is no whole number").arg(QLatin1String(what), text));
        return int(v);
    }
    const QString& Part() const { return part_; }
    const QString& Path() const { return path_; }

private:
    QString path_, part_;
    qint64 line_ = -1;
};

// Walks every start element of a document.
template <class F> void ForEachElement(Xml& x, F&& f) {
    // Visits nested start elements too, in document order, and checks well-formedness once the
    // document is read.
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement) f(x);
    }
    x.Check();
}

// Returns the first match, and an empty string when the attribute is absent, so absent and empty
// look the same to callers.
QString Attr(const QXmlStreamReader& x, QStringView name) {
    // Attributes are matched by local name, whatever prefix the writer chose ("r:id", "id").
    for (const QXmlStreamAttribute& a : x.attributes())
        if (a.name() == name) return a.value().toString();
    return {};
}

// Only "1" and "true" count; absent, "0" or any other text is false.
bool Flag(const QXmlStreamReader& x, QStringView name) {
    const QString v = Attr(x, name);
    return v == QLatin1String("1") || v == QLatin1String("true");
}

struct Relationship {
    QString target;   // a path inside the archive; the address itself when external
    QString type;     // its last word: "worksheet", "drawing", "comments", ...
    QString fullType; // the whole URI
    bool external = false;
};

// The relationships of a part, by ID.
QHash<QString, Relationship> Relationships(Archive& zip, const QString& part) {
    // Builds the .rels name beside the part: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    // A part with no .rels gives an empty hash.
    QHash<QString, Relationship> rels;
    const QFileInfo info(part);
    // QFileInfo::path gives "." for a name with no folder, which would otherwise prefix "./".
    const QString folder = info.path() == "." ? QString() : info.path();
    const QString name = (folder.isEmpty() ? "" : folder + "/") + "_rels/" + info.fileName() + ".rels";
    const auto data = zip.Read(name);
    if (!data) return rels;
    Xml x(*data, zip.Path(), name);
    ForEachElement(x, [&](QXmlStreamReader& r) {
        if (r.name() != u"Relationship") return;
        const QString target = Attr(r, u"Target");
        const QString type = Attr(r, u"Type");
        const bool external = Attr(r, u"TargetMode") == u"External";
        // Targets become archive paths: "/xl/media/a.png" loses its slash, and
        // "../drawings/drawing1.xml" from "xl/worksheets" cleans to "xl/drawings/drawing1.xml";
        // external targets stay as written. A repeated Id replaces the earlier one.
        rels.insert(Attr(r, u"Id"), {external                 ? target
                                     : target.startsWith('/') ? target.mid(1)
                                                              : QDir::cleanPath(folder + "/" + target),
                                     type.mid(type.lastIndexOf('/') + 1), type, external});
    });
    return rels;
}

using Namespaces = std::vector<std::pair<QString, QString>>; // prefix, URI

// The namespaces the current element declares, copied out of the reader's buffers.
Namespaces Declared(const QXmlStreamReader& x) {
    // Copies are needed because the reader's string views are no longer valid after the next read.
    Namespaces out;
    for (const QXmlStreamNamespaceDeclaration& d : x.namespaceDeclarations())
        out.emplace_back(d.prefix().toString(), d.namespaceUri().toString());
    return out;
}

// Attributes in this namespace are the relationship IDs that CarryDrawingObjects renames.
const QString kRelationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// The current element up to its end as XML text that stands on its own: it declares the
// namespaces of the document's root (with their prefixes, which attributes such as
// mc:Ignorable name) and its own. `onStart` sees each start element; `value` gives each
// attribute's value in the copy, none to leave the attribute out.
template <class OnStart, class Value>
QString CopyElement(Xml& x, const Namespaces& rootScope, OnStart&& onStart, Value&& value) {
    // Must be called with the reader on a start element. It writes that element and its content,
    // and it stops on the element's own end tag, so the caller's loop continues after it.
    QString out;
    QXmlStreamWriter w(&out);
    int depth = 0;
    while (true) {
        const auto token = x.tokenType();
        if (token == QXmlStreamReader::StartElement) {
            onStart(x);
            Namespaces scope = Declared(x);
            // Only the outermost copied element gets the root's declarations, and only for
            // prefixes it does not redeclare itself, so the copy parses on its own.
            if (depth == 0) {
                for (const auto& d : rootScope)
                    if (std::none_of(scope.begin(), scope.end(),
                                     [&](const auto& o) { return o.first == d.first; }))
                        scope.push_back(d);
            }
            for (const auto& [prefix, uri] : scope) {
                if (prefix.isEmpty())
                    w.writeDefaultNamespace(uri);
                else
                    w.writeNamespace(uri, prefix);
            }
            w.writeStartElement(x.namespaceUri().toString(), x.name().toString());
            // An attribute for which value gives none is left out of the copy.
            for (const QXmlStreamAttribute& a : x.attributes()) {
                const std::optional<QString> v = value(x, a);
                if (!v) continue;
                if (a.namespaceUri().isEmpty())
                    w.writeAttribute(a.name().toString(), *v);
                else
                    w.writeAttribute(a.namespaceUri().toString(), a.name().toString(), *v);
            }
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            w.writeEndElement();
            // depth reaches 0 only at the end tag of the element the copy began with.
            if (--depth == 0) break;
        } else if (token == QXmlStreamReader::Characters) {
            // Text, whitespace included, is copied; comments and processing instructions are not
            // written.
            w.writeCharacters(x.text().toString());
        }
        // Guards against a document that ends inside the element; Check then refuses it.
        if (x.atEnd()) break;
        x.readNext();
    }
    x.Check();
    return out;
}

std::optional<QString> AsItIs(const QXmlStreamReader&, const QXmlStreamAttribute& a) {
    return a.value().toString();
}

QString CopyElement(Xml& x, const Namespaces& rootScope) {
    // Keeps every attribute unchanged, as the dxf copies need.
    return CopyElement(
        x, rootScope, [](const QXmlStreamReader&) {}, AsItIs);
}

// Texts keep characters that XML cannot hold as "_xHHHH_" (and a literal "_x" as "_x005F_x").
QString Unescape(const QString& text) {
    // Most texts hold no escape and are returned without building a copy.
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape is "_x", four characters and "_": "_x000D_" becomes one character.
        // "_x005F_x0041_" becomes "_x0041_", because "_x005F_" decodes to "_" and the rest stays
        // literal.
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            bool ok = false;
            // Four characters that are not hexadecimal fail the conversion, and the text is kept
            // literally.
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A cell reference ("B7", "$B$7") within the sheet; none for any other text.
std::optional<std::pair<int, int>> ParseCellRef(QStringView ref) {
    // Accepts an optional "$", one to three ASCII letters, an optional "$" and one to seven ASCII
    // digits: "$B$7" gives row 7, column 2; "AA1" gives column 27; "XFE1" is past the last column
    // and gives none.
    qsizetype i = 0;
    if (i < ref.size() && ref[i] == '$') ++i;
    int col = 0;
    const qsizetype lettersFrom = i;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        // A fourth letter is refused before col can grow past any column.
        if (i - lettersFrom >= 3) return std::nullopt; // "XFD" is the last column
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    if (i < ref.size() && ref[i] == '$') ++i;
    const QStringView digits = ref.mid(i);
    // Seven digits at most keep row below 10,000,000, so it cannot overflow before the range
    // check.
    if (col < 1 || col > kMaxCols || digits.isEmpty() || digits.size() > 7) return std::nullopt;
    int row = 0;
    for (const QChar ch : digits) {
        // isDigit also accepts non-ASCII digits, so the ASCII test keeps "0" to "9" only.
        if (!ch.isDigit() || ch.unicode() >= 128) return std::nullopt;
        row = row * 10 + (ch.unicode() - '0');
    }
    if (row < 1 || row > kMaxRows) return std::nullopt;
    return std::pair{row, col};
}

std::pair<int, int> CellRef(const Xml& x, const QString& ref) {
    // Refuses instead of skipping, so every reference the template gives must lie within the
    // sheet.
    const auto cell = ParseCellRef(ref);
    if (!cell) x.Refuse(QStringLiteral("the cell reference \"%1\" outside the sheet").arg(ref));
    return *cell;
}

// "A1:C3", or one cell for a range of one.
MergedRange RangeRef(const Xml& x, const QString& ref) {
    // "A1:C3" gives {1, 1, 3, 3}, and "B2" gives {2, 2, 2, 2}. "A1:B2:C3" and the reversed "C3:A1"
    // are refused, and so is an empty text, which splits to one empty end that CellRef refuses.
    const QStringList ends = ref.split(':');
    if (ends.size() > 2) x.Refuse(QStringLiteral("the range \"%1\"").arg(ref));
    const auto [r1, c1] = CellRef(x, ends.first());
    const auto [r2, c2] = CellRef(x, ends.last());
    if (r2 < r1 || c2 < c1) x.Refuse(QStringLiteral("the range \"%1\"").arg(ref));
    return {r1, c1, r2, c2};
}

// Colours as the styles and drawings give them: an ARGB text, a palette index or a theme colour.
struct ColorReader {
    const WorkbookData& book;
    // rgb is tried first, then indexed, then theme; the first attribute present decides, even if
    // its value is unusable.
    std::optional<std::uint32_t> Read(const QXmlStreamReader& x, bool isFont) const {
        const QString rgb = Attr(x, u"rgb");
        if (!rgb.isEmpty()) {
            bool ok = false;
            // The text is ARGB; taking the last six digits drops the alpha: "FF1F497D" gives
            // 0x1F497D.
            const std::uint32_t v = rgb.right(6).toUInt(&ok, 16);
            return ok ? std::optional(v) : std::nullopt;
        }
        const QString indexed = Attr(x, u"indexed");
        if (!indexed.isEmpty()) {
            static const std::uint32_t first8[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                                   0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
            bool ok = false;
            const int i = indexed.toInt(&ok);
            // Outside the palette (the system's window colours above it among them): no colour.
            if (!ok || i < 0) return std::nullopt;
            // Indexes 0 to 7 come from the fixed table; 8 to 63 map onto palette entries 1 to 56,
            // so indexed 10 reads PaletteRgb(3); 64 and above give none.
            if (i < 8) return first8[i];
            if (i < 8 + kPaletteSize) return book.PaletteRgb(i - 7);
            return std::nullopt;
        }
        const QString theme = Attr(x, u"theme");
        if (!theme.isEmpty()) {
            static const std::uint32_t themeColors[] = {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D,
                                                        0x4F81BD, 0xC0504D, 0x9BBB59, 0x8064A2,
                                                        0x4BACC6, 0xF79646, 0x0000FF, 0x800080};
            bool ok = false;
            const int t = theme.toInt(&ok);
            if (!ok) return std::nullopt;
            // Theme 1 in a font is the text colour, kept as automatic so the cell shows its
            // default text colour.
            if (isFont && t == 1) return std::nullopt; // the text colour: automatic
            // Only theme indexes 0 to 11 give a colour; tint attributes are not read.
            if (t >= 0 && t < 12) return themeColors[t];
        }
        return std::nullopt;
    }
};

// The position in names is the file's style number that CellStyle::border holds: "thin" gives 1,
// "double" 6; an absent or unknown name gives 0, none.
int BorderStyle(const QString& name) {
    static const char* names[] = {"none",
                                  "thin",
                                  "medium",
                                  "dashed",
                                  "dotted",
                                  "thick",
                                  "double",
                                  "hair",
                                  "mediumDashed",
                                  "dashDot",
                                  "mediumDashDot",
                                  "dashDotDot",
                                  "mediumDashDotDot",
                                  "slantDashDot"};
    for (int i = 0; i < 14; ++i)
        if (name == QLatin1String(names[i])) return i;
    return 0;
}

// An index into one of the lists of styles.xml; past its end (or no number) it names nothing.
size_t IndexAttr(const QXmlStreamReader& x, QStringView name) {
    // An absent or non-numeric index gives size_t(-1), which no list size exceeds, so every
    // caller's bounds test treats it as naming nothing.
    bool ok = false;
    const uint i = Attr(x, name).toUInt(&ok);
    return ok ? size_t(i) : size_t(-1);
}

// The cell formats of styles.xml, each turned into a whole style.
std::vector<CellStyle> ReadStyles(Xml& x, const WorkbookData& book, std::vector<QString>& dxfs) {
    // A single pass keeps state in `in`: fonts, fills and borders are appended in document order
    // so their positions match the IDs that each cell format refers to. Only the formats under
    // cellXfs are built; those under cellStyleXfs match no branch.
    struct Font {
        QString name;
        double size = 0;
        bool bold = false, italic = false, strike = false;
        int underline = 0;
        std::optional<std::uint32_t> rgb;
    };
    struct Border {
        std::array<int, 4> style{};
        std::array<std::optional<std::uint32_t>, 4> rgb{};
    };
    std::vector<Font> fonts;
    std::vector<std::optional<std::uint32_t>> fills;
    std::vector<Border> borders;
    QHash<int, QString> numFmts;
    std::vector<CellStyle> xfs;
    const ColorReader colors{book};

    enum class In { None, Fonts, Fills, Borders, CellXfs } in = In::None;
    // The side of the border being read, so that a following color element applies to it; reset at
    // the side's end.
    int edge = -1;
    // A fgColor counts only under a solid pattern fill; a patterned fill such as gray125 stays
    // without colour.
    bool solid = false;
    Namespaces rootScope;
    QString mainNs;
    bool atRoot = true;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::EndElement) {
            const auto n = x.name();
            // Leaving a list ends its state, so same-named elements elsewhere in the part do not
            // add to it.
            if (n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs") in = In::None;
            if (n == u"left" || n == u"top" || n == u"bottom" || n == u"right") edge = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        const auto n = x.name();
        // The root's namespaces and main namespace are kept so that each dxf copy stands alone and
        // a dxfs element is recognised only in that namespace.
        if (atRoot) {
            rootScope = Declared(x);
            mainNs = x.namespaceUri().toString();
            atRoot = false;
        } else if (n == u"dxfs" && x.namespaceUri() == mainNs) {
            // The formats of conditional formats, kept whole for them.
            while (x.readNextStartElement()) {
                // Reads the children of dxfs up to its end, in order, so a rule's dxfId is its
                // position in differentialFormats; anything other than dxf is skipped.
                if (x.name() == u"dxf")
                    dxfs.push_back(CopyElement(x, rootScope));
                else
                    x.skipCurrentElement();
            }
        } else if (n == u"numFmt")
            numFmts.insert(Attr(x, u"numFmtId").toInt(), Attr(x, u"formatCode"));
        else if (n == u"fonts")
            in = In::Fonts;
        else if (n == u"fills")
            in = In::Fills;
        else if (n == u"borders")
            in = In::Borders;
        else if (n == u"cellXfs")
            in = In::CellXfs;
        else if (in == In::Fonts) {
            // Elements before the first font are ignored. In a font, b, i and strike count as on
            // unless val is "0"; a u element gives 2 for "double" and 1 otherwise; a sz outside 1
            // to 409 refuses the template.
            if (n == u"font")
                fonts.emplace_back();
            else if (fonts.empty())
                continue;
            else if (n == u"name")
                fonts.back().name = Attr(x, u"val");
            else if (n == u"sz")
                fonts.back().size = x.Number(Attr(x, u"val"), 1, 409, "the font size");
            else if (n == u"b")
                fonts.back().bold = Attr(x, u"val") != "0";
            else if (n == u"i")
                fonts.back().italic = Attr(x, u"val") != "0";
            else if (n == u"strike")
                fonts.back().strike = Attr(x, u"val") != "0";
            else if (n == u"u")
                fonts.back().underline = Attr(x, u"val") == "double" ? 2 : 1;
            else if (n == u"color")
                fonts.back().rgb = colors.Read(x, true);
        } else if (in == In::Fills) {
            // Every fill element adds an entry, coloured or not, so fill IDs stay aligned.
            if (n == u"fill")
                fills.emplace_back();
            else if (n == u"patternFill")
                solid = Attr(x, u"patternType") == "solid";
            else if (n == u"fgColor" && solid && !fills.empty())
                fills.back() = colors.Read(x, false);
        } else if (in == In::Borders) {
            if (n == u"border")
                borders.emplace_back();
            else if (borders.empty())
                continue;
            else if (n == u"left" || n == u"top" || n == u"bottom" || n == u"right") {
                // Maps the side to its slot in the border arrays, matching BorderEdgeIndex.
                edge = n == u"left"     ? edgeLeft
                       : n == u"top"    ? edgeTop
                       : n == u"bottom" ? edgeBottom
                                        : edgeRight;
                // An absent style attribute gives 0, so a side listed without a style draws
                // nothing.
                borders.back().style[size_t(edge)] = BorderStyle(Attr(x, u"style"));
            } else if (n == u"color" && edge >= 0)
                borders.back().rgb[size_t(edge)] = colors.Read(x, false);
        } else if (in == In::CellXfs) {
            // A format whose ID is past its list leaves those fields at CellStyle's defaults, not
            // at the workbook default. numFmtId 0 leaves numFormat empty, and so does a built-in
            // ID with no numFmt element, since value gives an empty string.
            if (n == u"xf") {
                CellStyle s;
                const size_t font = IndexAttr(x, u"fontId");
                if (font < fonts.size()) {
                    const Font& f = fonts[font];
                    s.fontName = f.name;
                    s.fontSize = f.size;
                    s.bold = f.bold;
                    s.italic = f.italic;
                    s.strike = f.strike;
                    s.underline = f.underline;
                    s.fontRgb = f.rgb;
                }
                const size_t fill = IndexAttr(x, u"fillId");
                if (fill < fills.size()) s.fillRgb = fills[fill];
                const size_t border = IndexAttr(x, u"borderId");
                if (border < borders.size()) {
                    s.border = borders[border].style;
                    s.borderRgb = borders[border].rgb;
                }
                const int numFmt = Attr(x, u"numFmtId").toInt();
                if (numFmt != 0) s.numFormat = numFmts.value(numFmt);
                xfs.push_back(s);
            } else if (n == u"alignment" && !xfs.empty()) {
                // Alignment belongs to the format just read; without it, wrap and alignment keep
                // their defaults.
                CellStyle& s = xfs.back();
                s.wrap = Flag(x, u"wrapText");
                const QString h = Attr(x, u"horizontal");
                s.hAlign = h == "left" ? 1 : h == "center" ? 2 : h == "right" ? 3 : 0;
                const QString v = Attr(x, u"vertical");
                s.vAlign = v == "top" ? 1 : v == "center" ? 2 : 0;
            }
        }
    }
    x.Check();
    // A position in this list is a cell's s number; ReadWorkbook takes the first as the default
    // style.
    return xfs;
}

// The texts of the <t> elements inside the current element (rich runs included, phonetic
// readings left out), up to its end.
QString RichText(QXmlStreamReader& x) {
    // Starts on the element whose text is wanted, at depth 1, and returns at its end. A run's t
    // texts are joined: two runs holding "ab" and "c" give "abc". phonetic counts open rPh
    // elements so their t texts are skipped.
    QString text;
    int depth = 1, phonetic = 0;
    while (depth > 0 && !x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (x.name() == u"rPh")
                ++phonetic;
            else if (x.name() == u"t" && !phonetic) {
                text += Unescape(x.readElementText());
                // readElementText consumed the t's end tag, so the end-tag branch never sees it.
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (x.name() == u"rPh") --phonetic;
        }
    }
    return text;
}

std::vector<QString> ReadSharedStrings(Archive& zip) {
    // Positions in this list are the numbers that cells of type "s" give; without the part the
    // list is empty and any such cell is refused.
    std::vector<QString> strings;
    static const QString part = QStringLiteral("xl/sharedStrings.xml");
    const auto data = zip.Read(part);
    if (!data) return strings;
    Xml x(*data, zip.Path(), part);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
            strings.push_back(RichText(x));
    x.Check();
    return strings;
}

// The width of a column in characters, from the width the file keeps (which adds the padding).
double CharsFromFileWidth(double width) {
    // Converts at 7 pixels per character, rounding to whole pixels, then removes 5 pixels of
    // padding: file width 9.140625 gives 64 pixels and (64 - 5) / 7 = 8.43 characters. Below 12
    // pixels it scales instead, so width 1 gives 7 / 12 = 0.58.
    const double pixels = std::round(width * 7.0);
    return pixels >= 12 ? (pixels - 5) / 7.0 : pixels / 12.0;
}

struct SheetParts {
    // The relationship ID of the sheet's drawing, resolved only after the sheet is read.
    QString drawingId;
};

// The ranges of a list ("A1:B2 D4"), each within the sheet.
void CheckRanges(const Xml& x, const QString& list) {
    // Only for checking: each space-separated range goes through RangeRef, and the first one
    // outside the sheet refuses the template.
    for (const QString& range : list.split(' ', Qt::SkipEmptyParts))
        RangeRef(x, range);
}

// Conditional formats and data validations in the extensions of a sheet.
bool KeptExtension(const QString& uri) {
    // Matched without regard to case; ReadSheet skips an ext with any other URI.
    return uri.compare(QLatin1String("{78C0D931-6437-407d-A8EE-F0AAD7539E65}"), Qt::CaseInsensitive) == 0 ||
           uri.compare(QLatin1String("{CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}"), Qt::CaseInsensitive) == 0;
}

// Filter, sort state, conditional formats and validations, kept as the template wrote them; the
// references and format numbers in them are checked as any others.
void CarrySheetElement(Xml& x, const Namespaces& rootScope, size_t dxfCount, CarriedSheetXml& carried) {
    // The name is taken before copying, because the copy leaves the reader on the element's end
    // tag.
    const QString name = x.name().toString();
    const QString xml = CopyElement(
        x, rootScope,
        [&](const QXmlStreamReader& r) {
            const auto n = r.name();
            if (n == u"autoFilter") {
                // Only the first autoFilter's range is recorded.
                if (!carried.autoFilter) carried.autoFilter = RangeRef(x, Attr(r, u"ref"));
            } else if (n == u"sortState" || n == u"sortCondition") {
                RangeRef(x, Attr(r, u"ref"));
            } else if (n == u"conditionalFormatting" || n == u"dataValidation") {
                CheckRanges(x, Attr(r, u"sqref"));
            }
        },
        [&](const QXmlStreamReader& r, const QXmlStreamAttribute& a) -> std::optional<QString> {
            // A rule whose format is not in the template's list shows without one.
            if (r.name() == u"cfRule" && a.name() == u"dxfId" && a.namespaceUri().isEmpty() &&
                size_t(x.Whole(a.value().toString(), 0, 65535, "the format number")) >= dxfCount)
                return std::nullopt;
            return a.value().toString();
        });
    // An ext goes among the extLst children; every other element is kept in the order the template
    // gives it.
    if (name == u"ext")
        carried.extensions.push_back(xml);
    else
        carried.elements.push_back({name, xml});
}

void ReadSheet(Xml& x, SheetData& sheet, const std::vector<CellStyle>& xfs,
               const std::vector<QString>& strings, const CellStyle& defaultStyle, size_t dxfCount,
               SheetParts& parts) {
    Namespaces rootScope;
    bool atRoot = true;
    // An absent s gives the workbook default, and so does a number past the formats; a number that
    // is not whole or is above 65535 refuses the template.
    auto styleOf = [&](const QString& s) {
        if (s.isEmpty()) return defaultStyle;
        const size_t i = size_t(x.Whole(s, 0, 65535, "the style number"));
        return i < xfs.size() ? xfs[i] : defaultStyle;
    };
    // An absent margin gives -1, the default; a present one must lie in 0 to 49 inches.
    auto margin = [&](const char* name) {
        const QString v = Attr(x, QString::fromLatin1(name));
        return v.isEmpty() ? -1.0 : x.Number(v, 0, 49, "the margin");
    };
    // The last column already described: each col's min must lie past it.
    int lastCol = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        const auto n = x.name();
        if (atRoot) {
            rootScope = Declared(x);
            atRoot = false;
        } else if (n == u"autoFilter" || n == u"sortState" || n == u"conditionalFormatting" ||
                   n == u"dataValidations") {
            CarrySheetElement(x, rootScope, dxfCount, sheet.carried);
        } else if (n == u"customSheetViews") {
            x.skipCurrentElement(); // views of their own, with filters and panes not the sheet's
        } else if (n == u"ext") {
            if (KeptExtension(Attr(x, u"uri")))
                CarrySheetElement(x, rootScope, dxfCount, sheet.carried);
            else
                x.skipCurrentElement();
        } else if (n == u"col") {
            // In order and apart, as the format wants them: each column is visited once.
            const int min = x.Whole(Attr(x, u"min"), lastCol + 1, kMaxCols, "the column");
            // Overlapping or unordered ranges are refused: after min 1 max 3, a col with min 2
            // fails the Whole check above.
            const int max = x.Whole(Attr(x, u"max"), min, kMaxCols, "the column");
            lastCol = max;
            const bool hidden = Flag(x, u"hidden");
            const QString width = Attr(x, u"width");
            // A hidden column gets width 0 whatever its width; a visible one without width gets no
            // entry and keeps the default.
            const double chars =
                width.isEmpty() ? 0 : CharsFromFileWidth(x.Number(width, 0, 255, "the column width"));
            for (int c = min; c <= max; ++c) {
                if (hidden)
                    sheet.columnWidths[c] = 0;
                else if (!width.isEmpty())
                    sheet.columnWidths[c] = chars;
            }
        } else if (n == u"row") {
            const QString ht = Attr(x, u"ht");
            // A height is kept only when ht is present, customHeight is set and the row number is
            // given; other rows keep automatic heights.
            if (!ht.isEmpty() && Flag(x, u"customHeight") && !Attr(x, u"r").isEmpty()) {
                const int row = x.Whole(Attr(x, u"r"), 1, kMaxRows, "the row");
                sheet.rowHeights[row] = x.Number(ht, 0, 409, "the row height");
            }
        } else if (n == u"c") {
            const QString ref = Attr(x, u"r");
            if (ref.isEmpty()) {
                x.skipCurrentElement(); // no place of its own: not one we can keep
                continue;
            }
            // The reference must lie within the sheet, or the template is refused.
            const auto [row, col] = CellRef(x, ref);
            Cell cell;
            cell.style = styleOf(Attr(x, u"s"));
            const QString type = Attr(x, u"t");
            QString value, formula;
            bool hasFormula = false;
            // Reads the cell's children up to its end; v, f and is are used, and any other child
            // is skipped.
            while (x.readNextStartElement()) {
                if (x.name() == u"v")
                    value = x.readElementText();
                else if (x.name() == u"f") {
                    hasFormula = true;
                    formula = x.readElementText();
                } else if (x.name() == u"is")
                    value = RichText(x);
                else
                    x.skipCurrentElement();
            }
            if (hasFormula && !formula.isEmpty()) {
                cell.kind = Cell::Kind::Formula;
                cell.text = formula;
                cell.number = value.toDouble();
            } else if (type == "s") {
                bool ok = false;
                const uint i = value.toUInt(&ok);
                // A missing, non-numeric or out-of-range string number refuses the template.
                if (!ok || i >= strings.size())
                    x.Refuse(QStringLiteral("the text number \"%1\" of no text").arg(value));
                cell.kind = Cell::Kind::Text;
                cell.text = strings[i];
            } else if (type == "inlineStr" || type == "str" || type == "e") {
                cell.kind = Cell::Kind::Text;
                cell.text = Unescape(value);
            } else if (type == "b") {
                cell.kind = Cell::Kind::Boolean;
                // Any nonzero integer is true, stored as 1; a value that is not a number gives 0.
                cell.number = value.toInt() != 0;
            } else if (!value.isEmpty()) {
                cell.kind = Cell::Kind::Number;
                cell.number = x.Number(value, -1e308, 1e308, "the number");
            }
            // A second c for the same reference replaces the first.
            sheet.cells[{row, col}] = cell;
        } else if (n == u"mergeCell") {
            sheet.merged.push_back(RangeRef(x, Attr(x, u"ref")));
        } else if (n == u"pane") {
            const QString state = Attr(x, u"state");
            // Only frozen panes are kept; a split that is not frozen leaves both counts at 0.
            if (state == u"frozen" || state == u"frozenSplit") {
                const QString xs = Attr(x, u"xSplit"), ys = Attr(x, u"ySplit");
                sheet.freezeCols = xs.isEmpty() ? 0 : x.Whole(xs, 0, kMaxCols - 1, "the frozen columns");
                sheet.freezeRows = ys.isEmpty() ? 0 : x.Whole(ys, 0, kMaxRows - 1, "the frozen rows");
            }
        } else if (n == u"pageSetUpPr") {
            sheet.page.fitToPage = Flag(x, u"fitToPage");
        } else if (n == u"printOptions") {
            sheet.page.centerHorizontally = Flag(x, u"horizontalCentered");
            sheet.page.centerVertically = Flag(x, u"verticalCentered");
        } else if (n == u"pageMargins") {
            PageSetup& p = sheet.page;
            p.marginLeft = margin("left");
            p.marginRight = margin("right");
            p.marginTop = margin("top");
            p.marginBottom = margin("bottom");
            p.marginHeader = margin("header");
            p.marginFooter = margin("footer");
        } else if (n == u"pageSetup") {
            PageSetup& p = sheet.page;
            const QString o = Attr(x, u"orientation");
            // Any other orientation, or none, gives 0, the printer's own.
            p.orientation = o == u"portrait" ? 1 : o == u"landscape" ? 2 : 0;
            const QString paper = Attr(x, u"paperSize"), scale = Attr(x, u"scale");
            const QString fw = Attr(x, u"fitToWidth"), fh = Attr(x, u"fitToHeight");
            // Each setting is changed only when present; an absent one keeps PageSetup's default.
            if (!paper.isEmpty()) p.paperSize = x.Whole(paper, 0, 255, "the paper size");
            if (!scale.isEmpty()) p.scale = x.Whole(scale, 10, 400, "the print scale");
            if (!fw.isEmpty()) p.fitToWidth = x.Whole(fw, 0, 32767, "the pages wide");
            if (!fh.isEmpty()) p.fitToHeight = x.Whole(fh, 0, 32767, "the pages tall");
        } else if (n == u"oddHeader") {
            // The header's codes are kept as text for the writer.
            sheet.page.header = x.readElementText();
        } else if (n == u"oddFooter") {
            sheet.page.footer = x.readElementText();
        } else if (n == u"drawing") {
            // Only the ID is read here; ReadWorkbook resolves it after the sheet's relationships
            // are read.
            parts.drawingId = Attr(x, u"id");
        }
    }
    x.Check();
}

// The comments of a sheet by their cells.
void ReadComments(Archive& zip, const QString& part, SheetData& sheet) {
    const auto data = zip.Read(part);
    if (!data) return;
    Xml x(*data, zip.Path(), part);
    std::vector<QString> authors;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        // Authors come before the comment list in the part, so a comment's authorId already
        // resolves when it is read.
        if (x.name() == u"author")
            authors.push_back(x.readElementText());
        else if (x.name() == u"comment") {
            const auto cell = CellRef(x, Attr(x, u"ref"));
            bool ok = false;
            const uint author = Attr(x, u"authorId").toUInt(&ok);
            Comment c;
            // A missing, non-numeric or out-of-range authorId gives an empty author rather than a
            // refusal.
            c.author = ok && author < authors.size() ? authors[author] : QString();
            c.text = RichText(x);
            // A second comment on the same cell replaces the first.
            sheet.comments[cell] = c;
        }
    }
    x.Check();
}

// Only the leading bytes are checked; UsablePicture first makes sure the whole image decodes.
bool WriterTakes(const QByteArray& image) {
    // What the workbook writer embeds as it is: PNG, JPEG, GIF and BMP.
    return image.startsWith("\x89PNG") || image.startsWith("\xFF\xD8") || image.startsWith("GIF8") ||
           image.startsWith("BM");
}

// The picture as the writer can embed it: as it is, or turned into PNG; a picture no reader
// here understands (EMF, WMF, TIFF without its plugin) refuses the template.
QByteArray UsablePicture(const QByteArray& data, const Xml& x, const QString& name, const QString& part) {
    QImage image;
    // Decoding first means a file whose leading bytes match but whose image is damaged is still
    // refused.
    if (image.loadFromData(data)) {
        if (WriterTakes(data)) return data;
        QByteArray png;
        QBuffer buffer(&png);
        // Any other format that decodes is re-encoded as PNG; a failed encode falls through to the
        // refusal.
        if (buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG")) return png;
    }
    Fail(QStringLiteral(
             "The template \"%1\" is refused: its picture \"%2\" (%3) is in a format that cannot be "
             "read. Save the picture as PNG or JPEG in the template.")
             .arg(x.Path(), name, part));
}

// The pictures of a drawing part: each with its anchor cell, offsets and size.
void ReadPictures(const QByteArray& data, Archive& zip, const QString& part, SheetData& sheet) {
    // One Picture is reused: reset when an anchor opens, and pushed when it closes, but only if
    // its blip ID resolves to a media part the archive holds. An anchor with no blip, such as a
    // chart, adds nothing.
    const auto rels = Relationships(zip, part);
    Xml x(data, zip.Path(), part);
    Picture p;
    bool inFrom = false, inPic = false;
    double extCx = 0, extCy = 0;
    QString embed;
    // Offsets and sizes lie in 0 to 2e13 EMU and become points: 304800 EMU gives 24 points.
    auto emuPoints = [&](const QString& t, const char* what) {
        return x.Number(t, 0, 2e13, what) / kEmuPerPoint;
    };
    while (!x.atEnd()) {
        const auto token = x.readNext();
        const auto n = x.name();
        if (token == QXmlStreamReader::EndElement) {
            if (n == u"from")
                inFrom = false;
            else if (n == u"pic")
                inPic = false;
            else if (n == u"twoCellAnchor" || n == u"oneCellAnchor" || n == u"absoluteAnchor") {
                // An unknown blip ID or a missing media part skips the picture; a media part that
                // cannot be decoded refuses the template.
                if (!embed.isEmpty() && rels.contains(embed)) {
                    const QString media = rels.value(embed).target;
                    if (const auto image = zip.Read(media)) {
                        p.data = UsablePicture(*image, x, p.name, media);
                        // A size of 0 means the image's own size when the writer places it.
                        p.width = extCx / kEmuPerPoint;
                        p.height = extCy / kEmuPerPoint;
                        sheet.pictures.push_back(p);
                    }
                }
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        // Each anchor starts clean, so values from the previous picture never leak into the next.
        if (n == u"twoCellAnchor" || n == u"oneCellAnchor" || n == u"absoluteAnchor") {
            p = Picture();
            embed.clear();
            extCx = extCy = 0;
        } else if (n == u"from")
            inFrom = true;
        else if (inFrom && n == u"col")
            p.col = x.Whole(x.readElementText(), 0, kMaxCols - 1, "the picture's column") + 1;
        else if (inFrom && n == u"colOff")
            p.xOffset = emuPoints(x.readElementText(), "the picture's offset");
        else if (inFrom && n == u"row")
            p.row = x.Whole(x.readElementText(), 0, kMaxRows - 1, "the picture's row") + 1;
        else if (inFrom && n == u"rowOff")
            p.yOffset = emuPoints(x.readElementText(), "the picture's offset");
        else if (n == u"pic")
            inPic = true;
        else if (n == u"cNvPr" && inPic)
            p.name = Attr(x, u"descr").isEmpty() ? Attr(x, u"name") : Attr(x, u"descr");
        else if (n == u"blip")
            embed = Attr(x, u"embed");
        else if (n == u"ext" && !Attr(x, u"cx").isEmpty()) {
            // The anchor's own extent, or the picture's: both give the shown size.
            extCx = x.Number(Attr(x, u"cx"), 0, 2e13, "the picture's width");
            // Whichever ext with cx comes last in the anchor gives the size.
            extCy = x.Number(Attr(x, u"cy"), 0, 2e13, "the picture's height");
        } else if (n == u"pos") { // absolute anchor: kept at the top left cell with offsets
            // An absolute anchor keeps row and column 1, so its position becomes offsets from A1.
            p.xOffset = emuPoints(Attr(x, u"x"), "the picture's position");
            p.yOffset = emuPoints(Attr(x, u"y"), "the picture's position");
        }
    }
    x.Check();
}

// Splits a reference list at the commas outside quoted sheet names.
QStringList SplitAreas(const QString& formula) {
    // A quote toggles quoting, so "'A, B'!$1:$1,'A, B'!$A:$A" splits into two areas; a doubled
    // quote inside a name toggles twice and leaves the state unchanged.
    QStringList parts;
    QString current;
    bool quoted = false;
    for (const QChar ch : formula) {
        if (ch == '\'') quoted = !quoted;
        if (ch == ',' && !quoted) {
            parts << current;
            current.clear();
        } else
            current += ch;
    }
    parts << current;
    return parts;
}

// The rows ("$1:$2") and columns ("$A:$B") of a sheet's print titles.
void ReadPrintTitles(const Xml& x, const QString& formula, SheetData& sheet) {
    // Each area loses its sheet name and "$" signs: "Sheet1!$1:$2" gives "1:2", rows 1 to 2, and
    // "$A:$B" gives columns 1 to 2. A later area of the same kind replaces an earlier one.
    for (const QString& area : SplitAreas(formula)) {
        const QString ref = area.mid(area.lastIndexOf('!') + 1).remove('$');
        const QStringList ends = ref.split(':');
        if (ends.size() != 2) x.Refuse(QStringLiteral("the print titles \"%1\"").arg(formula));
        bool rowsOk1 = false, rowsOk2 = false;
        const int r1 = ends[0].toInt(&rowsOk1), r2 = ends[1].toInt(&rowsOk2);
        if (rowsOk1 && rowsOk2) {
            if (r1 < 1 || r2 < r1 || r2 > kMaxRows)
                x.Refuse(QStringLiteral("the print titles \"%1\"").arg(formula));
            sheet.repeatRows = {r1, r2};
            continue;
        }
        // Appending "1" lets ParseCellRef check each end as a column: "B" becomes "B1", column 2.
        const auto c1 = ParseCellRef(ends[0] + "1"), c2 = ParseCellRef(ends[1] + "1");
        if (!c1 || !c2 || c2->second < c1->second)
            x.Refuse(QStringLiteral("the print titles \"%1\"").arg(formula));
        sheet.repeatCols = {c1->second, c2->second};
    }
}

// Parts of the template kept as they are, each once, with every part they refer to.
class Carrier {
public:
    // Content types are read once: Default by extension and Override by part name, both keyed in
    // lower case.
    Carrier(Archive& zip, WorkbookData& book) : zip_(zip), book_(book) {
        static const QString typesPart = QStringLiteral("[Content_Types].xml");
        const auto data = zip.Read(typesPart);
        if (!data) return;
        Xml x(*data, zip.Path(), typesPart);
        ForEachElement(x, [&](QXmlStreamReader& r) {
            if (r.name() == u"Default")
                defaults_.insert(Attr(r, u"Extension").toLower(), Attr(r, u"ContentType"));
            else if (r.name() == u"Override")
                overrides_.insert(Attr(r, u"PartName").toLower(), Attr(r, u"ContentType"));
        });
    }

    // The part's index in the book's carried parts; -1 when the template does not hold it.
    int Part(const QString& name, int depth = 0) {
        // A part already carried returns its index, so a part shared by two charts is stored once,
        // and a cycle of relationships stops here.
        if (const auto it = index_.constFind(name); it != index_.constEnd()) return it.value();
        // The part is written under a name made from its own: a path inside the package only.
        const QStringList segments = name.split('/');
        const bool plain = std::all_of(segments.begin(), segments.end(), [](const QString& seg) {
            // Each segment must be non-empty and free of ".", "..", "_rels", backslashes and
            // control characters; with the two-segment minimum, "xl/../x.xml" and "chart.xml" are
            // refused.
            return !seg.isEmpty() && seg != u"." && seg != u".." && seg != u"_rels" && !seg.contains('\\') &&
                   std::none_of(seg.begin(), seg.end(), [](QChar c) { return c.unicode() < 32; });
        });
        if (!plain || segments.size() < 2)
            Fail(QStringLiteral("The template \"%1\" is refused: it refers to a part named \"%2\".")
                     .arg(zip_.Path(), name));
        // depth counts relationships followed from the first part; more than 16 levels or 4096
        // carried parts refuse the template.
        if (depth > 16 || book_.carriedParts.size() >= 4096)
            Fail(QStringLiteral("The template \"%1\" is refused: its charts refer to more parts than a "
                                "workbook holds (at \"%2\").")
                     .arg(zip_.Path(), name));
        auto data = zip_.Read(name);
        // A missing part gives -1, and Carry then drops the relationship to it.
        if (!data) return -1;
        CarriedPart part;
        part.name = name;
        // An Override for the part wins; otherwise the Default for its extension applies, and with
        // neither the content type stays empty.
        part.contentType = overrides_.value("/" + name.toLower());
        if (part.contentType.isEmpty())
            part.contentType = defaults_.value(QFileInfo(name).suffix().toLower());
        // XML parts are parsed only to refuse malformed ones; their bytes are kept unchanged.
        if (part.contentType.endsWith(QLatin1String("xml")) || name.endsWith(QLatin1String(".xml"))) {
            Xml x(*data, zip_.Path(), name);
            while (!x.atEnd())
                x.readNext();
            x.Check();
        }
        part.data = std::move(*data);
        // The index is registered before relationships are followed, so a part that refers back to
        // this one finds it instead of recursing.
        const int index = int(book_.carriedParts.size());
        index_.insert(name, index);
        book_.carriedParts.push_back(std::move(part));
        const auto rels = Relationships(zip_, name);
        std::vector<CarriedRelationship> kept;
        for (auto it = rels.constBegin(); it != rels.constEnd(); ++it)
            if (auto r = Carry(it.key(), it.value(), depth)) kept.push_back(*r);
        // Sorted by ID, so the output does not depend on the hash's iteration order.
        std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        book_.carriedParts[size_t(index)].relationships = std::move(kept);
        return index;
    }

    // A relationship to keep under the ID given; none when its part is missing.
    std::optional<CarriedRelationship> Carry(const QString& id, const Relationship& r, int depth = 0) {
        CarriedRelationship c;
        c.id = id;
        c.type = r.fullType;
        // An external relationship keeps its address and carries no part.
        if (r.external) {
            c.external = true;
            c.target = r.target;
            return c;
        }
        // A missing internal target gives none, so the relationship is dropped.
        c.part = Part(r.target, depth + 1);
        if (c.part < 0) return std::nullopt;
        return c;
    }

private:
    Archive& zip_;
    WorkbookData& book_;
    QHash<QString, QString> defaults_, overrides_;
    QHash<QString, int> index_;
};

// The objects of a drawing that are no pictures (charts, shapes, groups), kept as the template
// wrote them; the pictures are read into the model. The IDs of their relationships are renamed so
// that they stand beside those of the pictures the writer adds.
void CarryDrawingObjects(const QByteArray& data, Archive& zip, const QString& part, Carrier& carrier,
                         CarriedSheetXml& carried) {
    // Each child of the drawing's root is copied whole. An anchor that holds a blip anywhere is
    // dropped, because ReadPictures took it into the model. The others keep their XML with
    // relationship IDs renamed.
    const auto rels = Relationships(zip, part);
    Xml x(data, zip.Path(), part);
    Namespaces rootScope;
    int depth = 0, lastId = 0;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        // depth is 1 inside the root, so an element reached at depth 1 is one of its children.
        if (token == QXmlStreamReader::EndElement) --depth;
        if (token != QXmlStreamReader::StartElement) continue;
        if (depth++ == 0) {
            rootScope = Declared(x);
            continue;
        }
        // A child of the drawing: an anchor, or alternatives of one.
        bool picture = false;
        // Renaming is per anchor: the same template ID met twice in one anchor gets one new ID.
        std::vector<std::pair<QString, QString>> renamed; // template's ID, ours
        const QString xml = CopyElement(
            x, rootScope, [&](const QXmlStreamReader& r) { picture = picture || r.name() == u"blip"; },
            [&](const QXmlStreamReader&, const QXmlStreamAttribute& a) -> std::optional<QString> {
                const QString id = a.value().toString();
                if (a.namespaceUri() != kRelationshipsNs) return id;
                for (const auto& [from, to] : renamed)
                    if (from == id) return to;
                // lastId runs across the whole drawing, so the first renamed ID is "rIdKv1", the
                // next "rIdKv2", each unique within the drawing.
                const QString ours = QStringLiteral("rIdKv%1").arg(++lastId);
                renamed.emplace_back(id, ours);
                return ours;
            });
        // The copy stopped on the child's end tag, which this loop will not see, so the depth is
        // lowered here.
        --depth; // the copy read up to the element's end
        if (picture) continue;
        carried.anchors.push_back(xml);
        for (const auto& [from, to] : renamed) {
            // Only IDs that the drawing's relationships define are carried; Carry drops one whose
            // part is missing.
            if (!rels.contains(from)) continue;
            if (auto r = carrier.Carry(to, rels.value(from))) carried.anchorRelationships.push_back(*r);
        }
    }
    x.Check();
}

bool IsOldBinaryFormat(const QString& path) {
    // A file that cannot be opened is not called binary; the archive check later refuses it.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    static const QByteArray compoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // Compares the first eight bytes with the signature that opens a compound file.
    return f.read(8) == compoundFile;
}

} // namespace

WorkbookData ReadWorkbook(const QString& Path) {
    const QFileInfo info(Path);
    // Anything that is not a regular file, a folder included, is refused before any reading.
    if (!info.isFile()) Fail(QStringLiteral("The file \"%1\" was not found.").arg(Path));
    const QString suffix = info.suffix().toLower();
    // Checked by suffix and by content, so a binary file renamed to .xlsx gets this message too.
    if (suffix == "xlt" || suffix == "xls" || IsOldBinaryFormat(Path))
        Fail(QStringLiteral("\"%1\" is in the binary Excel 97-2003 format (.%2), which cannot be read. "
                            "Save it as an Excel template (.xltx) and choose that file.")
                 .arg(Path, suffix == "xls" ? QStringLiteral("xls") : QStringLiteral("xlt")));
    Archive zip(Path);
    static const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const auto workbook = zip.IsOpen() ? zip.Read(workbookPart) : std::nullopt;
    // An archive that cannot be opened and one without workbook.xml get the same message.
    if (!workbook)
        Fail(QStringLiteral("\"%1\" is not a workbook or template of the Office Open XML format "
                            "(.xltx, .xlsx).")
                 .arg(Path));

    WorkbookData book;
    // The default sheet from WorkbookData's constructor is removed, so only the template's sheets
    // remain.
    book.sheets.clear();
    struct SheetEntry {
        QString name, id, state;
        bool hidden;
    };
    std::vector<SheetEntry> entries;
    struct NameEntry {
        QString name, formula;
        int sheet;
        qint64 line;
    };
    std::vector<NameEntry> names;
    {
        Xml x(*workbook, Path, workbookPart);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (x.name() == u"sheet") {
                // A 4097th sheet element refuses the template.
                if (entries.size() >= 4096) x.Refuse(QStringLiteral("more sheets than a workbook can"));
                const QString state = Attr(x, u"state");
                // "visible" is stored as an empty state; any other non-empty state marks the sheet
                // hidden.
                entries.push_back({Attr(x, u"name"), Attr(x, u"id"), state == u"visible" ? QString() : state,
                                   !state.isEmpty() && state != u"visible"});
            } else if (x.name() == u"definedName") {
                const QString local = Attr(x, u"localSheetId");
                // localSheetId counts every sheet element of workbook.xml, chart sheets included,
                // from 0.
                const int sheet = local.isEmpty() ? -1 : x.Whole(local, 0, 4095, "the sheet number");
                const QString name = Attr(x, u"name");
                // The line is kept so that a refusal while the names are handled later can point
                // at the name.
                const qint64 line = x.lineNumber();
                names.push_back({name, x.readElementText(), sheet, line});
            }
        }
        x.Check();
    }
    const auto bookRels = Relationships(zip, workbookPart);

    std::vector<CellStyle> xfs;
    static const QString stylesPart = QStringLiteral("xl/styles.xml");
    if (const auto styles = zip.Read(stylesPart)) {
        Xml x(*styles, Path, stylesPart);
        // Styles are read before any sheet, because cells refer to formats by position and carried
        // rules need the count of dxfs.
        xfs = ReadStyles(x, book, book.differentialFormats);
    }
    // Without styles, or with no cell formats, the default style stays CellStyle's defaults.
    if (!xfs.empty()) book.defaultStyle = xfs.front();
    const auto strings = ReadSharedStrings(zip);

    Carrier carrier(zip, book);
    for (const Relationship& r : bookRels)
        if (r.type == u"theme" && !r.external) book.themePart = carrier.Part(r.target);
    for (const SheetEntry& e : entries) {
        if (bookRels.contains(e.id) && bookRels.value(e.id).type == u"chartsheet") {
            const int part = carrier.Part(bookRels.value(e.id).target);
            // position counts the worksheets read so far, which places the chart sheet among them;
            // a chart sheet whose part is missing is dropped.
            if (part >= 0) book.chartSheets.push_back({e.name, e.state, int(book.sheets.size()), part});
            continue;
        }
        // Other kinds (dialog and macro sheets) are not kept.
        if (!bookRels.contains(e.id) || bookRels.value(e.id).type != u"worksheet") continue;
        const QString part = bookRels.value(e.id).target;
        const auto sheetXml = zip.Read(part);
        // A worksheet whose part is missing is skipped without refusal.
        if (!sheetXml) continue;
        SheetData& sheet = book.sheets.emplace_back();
        sheet.name = e.name;
        sheet.hidden = e.hidden;
        SheetParts parts;
        Xml x(*sheetXml, Path, part);
        // The count of dxfs lets carried rules drop a format number the template does not hold.
        ReadSheet(x, sheet, xfs, strings, book.defaultStyle, book.differentialFormats.size(), parts);
        const auto sheetRels = Relationships(zip, part);
        if (!parts.drawingId.isEmpty() && sheetRels.contains(parts.drawingId)) {
            const QString drawing = sheetRels.value(parts.drawingId).target;
            if (const auto data = zip.Read(drawing)) {
                // The same drawing bytes are read twice: pictures into the model, then the other
                // anchors carried.
                ReadPictures(*data, zip, drawing, sheet);
                CarryDrawingObjects(*data, zip, drawing, carrier, sheet.carried);
            }
        }
        // Comments come from every relationship of the comments type, not from one chosen part.
        for (const Relationship& r : sheetRels)
            if (r.type == u"comments") ReadComments(zip, r.target, sheet);
    }
    // A template made only of chart or other sheets is refused.
    if (book.sheets.empty()) Fail(QStringLiteral("\"%1\" holds no worksheet.").arg(Path));

    // Local names count the sheets of workbook.xml, all kinds; ours count worksheets only.
    std::vector<int> sheetOf(entries.size(), -1);
    // Maps workbook.xml positions to kept worksheets. An entry counts only when its worksheet was
    // actually read, checked by name against the next kept sheet. Entries chart sheet, Data, macro
    // sheet give -1, 0, -1.
    for (size_t i = 0, kept = 0; i < entries.size(); ++i) {
        const QString id = entries[i].id;
        if (bookRels.contains(id) && bookRels.value(id).type == u"worksheet" && kept < book.sheets.size() &&
            book.sheets[kept].name == entries[i].name)
            sheetOf[i] = int(kept++);
    }
    // A second reader over workbook.xml serves only the refusal messages; SetLine points each one
    // at its name's line.
    Xml names_(*workbook, Path, workbookPart);
    for (const NameEntry& n : names) {
        names_.SetLine(n.line);
        const int sheet = n.sheet >= 0 && size_t(n.sheet) < sheetOf.size() ? sheetOf[size_t(n.sheet)] : -1;
        // A name local to a sheet that was not kept, or with a sheet number past the entries, is
        // dropped.
        if (n.sheet >= 0 && sheet < 0) continue; // a name of a sheet that is not kept
        SheetData* owner = sheet >= 0 ? &book.sheets[size_t(sheet)] : nullptr;
        // Print titles and print area become sheet settings only for sheet-local names; every
        // other built-in "_xlnm." name is dropped.
        if (n.name == u"_xlnm.Print_Titles" && owner) {
            ReadPrintTitles(names_, n.formula, *owner);
        } else if (n.name == u"_xlnm.Print_Area" && owner) {
            // Only the first area is kept: "Sheet1!$A$1:$F$40,Sheet1!$H$1:$H$9" gives A1:F40.
            const QString area = SplitAreas(n.formula).first();
            owner->printArea = RangeRef(names_, area.mid(area.lastIndexOf('!') + 1).remove('$'));
        } else if (!n.name.startsWith(u"_xlnm.")) {
            // The sheet index stored is the kept worksheet's, not the position in workbook.xml.
            book.names.push_back({n.name, n.formula, sheet});
        }
    }
    return book;
}

} // namespace sheet
