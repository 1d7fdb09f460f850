#!/usr/bin/env python3
"""Templates for the export's tests, made and read by openpyxl and zipfile, not by our code.

  rich OUT                  a template with two sheets, page setup, header and footer, print
                            titles, frozen panes, comments, defined names, a chart beside a
                            picture, a chart on the other sheet, a chart sheet between the
                            sheets, an autofilter, a data validation list and conditional formats
  replace IN OUT PART FILE  IN with PART taken from FILE (added when IN has none)
  media IN OUT FILE         IN with its first picture's bytes taken from FILE
  bomb IN OUT PART MB       IN with PART padded to MB megabytes of blanks (a few hundred KB packed)
  declare IN OUT PART SIZE  IN with the unpacked size PART declares set to SIZE bytes
  read FILE                 what openpyxl sees of a workbook, as JSON
"""
import hashlib
import json
import re
import shutil
import struct
import sys
import zipfile
import zlib


def png(width, height, rgb):
    """A one-colour PNG, made without an imaging library."""

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def rich(out):
    from openpyxl import Workbook
    from openpyxl.chart import BarChart, LineChart, PieChart, Reference
    from openpyxl.comments import Comment
    from openpyxl.drawing.image import Image
    from openpyxl.formatting.rule import CellIsRule, ColorScaleRule
    from openpyxl.styles import PatternFill
    from openpyxl.workbook.defined_name import DefinedName
    from openpyxl.worksheet.datavalidation import DataValidation

    class Png(Image):
        # openpyxl wants an imaging library to read a picture's size; this one knows its own.
        def __init__(self, data, width, height):
            self.ref, self.data, self.width, self.height, self.format = None, data, width, height, "png"

        def _data(self):
            return self.data

    wb = Workbook()
    ws = wb.active
    ws.title = "Week"
    ws["K1"] = "Prepared for the team"
    ws["K1"].comment = Comment("Ask Ann before changing", "Ann")
    ws.page_setup.orientation = "landscape"
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.oddHeader.center.text = "Team schedule"
    ws.oddFooter.right.text = "Page &P of &N"
    ws.print_title_rows = "1:2"
    ws.freeze_panes = "C3"
    notes = wb.create_sheet("Notes")
    notes["A1"] = "Holidays"
    notes["A2"] = 42
    notes["B2"].comment = Comment("Checked", "Bob")
    wb.defined_names.append(DefinedName("Rates", attr_text="Notes!$A$2"))
    local = DefinedName("Header", attr_text="Week!$A$1:$I$1", localSheetId=0)
    wb.defined_names.append(local)

    for row, hours in enumerate((6, 8, 7, 9), start=2):
        notes.cell(row=row, column=3, value=hours)
    hours = Reference(notes, min_col=3, min_row=2, max_row=5)
    bars = BarChart()
    bars.title = "Hours"
    bars.add_data(hours)
    ws.add_chart(bars, "K5")
    logo = Png(png(8, 8, (200, 40, 40)), 8, 8)
    logo.anchor = "K3"
    ws.add_image(logo)
    share = PieChart()
    share.add_data(hours)
    notes.add_chart(share, "E2")  # a sheet without pictures
    trend = wb.create_chartsheet("Trend", 1)  # between Week and Notes
    line = LineChart()
    line.title = "Trend"
    line.add_data(hours)
    trend.add_chart(line)
    # A name of Notes, which the chart sheet before it moves to number 2.
    wb.defined_names.append(DefinedName("Hours", attr_text="Notes!$C$2:$C$5", localSheetId=2))

    ws.auto_filter.ref = "K1:M20"
    answers = DataValidation(type="list", formula1='"Yes,No"', allow_blank=True)
    answers.add("M2:M20")
    ws.add_data_validation(answers)
    red = PatternFill(start_color="FFFF0000", end_color="FFFF0000", fill_type="solid")
    notes.conditional_formatting.add("C2:C5", CellIsRule(operator="greaterThan", formula=["7"], fill=red))
    notes.conditional_formatting.add(
        "A2:A9", ColorScaleRule(start_type="min", start_color="FFF8696B", end_type="max", end_color="FF63BE7B")
    )
    wb.template = True
    wb.save(out)


def copy_with(src, out, part, data):
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
        names = zin.namelist()
        for name in names:
            zout.writestr(name, data if name == part else zin.read(name))
        if part not in names:
            zout.writestr(part, data)


def first_media(src):
    with zipfile.ZipFile(src) as z:
        return sorted(n for n in z.namelist() if n.startswith("xl/media/"))[0]


def bomb(src, out, part, megabytes):
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as zout:
        for name in zin.namelist():
            if name != part:
                zout.writestr(name, zin.read(name))
                continue
            with zout.open(name, "w", force_zip64=True) as f:
                f.write(b'<?xml version="1.0"?>\n<worksheet>')
                chunk = b" " * (1 << 20)
                for _ in range(megabytes):
                    f.write(chunk)
                f.write(b"</worksheet>")


def declare(src, out, part, size):
    shutil.copyfile(src, out)
    with open(out, "r+b") as f:
        data = bytearray(f.read())
        name = part.encode()
        # The local header (size at offset 22) and the central directory entry (offset 24).
        for signature, offset, name_at in ((b"PK\x03\x04", 22, 30), (b"PK\x01\x02", 24, 46)):
            at = 0
            while True:
                at = data.find(signature, at)
                if at < 0:
                    break
                length = struct.unpack_from("<H", data, at + name_at - 4 if signature == b"PK\x03\x04" else at + 28)[0]
                if data[at + name_at : at + name_at + length] == name:
                    struct.pack_into("<I", data, at + offset, size)
                at += 4
        f.seek(0)
        f.write(data)


def charted(chart):
    return {
        "type": type(chart).__name__,
        "series": [s.val.numRef.f for s in chart.series],
        "anchor": chart.anchor._from.col if hasattr(chart.anchor, "_from") else None,
    }


def read(path):
    from openpyxl import load_workbook

    wb = load_workbook(path)
    out = {"sheets": [], "names": {}}
    for ws in wb.worksheets:
        comments = {}
        for row in ws.iter_rows():
            for cell in row:
                if cell.comment is not None:
                    comments[cell.coordinate] = [cell.comment.text, cell.comment.author]
        values = {}
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is not None:
                    values[cell.coordinate] = cell.value
        out["sheets"].append(
            {
                "title": ws.title,
                "orientation": ws.page_setup.orientation,
                "fitToPage": bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage),
                # Absent, each is the format's default of 1.
                "fitToWidth": 1 if ws.page_setup.fitToWidth is None else ws.page_setup.fitToWidth,
                "fitToHeight": 1 if ws.page_setup.fitToHeight is None else ws.page_setup.fitToHeight,
                "header": ws.oddHeader.center.text,
                "footer": ws.oddFooter.right.text,
                "printTitleRows": ws.print_title_rows,
                "freezePanes": ws.freeze_panes,
                "comments": comments,
                "values": values,
                "fills": {
                    c: ws[c].fill.fgColor.rgb if ws[c].fill.fill_type else None for c in values
                },
            }
        )
    for sheet, entry in zip(wb.worksheets, out["sheets"]):
        entry["charts"] = [charted(c) for c in sheet._charts]
        entry["autoFilter"] = sheet.auto_filter.ref
        entry["validations"] = [
            {"type": dv.type, "formula1": dv.formula1, "sqref": str(dv.sqref)} for dv in sheet.data_validations.dataValidation
        ]
        formats = []
        for cf in sheet.conditional_formatting:
            for rule in cf.rules:
                fill = rule.dxf.fill if rule.dxf is not None else None
                formats.append(
                    {
                        "range": str(cf.sqref),
                        "type": rule.type,
                        "operator": rule.operator,
                        "formula": list(rule.formula),
                        "fill": fill.fgColor.rgb if fill is not None and fill.fgColor is not None else None,
                        "colors": [c.rgb for c in rule.colorScale.color] if rule.colorScale else [],
                    }
                )
        entry["conditionalFormats"] = formats
    out["sheetnames"] = wb.sheetnames
    out["chartsheets"] = [{"title": cs.title, "charts": [charted(c) for c in cs._charts]} for cs in wb.chartsheets]
    with zipfile.ZipFile(path) as z:
        out["media"] = sorted(n for n in z.namelist() if n.startswith("xl/media/"))
        out["pngSizes"] = [
            list(struct.unpack(">II", z.read(n)[16:24])) for n in out["media"] if z.read(n).startswith(b"\x89PNG")
        ]
        workbook = z.read("xl/workbook.xml").decode()
        themes = [n for n in z.namelist() if n.startswith("xl/theme/")]
        out["themes"] = [hashlib.sha1(z.read(n)).hexdigest() for n in themes]
    # openpyxl keeps no name of a filter: the workbook's own text tells.
    out["filterNames"] = re.findall(r"<definedName[^>]*_FilterDatabase[^>]*>[^<]*</definedName>", workbook)
    for dn in wb.defined_names.definedName:
        key = dn.name if dn.localSheetId is None else "%s@%s" % (dn.name, dn.localSheetId)
        out["names"][key] = dn.attr_text
    print(json.dumps(out, default=str))


def main(argv):
    command = argv[1]
    if command == "rich":
        rich(argv[2])
    elif command == "replace":
        with open(argv[5], "rb") as f:
            copy_with(argv[2], argv[3], argv[4], f.read())
    elif command == "media":
        with open(argv[4], "rb") as f:
            copy_with(argv[2], argv[3], first_media(argv[2]), f.read())
    elif command == "bomb":
        bomb(argv[2], argv[3], argv[4], int(argv[5]))
    elif command == "declare":
        declare(argv[2], argv[3], argv[4], int(argv[5]))
    elif command == "read":
        read(argv[2])
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
