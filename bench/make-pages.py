#!/usr/bin/env python3
"""make-pages.py PAGES OUT.pdf [--shared-forms] [--flat-names] — a PDF of PAGES text pages, standard
library only.

Shaped like a long manual rather than like a stack of blank pages, since the merge's cost
hides in what refers to pages: a page tree of nested nodes (32 kids each), a link on
every page to the next one (every third through a named destination, every fifth through
a GoTo action), a bookmark for every tenth page with one child for the page after it, a
name tree of destinations split into kids with limits, and page labels (roman numbers for
the front matter, then plain numbers).

With --shared-forms every page draws a form of its own, and all the forms sit in one
resource dictionary that the page tree's root hands down to every page, as some producers
write long documents: whatever walks a page's resources walks every form of the file.

With --flat-names the name tree is one unsorted array (last page first, as some producers
write it), and every link leads through a name, every other one through a name the tree
lacks: whatever looks names up by the tree's order alone must go through all of them.
"""
import sys

pages = int(sys.argv[1])
path = sys.argv[2]
shared_forms = "--shared-forms" in sys.argv[3:]
flat_names = "--flat-names" in sys.argv[3:]

objects = {}  # number -> bytes


def add(number, body):
    objects[number] = body if isinstance(body, bytes) else body.encode("latin-1")


# Fixed numbers first, then pages and their parts in blocks.
CATALOG, FONT, OUTLINES, LABELS, DESTS, RESOURCES = 1, 2, 3, 4, 5, 6
next_number = 7


def allocate(count=1):
    global next_number
    first = next_number
    next_number += count
    return first


page_ids = [allocate() for _ in range(pages)]
content_ids = [allocate() for _ in range(pages)]
link_ids = [allocate() for _ in range(pages)]
form_ids = [allocate() for _ in range(pages)] if shared_forms else []


def dest_name(i):
    return "page%07d" % i


# Page tree: leaves of up to 32 pages, nodes of up to 32 kids, up to the root.
level = [(pid, 1) for pid in page_ids]  # (object, page count)
parents = {}
while len(level) > 1 or not parents:
    upper = []
    for start in range(0, len(level), 32):
        group = level[start:start + 32]
        node = allocate()
        for kid, _ in group:
            parents[kid] = node
        count = sum(n for _, n in group)
        upper.append((node, count))
        kids = " ".join("%d 0 R" % kid for kid, _ in group)
        add(node, "<< /Type /Pages /Kids [%s] /Count %d PARENT >>" % (kids, count))
    level = upper
root_pages = level[0][0]
for node in set(parents.values()):
    body = objects[node].decode("latin-1")
    parent = parents.get(node)
    inherited = " /Resources %d 0 R" % RESOURCES if shared_forms else ""
    add(node, body.replace("PARENT", "/Parent %d 0 R" % parent if parent else inherited))

fonts = "/Font << /F1 %d 0 R >>" % FONT
if shared_forms:
    forms = " ".join("/Fm%d %d 0 R" % (i, form_ids[i]) for i in range(pages))
    add(RESOURCES, "<< %s /XObject << %s >> >>" % (fonts, forms))
    for i in range(pages):
        drawing = "0 0 m %d %d l S" % (100 + i % 400, 100 + i % 600)
        add(form_ids[i], "<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Length %d >>\n"
            "stream\n%s\nendstream" % (len(drawing), drawing))

for i in range(pages):
    text = "BT /F1 24 Tf 72 720 Td (Page %d of %d) Tj ET" % (i + 1, pages)
    if shared_forms:
        text += " /Fm%d Do" % i
    add(content_ids[i], "<< /Length %d >>\nstream\n%s\nendstream" % (len(text), text))
    target = (i + 1) % pages
    if flat_names:
        dest = "/Dest (%s)" % (dest_name(target) if i % 2 == 0 else "gone%07d" % target)
    elif i % 3 == 0:
        dest = "/Dest (%s)" % dest_name(target)
    elif i % 5 == 0:
        dest = "/A << /S /GoTo /D [%d 0 R /Fit] >>" % page_ids[target]
    else:
        dest = "/Dest [%d 0 R /XYZ 0 792 0]" % page_ids[target]
    add(link_ids[i], "<< /Type /Annot /Subtype /Link /Rect [72 700 300 740] /Border [0 0 0] %s >>"
        % dest)
    resources = "" if shared_forms else "/Resources << %s >> " % fonts
    add(page_ids[i], "<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
        "%s/Annots [%d 0 R] >>" % (parents[page_ids[i]], content_ids[i], resources, link_ids[i]))

add(FONT, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")

# Named destinations, leaves of 64 names under one root.
leaves = []
for start in range(0, 0 if flat_names else pages, 64):
    leaf = allocate()
    names = " ".join("(%s) [%d 0 R /XYZ 0 792 0]" % (dest_name(i), page_ids[i])
                     for i in range(start, min(start + 64, pages)))
    last = min(start + 64, pages) - 1
    add(leaf, "<< /Names [%s] /Limits [(%s) (%s)] >>" % (names, dest_name(start), dest_name(last)))
    leaves.append(leaf)
if flat_names:
    add(DESTS, "<< /Names [%s] >>" % " ".join("(%s) [%d 0 R /XYZ 0 792 0]" % (dest_name(i), page_ids[i])
                                              for i in reversed(range(pages))))
else:
    add(DESTS, "<< /Kids [%s] >>" % " ".join("%d 0 R" % leaf for leaf in leaves))

# Bookmarks: one for every tenth page, each with one child.
tops = list(range(0, pages, 10))
top_ids = [allocate() for _ in tops]
child_ids = [allocate() for _ in tops]
for n, i in enumerate(tops):
    links = ""
    if n > 0:
        links += " /Prev %d 0 R" % top_ids[n - 1]
    if n + 1 < len(tops):
        links += " /Next %d 0 R" % top_ids[n + 1]
    child = min(i + 1, pages - 1)
    add(top_ids[n], "<< /Title (Chapter %d) /Parent %d 0 R /Dest [%d 0 R /Fit]%s /First %d 0 R "
        "/Last %d 0 R /Count -1 >>" % (n + 1, OUTLINES, page_ids[i], links, child_ids[n],
                                        child_ids[n]))
    add(child_ids[n], "<< /Title (Section %d.1) /Parent %d 0 R /Dest (%s) >>"
        % (n + 1, top_ids[n], dest_name(child)))
add(OUTLINES, "<< /Type /Outlines /First %d 0 R /Last %d 0 R /Count %d >>"
    % (top_ids[0], top_ids[-1], len(tops)))

add(LABELS, "<< /Nums [0 << /S /r >> %d << /S /D >>] >>" % min(10, pages - 1))
add(CATALOG, "<< /Type /Catalog /Pages %d 0 R /Outlines %d 0 R /PageLabels %d 0 R "
    "/Names << /Dests %d 0 R >> /PageMode /UseOutlines >>" % (root_pages, OUTLINES, LABELS, DESTS))

out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
offsets = {}
for number in sorted(objects):
    offsets[number] = len(out)
    out += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
size = max(objects) + 1
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % size
for number in range(1, size):
    if number in offsets:
        out += b"%010d 00000 n \n" % offsets[number]
    else:
        out += b"0000000000 65535 f \n"
out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, CATALOG, xref)
with open(path, "wb") as f:
    f.write(out)
