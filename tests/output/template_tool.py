#!/usr/bin/env python3
"""Templates for the export's tests, made and read by openpyxl and zipfile, not by our code.

  rich OUT                  a template with two sheets, page setup, header and footer, print
                            titles, frozen panes, comments and defined names
  replace IN OUT PART FILE  IN with PART taken from FILE (added when IN has none)
  media IN OUT FILE         IN with its first picture's bytes taken from FILE
  bomb IN OUT PART MB       IN with PART padded to MB megabytes of blanks (a few hundred KB packed)
  declare IN OUT PART SIZE  IN with the unpacked size PART declares set to SIZE bytes
  read FILE                 what openpyxl sees of a workbook, as JSON
"""
import json
import shutil
import struct
import sys
import zipfile


def rich(out):
    from openpyxl import Workbook
    from openpyxl.comments import Comment
    from openpyxl.workbook.defined_name import DefinedName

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
    with zipfile.ZipFile(path) as z:
        out["media"] = sorted(n for n in z.namelist() if n.startswith("xl/media/"))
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
