"""Independent DXF writer and reader for the interoperability test (needs python3-ezdxf).

    ezdxf_interop.py write FOLDER
        Writes r12.dxf, r2000_932.dxf (code page ANSI_932) and r2010.dxf into FOLDER.
    ezdxf_interop.py check FILE ATTRIBUTE TEXT
        Reads FILE, audits it (no errors, nothing to fix) and checks the engine's edits: the terminal's attribute NO holds
        ATTRIBUTE, a TEXT reads TEXT, a closed polyline runs through (0,0) (10,0) (10,5) (0,5)
        and the layer TERM is unlocked. Prints what is wrong and exits 1, or prints "ok".
"""
import os
import sys

import ezdxf


def build(version, japanese):
    doc = ezdxf.new(version)
    if version == "R2000":
        doc.encoding = "cp932"
    doc.layers.add("WIRE", color=1)
    doc.layers.add("TERM", color=3).lock()
    doc.layers.add("HIDDEN", color=5).off()
    doc.layers.add("ORG_SYM", color=2)
    if japanese:
        doc.layers.add("配線", color=4)

    block = doc.blocks.new("TERM")
    block.add_circle((0, 0), 1)
    block.add_attdef("NO", (0, 0), dxfattribs={"height": 2.5})
    block.add_attdef("C1", (1, 2), text="P", dxfattribs={"layer": "ORG_SYM", "flags": 2, "height": 1})

    msp = doc.modelspace()
    msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "WIRE"})
    insert = msp.add_blockref("TERM", (10, 20), dxfattribs={"layer": "TERM"})
    insert.add_attrib("NO", "端子1" if japanese else "T-1", (10, 20), dxfattribs={"height": 2.5})
    msp.add_text("配線番号" if japanese else "ABC",
                 dxfattribs={"height": 2.5, "layer": "配線" if japanese else "WIRE", "insert": (0, 50)})
    if version == "R12":
        msp.add_polyline2d([(0, 0), (5, 0), (5, 5)], close=True)
    else:
        msp.add_lwpolyline([(0, 0), (5, 0), (5, 5)], close=True)
    msp.add_circle((50, 50), 5)
    return doc


def write(folder):
    build("R12", False).saveas(os.path.join(folder, "r12.dxf"))
    build("R2000", True).saveas(os.path.join(folder, "r2000_932.dxf"))
    build("R2010", True).saveas(os.path.join(folder, "r2010.dxf"))


def decoded(value):
    """The reader keeps "\\U+XXXX" escapes of characters outside the code page as written."""
    return ezdxf.decode_dxf_unicode(value) if ezdxf.has_dxf_unicode(value) else value


def check(path, attribute, text):
    problems = []
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for error in auditor.errors:
        problems.append("audit error: " + str(error.message))
    for fix in auditor.fixes:
        problems.append("audit had to fix: " + str(fix.message))
    msp = doc.modelspace()

    values = [decoded(a.dxf.text) for i in msp.query("INSERT") for a in i.attribs if a.dxf.tag == "NO"]
    if attribute not in values:
        problems.append("attribute NO values %r lack %r" % (values, attribute))
    texts = [decoded(t.dxf.text) for t in msp.query("TEXT")]
    if text not in texts:
        problems.append("texts %r lack %r" % (texts, text))

    wanted = [(0.0, 0.0), (10.0, 0.0), (10.0, 5.0), (0.0, 5.0)]
    found = False
    for polyline in msp.query("LWPOLYLINE POLYLINE"):
        if polyline.dxftype() == "LWPOLYLINE":
            points = [(p[0], p[1]) for p in polyline.get_points("xy")]
        else:
            points = [(v.dxf.location.x, v.dxf.location.y) for v in polyline.vertices]
        closed = polyline.closed if polyline.dxftype() == "LWPOLYLINE" else polyline.is_closed
        if points == wanted and closed:
            found = True
            if doc.dxfversion > "AC1009" and polyline.dxf.owner != msp.block_record_handle:
                problems.append("the new polyline is owned by %s" % polyline.dxf.owner)
    if not found:
        problems.append("no closed polyline through %r" % wanted)
    if doc.layers.get("TERM").is_locked():
        problems.append("layer TERM is still locked")

    print("\n".join(problems) if problems else "ok")
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "write":
        write(sys.argv[2])
        sys.exit(0)
    if len(sys.argv) == 5 and sys.argv[1] == "check":
        sys.exit(check(sys.argv[2], sys.argv[3], sys.argv[4]))
    print(__doc__)
    sys.exit(2)
