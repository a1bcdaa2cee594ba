#!/usr/bin/env python3
"""Writes the hand-made seeds of the data-file and report fuzzers into fuzz/corpus/<target>/.

The sample projects (examples/*.qvl) and a new project's file (quanvel-cli new) sit beside them;
these add the corners the samples do not reach: markup in every copied text, long and cp1251 texts,
a one-state model, graphs of both kinds and an accepted sweep with characteristics."""
import pathlib
import struct

def s(text):
    b = text if isinstance(text, bytes) else text.encode("cp1251")
    n = len(b)
    if n < 0xFF:
        return bytes([n]) + b
    if n < 0xFFFE:
        return b"\xff" + struct.pack("<H", n) + b
    return b"\xff\xff\xff" + struct.pack("<I", n) + b

def project(n, elements, chars, graphs, settings=(), steps=5, chars_computed=False, var_done=False,
            user=("", "", "01.02.2024", ""), probs=None, table=None):
    out = struct.pack("<HI", len(chars), 1)
    out += s(user[0]) + s(user[1]) + s(user[2]) + s(user[3])
    out += struct.pack("<HIIIHHIII", len(graphs), 1, int(chars_computed), 1, len(settings), steps,
                       int(var_done), 0, 2000)
    out += struct.pack("<H", len(elements))
    for name, value in elements:
        out += s(name) + struct.pack("<fII", value, 0, 0)
    out += struct.pack("<H", n)
    cells = n * n
    out += struct.pack("<%df" % cells, *[float((i % n) != (i // n)) for i in range(cells)])
    out += struct.pack("<%di" % cells, *[(i % len(elements)) - 1 if elements else -1 for i in range(cells)])
    out += struct.pack("<%df" % cells, *([1.0] * cells))
    out += struct.pack("<%df" % n, *(probs or [1.0 / n] * n))
    out += struct.pack("<IIII", 1, 1 if probs else 0, 1, 1)
    for initial, saved, step in settings:
        out += struct.pack("<fff", initial, saved, step)
    if var_done:
        rows = n + (len(chars) if chars_computed else 0)
        values = table or [0.125 * k for k in range(rows * steps)]
        out += struct.pack("<%df" % len(values), *values)
    for formula, name, value in chars:
        out += s(formula) + s(name) + struct.pack("<f", value)
    for axis in ((0, -5.0, 5.0, 1.0, 0, 1, 0), (1, 1.0, 5.0, 1.0, 1, 0, 12)):
        out += struct.pack("<IdddIIH", *axis)
    out += struct.pack("<d", 0.0)
    for name, number in graphs:
        out += struct.pack("<IHB", 0xFF, 1, 2) + s(name) + struct.pack("<IHHh", 0xFF00, 8, 3, number)
    return out

seeds = {
    "markup.qvl": project(
        2, [("la", 1.0), ("mu", 2.0)],
        [("<script>alert(1)</script>#", "A&B\"", 0.5), ("la/mu#", "<b>", 0.25)],
        [("\"><script>x</script>", -1), ("", 1)],
        settings=[(1.0, 1.0, 0.5), (2.0, 2.0, 0.0)], steps=3, chars_computed=True, var_done=True,
        user=("<script>", "a\"b", "<i>01.02.2024</i>", "&amp;"), probs=[0.5, 0.5]),
    "texts.qvl": project(
        3, [("x" * 254, 0.0), ("y1", 3.5)], [("p0+" + "1" * 300 + "#", bytes(range(0x80, 0x100)), 1.0)],
        [("p0", -1), (b"\xe3\xf0\xe0\xf4\xe8\xea", 0)],
        user=("Иван" * 60, "П" * 255, "01.02.2024", "1" * 254)),
    "onestate.qvl": project(1, [], [], [("p0", -1)], probs=[1.0]),
    "sweep.qvl": project(
        2, [("a", 1.0)], [("a*2#", "c", 2.0)], [("c", 0)],
        settings=[(1.0, 1.0, -1.0)], steps=4, chars_computed=False, var_done=True),
}

# The report fuzzer reads the same files.
for target in ("fuzz_datafile", "fuzz_report"):
    folder = pathlib.Path(__file__).resolve().parent / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)
