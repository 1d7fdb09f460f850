/*
 * Reopens the package the writer just saved and splices in what the workbook carried from its
 * source: extra parts, sheet elements, drawing objects, chart sheets, filter names and conditional
 * formats. Each XML part is read with Scan, which records the character offsets of every element's
 * tags. Apply then changes the text by inserting and replacing at those offsets from the back, so
 * earlier offsets stay valid. Package keeps each text put as a string, so later steps read their
 * own changes, and only Close writes the archive. A Fail raises error 1004, and the destructor
 * then discards every change.
 */
#include "CarriedParts.h"
#include "platform/runtime/RuntimeError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace sheet {

namespace {

// The prefix of the relationship types; callers append the kind, as "drawing", "theme" or
// "chartsheet".
const QString kRelationshipType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
// The namespace bound to the r: prefix of the drawing element this file inserts into a worksheet.
const QString kRelationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Never returns, so code after a failed check may rely on the checked value.
[[noreturn]] void Fail(const QString& path, const QString& why) {
    rt::Raise(1004, QStringLiteral("The workbook \"%1\" could not be written: %2.").arg(path, why));
}

// The package the writer saved, opened again; its changes are written by Close() only.
class Package {
public:
    // Opens the file with libzip and records every entry name, so Has and FreshName answer from
    // the set. A failed open raises at once and leaves z_ null for the destructor.
    explicit Package(const QString& path) : path_(path) {
        int error = 0;
        z_ = zip_open(QFile::encodeName(path).constData(), 0, &error);
        if (!z_) Fail(path, QStringLiteral("it could not be opened again"));
        const zip_int64_t count = zip_get_num_entries(z_, 0);
        for (zip_int64_t i = 0; i < count; ++i)
            if (const char* name = zip_get_name(z_, zip_uint64_t(i), 0))
                names_.insert(QString::fromUtf8(name));
    }
    // Unless Close succeeded, libzip's discard drops every pending change, so a failure part-way
    // leaves the saved file as the writer left it.
    ~Package() {
        if (z_) zip_discard(z_);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // Covers the archive's entries plus each name put or reserved since opening.
    bool Has(const QString& name) const { return names_.contains(name); }

    // Returns the latest text put for the part, else reads the archive entry whole in 64 KiB
    // chunks and decodes it as UTF-8. A missing part or a read error raises.
    QString Text(const QString& name) {
        if (const auto it = changed_.constFind(name); it != changed_.constEnd()) return it.value();
        zip_file_t* f = zip_fopen(z_, name.toUtf8().constData(), 0);
        if (!f) Fail(path_, QStringLiteral("its part \"%1\" is missing").arg(name));
        QByteArray data;
        char chunk[64 * 1024];
        zip_int64_t got;
        // zip_fread returns 0 at the end and a negative count on error; the loop stops on either,
        // and the check after closing tells them apart.
        while ((got = zip_fread(f, chunk, sizeof chunk)) > 0)
            data.append(chunk, qsizetype(got));
        zip_fclose(f);
        if (got < 0) Fail(path_, QStringLiteral("its part \"%1\" cannot be read").arg(name));
        return QString::fromUtf8(data);
    }

    // Adds or replaces the entry with a copy of data. Once the source exists libzip owns the copy,
    // and nothing reaches the file before Close.
    void Put(const QString& name, const QByteArray& data) {
        // At least one byte is allocated, so an empty part still gets a non-null buffer and is not
        // taken for a failed allocation.
        void* copy = std::malloc(size_t(std::max<qsizetype>(data.size(), 1)));
        if (!copy) Fail(path_, QStringLiteral("out of memory"));
        std::memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* src = zip_source_buffer(z_, copy, zip_uint64_t(data.size()), 1); // frees the copy
        if (!src) {
            std::free(copy);
            Fail(path_, QStringLiteral("the part \"%1\" cannot be added").arg(name));
        }
        // When adding fails the source is still ours, and freeing it frees the copy it owns.
        if (zip_file_add(z_, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            Fail(path_, QStringLiteral("the part \"%1\" cannot be added").arg(name));
        }
        names_.insert(name);
    }
    // Records the text first, so Text returns it instead of the archive's older content.
    void Put(const QString& name, const QString& text) {
        changed_.insert(name, text);
        Put(name, text.toUtf8());
    }

    // A name for a new part: the one asked for, or the same with its number raised until free.
    QString FreshName(const QString& wanted) {
        // For "xl/drawings/drawing1.xml" the captures are "xl/drawings/drawing", "1" and ".xml";
        // if that name is taken, drawing2.xml, drawing3.xml and so on are tried. A name without
        // digits, as "theme.xml", is kept if free, else becomes theme1.xml, theme2.xml, and so on.
        static const QRegularExpression numbered(QStringLiteral("^(.*?)(\\d*)(\\.[^./]*)?$"));
        const auto m = numbered.match(wanted);
        QString name = wanted;
        for (int n = std::max(1, m.captured(2).toInt()); Has(name); ++n)
            name = m.captured(1) + QString::number(n) + m.captured(3);
        // Reserved at once, so the next FreshName call gets another name even before this part is
        // put.
        names_.insert(name);
        return name;
    }

    // On success z_ is nulled so the destructor does not discard; on failure libzip's error text
    // goes into the raised message.
    void Close() {
        if (zip_close(z_) != 0) Fail(path_, QString::fromUtf8(zip_strerror(z_)));
        z_ = nullptr;
    }

    const QString& Path() const { return path_; }

private:
    QString path_;
    zip_t* z_ = nullptr;
    QSet<QString> names_;
    QHash<QString, QString> changed_;
};

// An element of an XML text with the places of its tags, for edits of the text around them.
struct Element {
    QString name; // local name
    // 0 for the root, 1 for its children, and so on down.
    int depth = 0;
    // Offsets into the scanned text: start is the '<' of the opening tag, openEnd is just past it,
    // closeStart is where the end tag's token begins and end is just past it. A self-closing tag
    // has closeStart and end both equal to openEnd.
    qsizetype start = 0, openEnd = 0, closeStart = 0, end = 0;
    QHash<QString, QString> attributes; // by qualified name
};

// Lists the elements in document order with their tag offsets, so front() is the root. Malformed
// XML, an element left open or no element at all raises, naming the part.
std::vector<Element> Scan(const QString& xml, const Package& pkg, const QString& part) {
    std::vector<Element> out;
    std::vector<size_t> open;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        const qsizetype before = x.characterOffset();
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            Element e;
            e.name = x.name().toString();
            e.depth = int(open.size());
            // The reader's offset before a token may stand short of its "<" (the prolog's line
            // break) or, at the first element of a text without a prolog, past it.
            e.start = before;
            while (e.start < xml.size() && xml[e.start].isSpace())
                ++e.start;
            if (e.start < xml.size() && xml[e.start] != '<') e.start = xml.lastIndexOf('<', e.start);
            e.openEnd = x.characterOffset();
            for (const QXmlStreamAttribute& a : x.attributes())
                e.attributes.insert(a.qualifiedName().toString(), a.value().toString());
            // An offset that cannot be set on a '<' stops the scan. That leaves an element open or
            // none found, so the check below raises.
            if (e.start < 0 || e.start >= xml.size() || xml[e.start] != '<') break;
            open.push_back(out.size());
            out.push_back(std::move(e));
        } else if (token == QXmlStreamReader::EndElement && !open.empty()) {
            Element& e = out[open.back()];
            open.pop_back();
            e.closeStart = before;
            e.end = x.characterOffset();
        }
    }
    if (x.hasError() || !open.empty() || out.empty())
        Fail(pkg.Path(), QStringLiteral("its part \"%1\" could not be read back").arg(part));
    return out;
}

// Returns the first element with the name at that depth, where 1 means a child of the root, or
// null if there is none.
const Element* Child(const std::vector<Element>& els, QStringView name, int depth = 1) {
    for (const Element& e : els)
        if (e.depth == depth && e.name == name) return &e;
    return nullptr;
}

// Replaces the text from `from` up to `to`; equal offsets make a pure insertion.
struct Edit {
    qsizetype from, to;
    QString text;
};

// Applies edits made against the text as it was; edits at one place keep their order.
QString Apply(QString xml, std::vector<Edit> edits) {
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return a.from < b.from; });
    // A replacement shifts only the text after it, so working from the last offset back keeps the
    // pending offsets right. Two inserts at one offset, "A" then "B", go in as B first and then A
    // before it, giving "AB".
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        xml.replace(it->from, it->to - it->from, it->text);
    return xml;
}

// Escapes &, <, > and double quotes for attribute values and element text.
QString Esc(const QString& s) {
    return s.toHtmlEscaped();
}

// For example, "xl/worksheets/sheet1.xml" gives "xl/worksheets/_rels/sheet1.xml.rels", and
// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
QString RelsName(const QString& part) {
    const QFileInfo info(part);
    return info.path() + "/_rels/" + info.fileName() + ".rels";
}

QString RelationshipXml(const QString& id, const QString& type, const QString& target, bool external) {
    return QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"%4/>")
        .arg(Esc(id), Esc(type), Esc(target),
             external ? QStringLiteral(" TargetMode=\"External\"") : QString());
}

// An internal target is an index into names and becomes an absolute package path. One whose index
// is out of range is dropped instead of pointing nowhere.
QString RelationshipsXml(const std::vector<CarriedRelationship>& rels, const std::vector<QString>& names) {
    QString out;
    for (const CarriedRelationship& r : rels) {
        if (!r.external && (r.part < 0 || size_t(r.part) >= names.size())) continue;
        out += RelationshipXml(r.id, r.type, r.external ? r.target : "/" + names[size_t(r.part)], r.external);
    }
    return out;
}

// Adds relationships to a part's relationship part, made when it has none.
void AddRelationships(Package& pkg, const QString& part, const QString& relationships) {
    // A part with no relationship part gets a new one holding just these relationships.
    const QString rels = RelsName(part);
    if (!pkg.Has(rels)) {
        pkg.Put(rels, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                     "<Relationships "
                                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                     "%1</Relationships>")
                          .arg(relationships));
        return;
    }
    const QString xml = pkg.Text(rels);
    const auto els = Scan(xml, pkg, rels);
    const Element& root = els.front();
    // A self-closed root has no room inside it, so it is rewritten as an open and a close tag
    // around the new relationships; chop(2) removes its "/>".
    if (root.closeStart == root.openEnd && root.end == root.openEnd) { // <Relationships/>
        QString open = xml.mid(root.start, root.openEnd - root.start);
        open.chop(2);
        pkg.Put(rels, Apply(xml, {{root.start, root.end, open + ">" + relationships + "</Relationships>"}}));
        return;
    }
    // Otherwise the new relationships go just before </Relationships>, after the existing ones.
    pkg.Put(rels, Apply(xml, {{root.closeStart, root.closeStart, relationships}}));
}

// Where a child of a worksheet goes among the others, as the file format orders them.
int WorksheetRank(QStringView name) {
    static const char* order[] = {"sheetPr",
                                  "dimension",
                                  "sheetViews",
                                  "sheetFormatPr",
                                  "cols",
                                  "sheetData",
                                  "sheetCalcPr",
                                  "sheetProtection",
                                  "protectedRanges",
                                  "scenarios",
                                  "autoFilter",
                                  "sortState",
                                  "dataConsolidate",
                                  "customSheetViews",
                                  "mergeCells",
                                  "phoneticPr",
                                  "conditionalFormatting",
                                  "dataValidations",
                                  "hyperlinks",
                                  "printOptions",
                                  "pageMargins",
                                  "pageSetup",
                                  "headerFooter",
                                  "rowBreaks",
                                  "colBreaks",
                                  "customProperties",
                                  "cellWatches",
                                  "ignoredErrors",
                                  "smartTags",
                                  "drawing",
                                  "legacyDrawing",
                                  "legacyDrawingHF",
                                  "drawingHF",
                                  "picture",
                                  "oleObjects",
                                  "controls",
                                  "webPublishItems",
                                  "tableParts",
                                  "extLst"};
    // The 39 names rank 0 to 38; mergeCells ranks 14.
    for (int i = 0; i < int(std::size(order)); ++i)
        if (name == QLatin1String(order[i])) return i;
    // An unknown name ranks 39, after every listed one, so it goes at the end of the root.
    return int(std::size(order));
}

// The place before the first child that comes after `name`, or the end of the root.
qsizetype PlaceFor(const std::vector<Element>& els, QStringView name) {
    // Inserting conditionalFormatting (16) into a sheet with sheetData (5) and pageMargins (20)
    // lands at the start of pageMargins. Because the rank must be strictly greater, an element
    // goes after any existing element of its own rank.
    const int rank = WorksheetRank(name);
    for (const Element& e : els)
        if (e.depth == 1 && WorksheetRank(e.name) > rank) return e.start;
    return els.front().closeStart;
}

// A relationship ID free beside the writer's, which are "rId" and a number.
QString OurId(int n) {
    // The "Kv" after "rId" keeps these IDs from matching the writer's "rId" plus digits; OurId(1)
    // gives "rIdKv1".
    return QStringLiteral("rIdKv%1").arg(n);
}

// The objects numbered after the drawing's own shapes, as the numbers must differ within a
// drawing; connectors follow the shapes they join.
QString Renumbered(const std::vector<QString>& anchors, int lastId, const Package& pkg, const QString& part) {
    // The lookbehind skips r:id and any attribute whose name merely ends in "id".
    static const QRegularExpression idAttribute(QStringLiteral("(?<![:\\w])id=\"(\\d+)\""));
    QHash<QString, QString> ids;
    std::vector<std::vector<Element>> scans;
    // The first pass maps each carried cNvPr id to a new number. With lastId 3 and shapes numbered
    // 2 and 5, they become 4 and 5, and a connector's stCxn or endCxn naming 5 is rewritten to the
    // same new number.
    for (const QString& a : anchors) {
        scans.push_back(Scan(a, pkg, part));
        for (const Element& e : scans.back())
            if (e.name == u"cNvPr")
                ids.insert(e.attributes.value(QStringLiteral("id")), QString::number(++lastId));
    }
    QString out;
    for (size_t i = 0; i < anchors.size(); ++i) {
        std::vector<Edit> edits;
        for (const Element& e : scans[i]) {
            if (e.name != u"cNvPr" && e.name != u"stCxn" && e.name != u"endCxn") continue;
            const QString tag = anchors[i].mid(e.start, e.openEnd - e.start);
            const auto m = idAttribute.match(tag);
            // An id that belongs to no carried shape is left as it is.
            if (!m.hasMatch() || !ids.contains(m.captured(1))) continue;
            edits.push_back(
                {e.start + m.capturedStart(1), e.start + m.capturedEnd(1), ids.value(m.captured(1))});
        }
        out += Apply(anchors[i], edits);
    }
    return out;
}

// Adds the sheet's carried elements at their ranked places, its extensions in extLst and its
// drawing anchors. All are edits against one scan of the sheet text, applied together at the end.
void CarrySheet(Package& pkg, const QString& part, const CarriedSheetXml& carried,
                const std::vector<QString>& names, QString& types) {
    const QString xml = pkg.Text(part);
    const auto els = Scan(xml, pkg, part);
    std::vector<Edit> edits;
    for (const CarriedElement& e : carried.elements) {
        // Carried elements of one rank share a place and keep their order through Apply's stable
        // sort.
        const qsizetype at = PlaceFor(els, e.name);
        edits.push_back({at, at, e.xml});
    }
    if (!carried.extensions.empty()) {
        QString exts;
        for (const QString& x : carried.extensions)
            exts += x;
        // Extensions join an existing extLst before its end tag, else a new extLst is made at its
        // rank, which is last.
        if (const Element* extLst = Child(els, u"extLst"))
            edits.push_back({extLst->closeStart, extLst->closeStart, exts});
        else
            edits.push_back(
                {PlaceFor(els, u"extLst"), PlaceFor(els, u"extLst"), "<extLst>" + exts + "</extLst>"});
    }
    if (!carried.anchors.empty()) {
        const QString relationships = RelationshipsXml(carried.anchorRelationships, names);
        QString drawingPart;
        if (const Element* drawing = Child(els, u"drawing")) {
            // The writer's drawing of the sheet's pictures: the objects join them.
            const QString id = drawing->attributes.value(QStringLiteral("r:id"));
            const QString rels = RelsName(part);
            const QString relsXml = pkg.Text(rels);
            for (const Element& r : Scan(relsXml, pkg, rels))
                if (r.name == u"Relationship" && r.attributes.value(QStringLiteral("Id")) == id) {
                    const QString target = r.attributes.value(QStringLiteral("Target"));
                    // An absolute target drops its leading slash. A relative one resolves against
                    // the sheet's folder, so "../drawings/drawing1.xml" from xl/worksheets gives
                    // "xl/drawings/drawing1.xml".
                    drawingPart = target.startsWith('/')
                                      ? target.mid(1)
                                      : QDir::cleanPath(QFileInfo(part).path() + "/" + target);
                }
            // If no relationship carries the drawing's r:id, there is no part to add to, and the
            // write raises.
            if (drawingPart.isEmpty())
                Fail(pkg.Path(), QStringLiteral("the drawing of \"%1\" is missing").arg(part));
            const QString drawingXml = pkg.Text(drawingPart);
            const auto drawingEls = Scan(drawingXml, pkg, drawingPart);
            // New ids start past the drawing's highest cNvPr id, so all numbers within the drawing
            // stay distinct.
            int lastId = 0;
            for (const Element& e : drawingEls)
                if (e.name == u"cNvPr")
                    lastId = std::max(lastId, e.attributes.value(QStringLiteral("id")).toInt());
            const QString anchors = Renumbered(carried.anchors, lastId, pkg, drawingPart);
            const Element& root = drawingEls.front();
            // The anchors go after the writer's own, just before the drawing's closing tag.
            pkg.Put(drawingPart, Apply(drawingXml, {{root.closeStart, root.closeStart, anchors}}));
        } else {
            // Without a drawing element a new part is made. It is listed in the content types,
            // related to the sheet as rIdKv1, and referred to by a new drawing element at its
            // rank.
            drawingPart = pkg.FreshName(QStringLiteral("xl/drawings/drawing1.xml"));
            pkg.Put(drawingPart,
                    QStringLiteral(
                        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<xdr:wsDr "
                        "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
                        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">%1</xdr:wsDr>")
                        .arg(Renumbered(carried.anchors, 0, pkg, drawingPart)));
            types +=
                QStringLiteral("<Override PartName=\"/%1\" "
                               "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>")
                    .arg(Esc(drawingPart));
            AddRelationships(
                pkg, part,
                RelationshipXml(OurId(1), kRelationshipType + "drawing", "/" + drawingPart, false));
            const qsizetype at = PlaceFor(els, u"drawing");
            edits.push_back(
                {at, at,
                 QStringLiteral("<drawing xmlns:r=\"%1\" r:id=\"%2\"/>").arg(kRelationshipsNs, OurId(1))});
        }
        // The anchors' relationships belong to whichever drawing part now holds them, new or
        // existing.
        if (!relationships.isEmpty()) AddRelationships(pkg, drawingPart, relationships);
    }
    // Every edit was made against the text read at the start, so one Apply places them all.
    pkg.Put(part, Apply(xml, edits));
}

// Bijective base 26: 1 gives A, 26 gives Z and 28 gives AB (27 % 26 is 1, so B, then col becomes 1
// and gives A). Zero or less gives an empty text.
QString ColumnLetters(int col) {
    QString s;
    for (; col > 0; col = (col - 1) / 26)
        s.prepend(QChar(u'A' + (col - 1) % 26));
    return s;
}

// Quotes are doubled inside the quoted name, so a sheet Plan's with rows 1 to 10 and columns 1 to
// 3 gives 'Plan''s'!$A$1:$C$10. Each later arg fills the lowest placeholder still left.
QString AbsoluteRange(const QString& sheet, const MergedRange& r) {
    QString quoted = sheet;
    quoted.replace('\'', QLatin1String("''"));
    return QStringLiteral("'%1'!$%2$%3:$%4$%5")
        .arg(quoted, ColumnLetters(r.firstCol))
        .arg(r.firstRow)
        .arg(ColumnLetters(r.lastCol))
        .arg(r.lastRow);
}

// Chart sheets take their places among the worksheets; the numbers by which names and views
// refer to sheets follow; each filter gets the hidden name the application looks for.
void CarryWorkbook(Package& pkg, const WorkbookData& book, const std::vector<QString>& names,
                   const std::vector<QString>& worksheetParts) {
    static const QString part = QStringLiteral("xl/workbook.xml");
    const QString xml = pkg.Text(part);
    const auto els = Scan(xml, pkg, part);
    std::vector<const Element*> sheets;
    int lastSheetId = 0;
    // Depth 2 holds the children of <sheets>, one per worksheet the writer wrote and in order. The
    // count must match worksheetParts, or matching by position would pair the wrong sheets.
    for (const Element& e : els)
        if (e.depth == 2 && e.name == u"sheet") {
            sheets.push_back(&e);
            lastSheetId = std::max(lastSheetId, e.attributes.value(QStringLiteral("sheetId")).toInt());
        }
    const Element* sheetsEl = Child(els, u"sheets");
    if (!sheetsEl || sheets.size() != worksheetParts.size())
        Fail(pkg.Path(), QStringLiteral("its sheets could not be read back"));

    std::vector<Edit> edits;
    QString relationships;
    int id = 0;
    for (const ChartSheet& c : book.chartSheets) {
        // A chart sheet goes before the worksheet at its position, or at the end of <sheets> when
        // its position is past the last. Chart sheets sharing a position keep their order.
        const qsizetype at =
            size_t(c.position) < sheets.size() ? sheets[size_t(c.position)]->start : sheetsEl->closeStart;
        // Chart sheet relationships take rIdKv1, rIdKv2, and so on in order, and their sheetIds
        // continue past the writer's highest.
        const QString rid = OurId(++id);
        edits.push_back(
            {at, at,
             QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\"%3 r:id=\"%4\"/>")
                 .arg(Esc(c.name))
                 .arg(++lastSheetId)
                 .arg(c.state.isEmpty() ? QString() : QStringLiteral(" state=\"%1\"").arg(Esc(c.state)))
                 .arg(rid)});
        relationships +=
            RelationshipXml(rid, kRelationshipType + "chartsheet", "/" + names[size_t(c.part)], false);
    }
    // A worksheet's number among all sheets.
    auto sheetNumber = [&](int worksheet) {
        // With chart sheets at positions 0 and 2, worksheet 2 becomes sheet 4 because both come at
        // or before it, and worksheet 1 becomes 2.
        int n = worksheet;
        for (const ChartSheet& c : book.chartSheets)
            if (c.position <= worksheet) ++n;
        return n;
    };
    // These attributes hold zero-based indexes that count only the writer's worksheets; each is
    // rewritten through sheetNumber to count the chart sheets too.
    static const QRegularExpression number(
        QStringLiteral("\\b(localSheetId|activeTab|firstSheet)=\"(\\d+)\""));
    for (const Element& e : els) {
        if (e.name != u"definedName" && e.name != u"workbookView") continue;
        QString tag = xml.mid(e.start, e.openEnd - e.start);
        QString out;
        qsizetype last = 0;
        // Rebuilds the opening tag piece by piece, swapping only the digits of each match.
        for (auto it = number.globalMatch(tag); it.hasNext();) {
            const auto m = it.next();
            out += tag.mid(last, m.capturedStart(2) - last) +
                   QString::number(sheetNumber(m.captured(2).toInt()));
            last = m.capturedEnd(2);
        }
        // A tag with none of these attributes stays untouched.
        if (last == 0) continue;
        edits.push_back({e.start, e.openEnd, out + tag.mid(last)});
    }
    QString filters;
    // Each sheet with a carried filter gets a hidden _xlnm._FilterDatabase name, local to the
    // sheet's new number and holding its absolute range.
    for (size_t i = 0; i < book.sheets.size(); ++i)
        if (book.sheets[i].carried.autoFilter)
            filters += QStringLiteral("<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"%1\" "
                                      "hidden=\"1\">%2</definedName>")
                           .arg(sheetNumber(int(i)))
                           .arg(Esc(AbsoluteRange(book.sheets[i].name, *book.sheets[i].carried.autoFilter)));
    if (!filters.isEmpty()) {
        // The names join an existing definedNames before its end tag, or go into a new one right
        // after </sheets>.
        if (const Element* definedNames = Child(els, u"definedNames"))
            edits.push_back({definedNames->closeStart, definedNames->closeStart, filters});
        else
            edits.push_back({sheetsEl->end, sheetsEl->end, "<definedNames>" + filters + "</definedNames>"});
    }
    pkg.Put(part, Apply(xml, edits));
    // The chart sheets' relationships go into the workbook's relationship part under the IDs their
    // new sheet elements use.
    if (!relationships.isEmpty()) AddRelationships(pkg, part, relationships);
}

// The writer makes no conditional formats of its own: its list of their formats is empty.
void CarryStyles(Package& pkg, const std::vector<QString>& dxfs) {
    // Carried conditional formats refer to dxfs entries by index, so the whole list is replaced.
    // An existing list that is not empty raises instead of being overwritten.
    static const QString part = QStringLiteral("xl/styles.xml");
    const QString xml = pkg.Text(part);
    const auto els = Scan(xml, pkg, part);
    QString list = QStringLiteral("<dxfs count=\"%1\">").arg(dxfs.size());
    for (const QString& d : dxfs)
        list += d;
    list += QLatin1String("</dxfs>");
    if (const Element* old = Child(els, u"dxfs")) {
        if (old->attributes.value(QStringLiteral("count"), QStringLiteral("0")) != u"0")
            Fail(pkg.Path(), QStringLiteral("its conditional formats would be mixed up"));
        pkg.Put(part, Apply(xml, {{old->start, old->end, list}}));
        return;
    }
    // Without a dxfs element the list goes before the first of tableStyles, colors or extLst, else
    // at the end of the root.
    qsizetype at = els.front().closeStart;
    for (const Element& e : els)
        if (e.depth == 1 && (e.name == u"tableStyles" || e.name == u"colors" || e.name == u"extLst")) {
            at = e.start;
            break;
        }
    pkg.Put(part, Apply(xml, {{at, at, list}}));
}

} // namespace

// Returns early when nothing is carried and the file is not a template, leaving the writer's
// package as it was saved. Otherwise each step reads the parts earlier steps put through Package,
// and only the final Close writes them.
void WriteCarried(const WorkbookData& Book, const QString& Path, FileKind Kind,
                  const WriteCheck& Checkpoint) {
    const bool asTemplate = Kind == FileKind::Template;
    const bool any = asTemplate || !Book.chartSheets.empty() || !Book.differentialFormats.empty() ||
                     Book.themePart >= 0 ||
                     std::any_of(Book.sheets.begin(), Book.sheets.end(),
                                 [](const SheetData& s) { return !s.carried.Empty(); });
    if (!any) return;
    Package pkg(Path);

    // The writer's parts by the workbook's relationships.
    static const QString bookRels = QStringLiteral("xl/_rels/workbook.xml.rels");
    // targets maps each workbook relationship ID to its part path; theme records the writer's
    // theme part, if any.
    QHash<QString, QString> targets;
    QString theme;
    const QString relsXml = pkg.Text(bookRels);
    for (const Element& e : Scan(relsXml, pkg, bookRels))
        if (e.name == u"Relationship") {
            const QString target = e.attributes.value(QStringLiteral("Target"));
            // A relative target resolves against xl/, so "worksheets/sheet1.xml" gives
            // "xl/worksheets/sheet1.xml".
            const QString part = target.startsWith('/') ? target.mid(1) : QDir::cleanPath("xl/" + target);
            targets.insert(e.attributes.value(QStringLiteral("Id")), part);
            if (e.attributes.value(QStringLiteral("Type")) == kRelationshipType + "theme") theme = part;
        }

    QString types;
    std::vector<QString> names;
    // All names are chosen before any part is put, because a part's relationships point by index
    // to parts that may come later in the list.
    for (size_t i = 0; i < Book.carriedParts.size(); ++i) {
        // The template's theme takes the place of the writer's.
        const bool isTheme = int(i) == Book.themePart && !theme.isEmpty();
        names.push_back(isTheme ? theme : pkg.FreshName(Book.carriedParts[i].name));
    }
    for (size_t i = 0; i < Book.carriedParts.size(); ++i) {
        const CarriedPart& p = Book.carriedParts[i];
        // The theme is put over the writer's theme part; every other carried part goes in under
        // its fresh name.
        pkg.Put(names[i], p.data);
        const QString rels = RelationshipsXml(p.relationships, names);
        if (!rels.isEmpty()) AddRelationships(pkg, names[i], rels);
        // A part put over the writer's theme gets no Override here; every other carried part with
        // a content type gets one.
        if (!p.contentType.isEmpty() && names[i] != theme)
            types += QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>")
                         .arg(Esc(names[i]), Esc(p.contentType));
    }

    std::vector<QString> worksheetParts;
    const QString workbookXml = pkg.Text(QStringLiteral("xl/workbook.xml"));
    for (const Element& e : Scan(workbookXml, pkg, QStringLiteral("xl/workbook.xml")))
        if (e.depth == 2 && e.name == u"sheet")
            worksheetParts.push_back(targets.value(e.attributes.value("r:id")));
    if (worksheetParts.size() != Book.sheets.size())
        Fail(Path, QStringLiteral("its sheets could not be read back"));
    for (size_t i = 0; i < Book.sheets.size(); ++i)
        if (!Book.sheets[i].carried.Empty())
            CarrySheet(pkg, worksheetParts[i], Book.sheets[i].carried, names, types);
    // Runs even with no chart sheets. With none, sheetNumber leaves every index as it is, and only
    // filter names can change.
    CarryWorkbook(pkg, Book, names, worksheetParts);
    if (!Book.differentialFormats.empty()) CarryStyles(pkg, Book.differentialFormats);

    static const QString typesPart = QStringLiteral("[Content_Types].xml");
    QString typesXml = pkg.Text(typesPart);
    // A template differs from a workbook only by the content type of its workbook part.
    if (asTemplate)
        typesXml.replace(QLatin1String("spreadsheetml.sheet.main+xml"),
                         QLatin1String("spreadsheetml.template.main+xml"));
    // Scans after the replacement, so the offsets match the text that is put.
    const auto typeEls = Scan(typesXml, pkg, typesPart);
    // Every Override collected by the steps above goes just before the root's end tag.
    pkg.Put(typesPart, Apply(typesXml, {{typeEls.front().closeStart, typeEls.front().closeStart, types}}));
    // If Checkpoint throws, Close never runs, and the destructor discards every change.
    if (Checkpoint) Checkpoint(); // the package is left as it was
    pkg.Close();
}

} // namespace sheet
