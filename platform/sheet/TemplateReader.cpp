#include "TemplateReader.h"
#include "platform/runtime/RuntimeError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <zip.h>

namespace sheet {

namespace {

constexpr double kEmuPerPoint = 12700.0;

[[noreturn]] void Fail(const QString& text) {
    rt::Raise(1004, text);
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};

class Archive {
public:
    Archive(const QString& path) {
        int error = 0;
        zip_.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    }
    bool IsOpen() const { return zip_ != nullptr; }

    // The entry's bytes; none when the archive has no such entry.
    std::optional<QByteArray> Read(const QString& name) const {
        const QByteArray n = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_.get(), n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return std::nullopt;
        zip_file_t* f = zip_fopen(zip_.get(), n.constData(), 0);
        if (!f) return std::nullopt;
        QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (got != static_cast<zip_int64_t>(st.size)) return std::nullopt;
        return data;
    }

private:
    std::unique_ptr<zip_t, ZipCloser> zip_;
};

// Walks every start element of a document.
template <class F> void ForEachElement(const QByteArray& data, F&& f) {
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement) f(x);
    }
}

QString Attr(const QXmlStreamReader& x, QStringView name) {
    // Attributes are matched by local name, whatever prefix the writer chose ("r:id", "id").
    for (const QXmlStreamAttribute& a : x.attributes())
        if (a.name() == name) return a.value().toString();
    return {};
}

// The relationship targets of a part, by ID, as paths inside the archive.
QHash<QString, QString> Relationships(const Archive& zip, const QString& part) {
    QHash<QString, QString> rels;
    const QFileInfo info(part);
    const QString folder = info.path() == "." ? QString() : info.path();
    const auto data = zip.Read((folder.isEmpty() ? "" : folder + "/") + "_rels/" + info.fileName() + ".rels");
    if (!data) return rels;
    ForEachElement(*data, [&](QXmlStreamReader& x) {
        if (x.name() != u"Relationship") return;
        const QString target = Attr(x, u"Target");
        rels.insert(Attr(x, u"Id"),
                    target.startsWith('/') ? target.mid(1) : QDir::cleanPath(folder + "/" + target));
    });
    return rels;
}

// Texts keep characters that XML cannot hold as "_xHHHH_" (and a literal "_x" as "_x005F_x").
QString Unescape(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            bool ok = false;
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

std::pair<int, int> CellRef(const QString& ref) {
    int col = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    return {ref.mid(i).toInt(), col};
}

// Colours as the styles and drawings give them: an ARGB text, a palette index or a theme colour.
struct ColorReader {
    const WorkbookData& book;
    std::optional<std::uint32_t> Read(const QXmlStreamReader& x, bool isFont) const {
        const QString rgb = Attr(x, u"rgb");
        if (!rgb.isEmpty()) return rgb.right(6).toUInt(nullptr, 16);
        const QString indexed = Attr(x, u"indexed");
        if (!indexed.isEmpty()) {
            static const std::uint32_t first8[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                                   0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
            const int i = indexed.toInt();
            if (i < 8) return first8[i];
            if (i < 8 + kPaletteSize) return book.PaletteRgb(i - 7);
            return std::nullopt; // the system's window colours: automatic
        }
        const QString theme = Attr(x, u"theme");
        if (!theme.isEmpty()) {
            static const std::uint32_t themeColors[] = {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D,
                                                        0x4F81BD, 0xC0504D, 0x9BBB59, 0x8064A2,
                                                        0x4BACC6, 0xF79646, 0x0000FF, 0x800080};
            const int t = theme.toInt();
            if (isFont && t == 1) return std::nullopt; // the text colour: automatic
            if (t >= 0 && t < 12) return themeColors[t];
        }
        return std::nullopt;
    }
};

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

// The cell formats of styles.xml, each turned into a whole style.
std::vector<CellStyle> ReadStyles(const QByteArray& data, const WorkbookData& book) {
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

    QXmlStreamReader x(data);
    enum class In { None, Fonts, Fills, Borders, CellXfs } in = In::None;
    int edge = -1;
    bool solid = false;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::EndElement) {
            const auto n = x.name();
            if (n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs") in = In::None;
            if (n == u"left" || n == u"top" || n == u"bottom" || n == u"right") edge = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        const auto n = x.name();
        if (n == u"numFmt")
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
            if (n == u"font")
                fonts.emplace_back();
            else if (fonts.empty())
                continue;
            else if (n == u"name")
                fonts.back().name = Attr(x, u"val");
            else if (n == u"sz")
                fonts.back().size = Attr(x, u"val").toDouble();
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
                edge = n == u"left"     ? edgeLeft
                       : n == u"top"    ? edgeTop
                       : n == u"bottom" ? edgeBottom
                                        : edgeRight;
                borders.back().style[size_t(edge)] = BorderStyle(Attr(x, u"style"));
            } else if (n == u"color" && edge >= 0)
                borders.back().rgb[size_t(edge)] = colors.Read(x, false);
        } else if (in == In::CellXfs) {
            if (n == u"xf") {
                CellStyle s;
                const size_t font = Attr(x, u"fontId").toUInt();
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
                const size_t fill = Attr(x, u"fillId").toUInt();
                if (fill < fills.size()) s.fillRgb = fills[fill];
                const size_t border = Attr(x, u"borderId").toUInt();
                if (border < borders.size()) {
                    s.border = borders[border].style;
                    s.borderRgb = borders[border].rgb;
                }
                const int numFmt = Attr(x, u"numFmtId").toInt();
                if (numFmt != 0) s.numFormat = numFmts.value(numFmt);
                xfs.push_back(s);
            } else if (n == u"alignment" && !xfs.empty()) {
                CellStyle& s = xfs.back();
                s.wrap = Attr(x, u"wrapText") == "1" || Attr(x, u"wrapText") == "true";
                const QString h = Attr(x, u"horizontal");
                s.hAlign = h == "left" ? 1 : h == "center" ? 2 : h == "right" ? 3 : 0;
                const QString v = Attr(x, u"vertical");
                s.vAlign = v == "top" ? 1 : v == "center" ? 2 : 0;
            }
        }
    }
    return xfs;
}

std::vector<QString> ReadSharedStrings(const std::optional<QByteArray>& data) {
    std::vector<QString> strings;
    if (!data) return strings;
    QXmlStreamReader x(*data);
    int phonetic = 0;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (x.name() == u"si")
                strings.emplace_back();
            else if (x.name() == u"rPh")
                ++phonetic;
            else if (x.name() == u"t" && !phonetic && !strings.empty())
                strings.back() += Unescape(x.readElementText());
        } else if (token == QXmlStreamReader::EndElement && x.name() == u"rPh") {
            --phonetic;
        }
    }
    return strings;
}

// The width of a column in characters, from the width the file keeps (which adds the padding).
double CharsFromFileWidth(double width) {
    const double pixels = std::round(width * 7.0);
    return pixels >= 12 ? (pixels - 5) / 7.0 : pixels / 12.0;
}

void ReadSheet(const QByteArray& data, SheetData& sheet, const std::vector<CellStyle>& xfs,
               const std::vector<QString>& strings, const CellStyle& defaultStyle, QString& drawingId) {
    auto styleOf = [&](const QString& s) {
        const size_t i = s.toUInt();
        return i < xfs.size() ? xfs[i] : defaultStyle;
    };
    QXmlStreamReader x(data);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        const auto n = x.name();
        if (n == u"col") {
            const int min = Attr(x, u"min").toInt(), max = std::min(Attr(x, u"max").toInt(), 16384);
            const bool hidden = Attr(x, u"hidden") == "1" || Attr(x, u"hidden") == "true";
            const QString width = Attr(x, u"width");
            for (int c = min; c <= max && c >= 1; ++c) {
                if (hidden)
                    sheet.columnWidths[c] = 0;
                else if (!width.isEmpty())
                    sheet.columnWidths[c] = CharsFromFileWidth(width.toDouble());
            }
        } else if (n == u"row") {
            const QString ht = Attr(x, u"ht");
            const bool custom = Attr(x, u"customHeight") == "1" || Attr(x, u"customHeight") == "true";
            if (!ht.isEmpty() && custom) sheet.rowHeights[Attr(x, u"r").toInt()] = ht.toDouble();
        } else if (n == u"c") {
            const auto [row, col] = CellRef(Attr(x, u"r"));
            if (row < 1 || col < 1) continue;
            Cell cell;
            cell.style = styleOf(Attr(x, u"s"));
            const QString type = Attr(x, u"t");
            QString value, formula;
            bool hasFormula = false;
            while (x.readNextStartElement()) {
                if (x.name() == u"v")
                    value = x.readElementText();
                else if (x.name() == u"f") {
                    hasFormula = true;
                    formula = x.readElementText();
                } else if (x.name() == u"is") {
                    while (x.readNextStartElement()) {
                        if (x.name() == u"t")
                            value += x.readElementText(QXmlStreamReader::IncludeChildElements);
                        else if (x.name() == u"r") {
                            while (x.readNextStartElement())
                                if (x.name() == u"t")
                                    value += x.readElementText();
                                else
                                    x.skipCurrentElement();
                        } else
                            x.skipCurrentElement();
                    }
                } else
                    x.skipCurrentElement();
            }
            if (hasFormula && !formula.isEmpty()) {
                cell.kind = Cell::Kind::Formula;
                cell.text = formula;
                cell.number = value.toDouble();
            } else if (type == "s") {
                const size_t i = value.toUInt();
                cell.kind = Cell::Kind::Text;
                cell.text = i < strings.size() ? strings[i] : QString();
            } else if (type == "inlineStr" || type == "str" || type == "e") {
                cell.kind = Cell::Kind::Text;
                cell.text = Unescape(value);
            } else if (type == "b") {
                cell.kind = Cell::Kind::Boolean;
                cell.number = value.toInt() != 0;
            } else if (!value.isEmpty()) {
                cell.kind = Cell::Kind::Number;
                cell.number = value.toDouble();
            }
            sheet.cells[{row, col}] = cell;
        } else if (n == u"mergeCell") {
            const QStringList ends = Attr(x, u"ref").split(':');
            if (ends.size() != 2) continue;
            const auto [r1, c1] = CellRef(ends[0]);
            const auto [r2, c2] = CellRef(ends[1]);
            if (r1 >= 1 && c1 >= 1 && r2 >= r1 && c2 >= c1) sheet.merged.push_back({r1, c1, r2, c2});
        } else if (n == u"drawing") {
            drawingId = Attr(x, u"id");
        }
    }
}

// The pictures of a drawing part: each with its anchor cell, offsets and size.
void ReadPictures(const Archive& zip, const QString& part, SheetData& sheet) {
    const auto data = zip.Read(part);
    if (!data) return;
    const auto rels = Relationships(zip, part);
    QXmlStreamReader x(*data);
    Picture p;
    bool inFrom = false, inPic = false;
    double extCx = 0, extCy = 0;
    QString embed;
    auto emuPoints = [](const QString& t) { return t.toDouble() / kEmuPerPoint; };
    while (!x.atEnd()) {
        const auto token = x.readNext();
        const auto n = x.name();
        if (token == QXmlStreamReader::EndElement) {
            if (n == u"from")
                inFrom = false;
            else if (n == u"pic")
                inPic = false;
            else if (n == u"twoCellAnchor" || n == u"oneCellAnchor" || n == u"absoluteAnchor") {
                if (!embed.isEmpty() && rels.contains(embed)) {
                    if (const auto image = zip.Read(rels.value(embed))) {
                        p.data = *image;
                        p.width = extCx / kEmuPerPoint;
                        p.height = extCy / kEmuPerPoint;
                        sheet.pictures.push_back(p);
                    }
                }
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        if (n == u"twoCellAnchor" || n == u"oneCellAnchor" || n == u"absoluteAnchor") {
            p = Picture();
            embed.clear();
            extCx = extCy = 0;
        } else if (n == u"from")
            inFrom = true;
        else if (inFrom && n == u"col")
            p.col = x.readElementText().toInt() + 1;
        else if (inFrom && n == u"colOff")
            p.xOffset = emuPoints(x.readElementText());
        else if (inFrom && n == u"row")
            p.row = x.readElementText().toInt() + 1;
        else if (inFrom && n == u"rowOff")
            p.yOffset = emuPoints(x.readElementText());
        else if (n == u"pic")
            inPic = true;
        else if (n == u"cNvPr" && inPic)
            p.name = Attr(x, u"descr").isEmpty() ? Attr(x, u"name") : Attr(x, u"descr");
        else if (n == u"blip")
            embed = Attr(x, u"embed");
        else if (n == u"ext" && !Attr(x, u"cx").isEmpty()) {
            // The anchor's own extent, or the picture's: both give the shown size.
            extCx = Attr(x, u"cx").toDouble();
            extCy = Attr(x, u"cy").toDouble();
        } else if (n == u"pos") { // absolute anchor: kept at the top left cell with offsets
            p.xOffset = emuPoints(Attr(x, u"x"));
            p.yOffset = emuPoints(Attr(x, u"y"));
        }
    }
}

bool IsOldBinaryFormat(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    static const QByteArray compoundFile("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    return f.read(8) == compoundFile;
}

} // namespace

WorkbookData ReadWorkbook(const QString& Path) {
    const QFileInfo info(Path);
    if (!info.isFile()) Fail(QStringLiteral("The file \"%1\" was not found.").arg(Path));
    const QString suffix = info.suffix().toLower();
    if (suffix == "xlt" || suffix == "xls" || IsOldBinaryFormat(Path))
        Fail(QStringLiteral("\"%1\" is in the binary Excel 97-2003 format (.%2), which cannot be read. "
                            "Save it as an Excel template (.xltx) and choose that file.")
                 .arg(Path, suffix == "xls" ? QStringLiteral("xls") : QStringLiteral("xlt")));
    const Archive zip(Path);
    const auto workbook = zip.IsOpen() ? zip.Read("xl/workbook.xml") : std::nullopt;
    if (!workbook)
        Fail(QStringLiteral("\"%1\" is not a workbook or template of the Office Open XML format "
                            "(.xltx, .xlsx).")
                 .arg(Path));

    WorkbookData book;
    QString sheetName, sheetId;
    ForEachElement(*workbook, [&](QXmlStreamReader& x) {
        if (x.name() == u"sheet" && sheetId.isEmpty()) {
            sheetName = Attr(x, u"name");
            sheetId = Attr(x, u"id");
        }
    });
    const auto bookRels = Relationships(zip, "xl/workbook.xml");
    const auto sheetXml = bookRels.contains(sheetId) ? zip.Read(bookRels.value(sheetId)) : std::nullopt;
    if (!sheetXml) Fail(QStringLiteral("\"%1\" holds no worksheet.").arg(Path));

    std::vector<CellStyle> xfs;
    if (const auto styles = zip.Read("xl/styles.xml")) xfs = ReadStyles(*styles, book);
    if (!xfs.empty()) book.defaultStyle = xfs.front();
    const auto strings = ReadSharedStrings(zip.Read("xl/sharedStrings.xml"));

    SheetData& sheet = book.sheets.front();
    sheet.name = sheetName;
    QString drawingId;
    ReadSheet(*sheetXml, sheet, xfs, strings, book.defaultStyle, drawingId);
    if (!drawingId.isEmpty()) {
        const auto sheetRels = Relationships(zip, bookRels.value(sheetId));
        if (sheetRels.contains(drawingId)) ReadPictures(zip, sheetRels.value(drawingId), sheet);
    }
    return book;
}

} // namespace sheet
