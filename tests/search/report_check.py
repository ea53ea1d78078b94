#!/usr/bin/env python3
"""Checks the search reports that search_report_run_test wrote, with tools that are not ours.

Reads FOLDER/reports.txt, one line per report: NAME|PAGES|PNG|MARKS|LIST. Every report must
pass `qpdf --check`, `pdfinfo` must report PAGES pages, and `pdftotext` must read it (its pages
are pictures, so it finds no words). The drawn title page must show ink in its first list
row. MARKS names rows of the title page, each "+N" (row N carries the mark of a document
without its first page, left of the row) or "-N" (it does not); with a marked row the page
must show the note below its rows. With PNG, its first page is rendered into
build/screenshots/PNG-title-page.png; with LIST ("-" or "+") its second page too, as
PNG-list-page.png, and that page (a list page of one row, unmarked or marked) must show ink in
that row only, and, when marked, in its mark and the note below the rows.
"""
import subprocess
import sys
from pathlib import Path


def run(args, binary=False):
    out = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                         timeout=120)
    return out.returncode, out.stdout if binary else out.stdout.decode(errors="replace")


def grey(pdf, page):
    """Page `page` at 75 dpi as (width, height, bytes) of a PGM."""
    code, data = run(["pdftoppm", "-gray", "-r", "75", "-f", str(page), "-l", str(page), str(pdf)], True)
    if code != 0:
        raise RuntimeError(data.decode(errors="replace"))
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    return int(fields[1]), int(fields[2]), data[at + 1:]


def ink(image, top, bottom, left=0.0, right=0.5):
    """Dark pixels between the two heights and the two widths (fractions of the page)."""
    width, height, pixels = image
    count = 0
    for y in range(int(top * height), int(bottom * height)):
        row = pixels[y * width:(y + 1) * width]
        count += sum(1 for v in row[int(left * width):int(right * width)] if v < 160)
    return count


# The drawn pages in pixels of the templates (2550 x 3300): a row's text starts at x = 150,
# the mark of a document without its first page stands at x = 110, and the rows of the first
# page begin at y = 550, of later pages at y = 350, 50 apart; the note stands where a 47th
# row would.
PAGE_W, PAGE_H = 2550.0, 3300.0
MARGIN = (100 / PAGE_W, 140 / PAGE_W)


def row_band(first, row):
    top = first + (row - 1) * 50
    return top / PAGE_H, (top + 50) / PAGE_H


def marked(image, first, row):
    top, bottom = row_band(first, row)
    return ink(image, top, bottom, *MARGIN) > 0


def main():
    folder = Path(sys.argv[1])
    shots = Path(sys.argv[2])
    failures = []
    for line in (folder / "reports.txt").read_text().splitlines():
        name, pages, png, marks, listed = line.split("|")
        pdf = folder / name
        code, text = run(["qpdf", "--check", str(pdf)])
        if code != 0:
            failures.append("%s: qpdf --check: %s" % (name, text))
        code, text = run(["pdfinfo", str(pdf)])
        found = [l.split()[1] for l in text.splitlines() if l.startswith("Pages:")]
        if code != 0 or found != [pages]:
            failures.append("%s: pdfinfo says %s pages, expected %s" % (name, found, pages))
        code, text = run(["pdftotext", str(pdf), "-"])
        if code != 0:
            failures.append("%s: pdftotext failed: %s" % (name, text))
        elif text.strip():
            failures.append("%s: pdftotext found text on picture pages: %r" % (name, text[:80]))
        # First list row at y = 550..600 of 3300; the title block above it.
        title = grey(pdf, 1)
        if ink(title, 550 / 3300, 600 / 3300) == 0 or ink(title, 290 / 3300, 340 / 3300) == 0:
            failures.append("%s: the title page shows no project line or first row" % name)
        rows = [(m[0] == "+", int(m[1:])) for m in marks.split(",") if m]
        for want, row in rows:
            if marked(title, 550, row) != want:
                failures.append("%s: row %d of the title page is %s" % (name, row, "not marked" if want else
                                                                           "marked"))
        if any(want for want, _ in rows) and ink(title, *row_band(550, 47)) == 0:
            failures.append("%s: the title page marks a row but has no note" % name)
        if png:
            shots.mkdir(parents=True, exist_ok=True)
            for page, what in ((1, "title"), (2, "list"))[:2 if listed else 1]:
                run(["pdftoppm", "-png", "-r", "40", "-singlefile", "-f", str(page), "-l", str(page), str(pdf),
                     str(shots / ("%s-%s-page" % (png, what)))])
        if listed:
            page = grey(pdf, 2)
            note = row_band(350, 47)
            one_row = (ink(page, *row_band(350, 1)) > 0 and ink(page, 420 / PAGE_H, note[0]) == 0
                       and ink(page, note[1] + 20 / PAGE_H, 3000 / PAGE_H) == 0)
            if not one_row or marked(page, 350, 1) != (listed == "+") or \
                    (ink(page, *note) > 0) != (listed == "+"):
                failures.append("%s: the list page does not hold exactly its one %s row" %
                                (name, "marked" if listed == "+" else "unmarked"))
        print("%s: %s pages, %d bytes" % (name, pages, pdf.stat().st_size))
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
