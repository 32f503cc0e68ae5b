#!/usr/bin/env python3
"""Writes a plain PDF invoice of N pages (default 20) for the stamping benchmark and the README's
picture: text on every page, a form field on the first, an outline entry per page.
Standard library only; the same bytes on every run.

    bench/stamp/make-document.py OUT.pdf [PAGES]
"""
import sys


def stream(content):
    data = content.encode("latin-1")
    return b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


def page_content(number, pages):
    lines = ["BT /F2 22 Tf 56 780 Td (INVOICE) Tj ET",
             "BT /F1 10 Tf 56 760 Td (No. 2026-0042    Issued 12 December 2026) Tj ET",
             "BT /F1 10 Tf 360 720 Td (Hokushin Trading Co., Ltd.) Tj ET",
             "BT /F1 10 Tf 360 706 Td (1-2-3 Marunouchi, Chiyoda-ku, Tokyo) Tj ET",
             "BT /F1 10 Tf 56 720 Td (To: ACME Corporation) Tj ET",
             "0.2 w 56 640 m 539 640 l S"]
    y = 620
    for row in range(1, 31):
        item = (number - 1) * 30 + row
        lines.append("BT /F1 9 Tf 56 %d Td (%04d  Seal-engraving service, item %d) Tj ET"
                     % (y, item, item))
        lines.append("BT /F1 9 Tf 460 %d Td (%7s yen) Tj ET" % (y, format(1000 + item * 37, ",")))
        y -= 16
    lines.append("BT /F1 8 Tf 270 40 Td (Page %d of %d) Tj ET" % (number, pages))
    return "\n".join(lines)


def main():
    out = sys.argv[1]
    pages = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    # 1 catalog, 2 pages, 3 info, 4 F1, 5 F2, 6 field, 7 outlines, then per page: page, content,
    # outline item.
    first = 8
    objects = {}
    kids = " ".join("%d 0 R" % (first + 3 * i) for i in range(pages))
    objects[1] = b"<< /Type /Catalog /Pages 2 0 R /Outlines 7 0 R /AcroForm << /Fields [6 0 R] " \
                 b"/DA (/F1 0 Tf 0 g) >> >>"
    objects[2] = ("<< /Type /Pages /Kids [%s] /Count %d /MediaBox [0 0 595 842] "
                  "/Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> >>" % (kids, pages)).encode()
    objects[3] = b"<< /Title (Invoice 2026-0042) /Author (Hokushin Trading) >>"
    objects[4] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
    objects[5] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>"
    objects[6] = ("<< /Type /Annot /Subtype /Widget /FT /Tx /T (approved_by) /V (Accounts) "
                  "/DA (/F1 10 Tf 0 g) /Rect [56 660 256 676] /P %d 0 R /F 4 >>" % first).encode()
    objects[7] = ("<< /Type /Outlines /First %d 0 R /Last %d 0 R /Count %d >>"
                  % (first + 2, first + 3 * (pages - 1) + 2, pages)).encode()
    for i in range(pages):
        page, content, item = first + 3 * i, first + 3 * i + 1, first + 3 * i + 2
        annots = " /Annots [6 0 R]" if i == 0 else ""
        objects[page] = ("<< /Type /Page /Parent 2 0 R /Contents %d 0 R%s >>"
                         % (content, annots)).encode()
        objects[content] = stream(page_content(i + 1, pages))
        links = ""
        if i > 0:
            links += " /Prev %d 0 R" % (item - 3)
        if i < pages - 1:
            links += " /Next %d 0 R" % (item + 3)
        objects[item] = ("<< /Title (Page %d) /Parent 7 0 R /Dest [%d 0 R /Fit]%s >>"
                         % (i + 1, page, links)).encode()
    pdf = b"%PDF-1.7\n"
    offsets = []
    for number in range(1, len(objects) + 1):
        offsets.append(len(pdf))
        pdf += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
    table = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        pdf += b"%010d 00000 n \n" % offset
    pdf += b"trailer\n<< /Size %d /Root 1 0 R /Info 3 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, table)
    with open(out, "wb") as f:
        f.write(pdf)


if __name__ == "__main__":
    main()
