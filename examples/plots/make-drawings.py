#!/usr/bin/env python3
"""Writes the small drawings the sample plot command files name, into drawings/ beside
this script: blank sheets with a frame, as TIFF (bilevel, PackBits) and PDF files of
the paper sizes their names say. Run it again to get them back after the print tool
has removed them (it deletes the drawings of a job it registered)."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "drawings")
MM_PER_INCH = 25.4

# name, width mm, height mm (portrait sizes stand, landscape ones lie)
DRAWINGS = [
    ("A-1001.tif", 420, 297),  # A3 landscape
    ("A-1002.pdf", 210, 297),  # A4 portrait
    ("B-2001.tif", 594, 420),  # A2 landscape
    ("B-2002.pdf", 594, 841),  # A1 portrait
    ("C-3001.tif", 297, 420),  # A3 portrait
]


def packbits(row: bytes) -> bytes:
    out = bytearray()
    i = 0
    while i < len(row):
        run = 1
        while i + run < len(row) and run < 128 and row[i + run] == row[i]:
            run += 1
        if run > 1:
            out += bytes([257 - run, row[i]])
            i += run
            continue
        start = i
        while i < len(row) and i - start < 128 and (i + 1 >= len(row) or row[i + 1] != row[i]):
            i += 1
        if i == start:
            i += 1
        out += bytes([i - start - 1]) + row[start:i]
    return bytes(out)


def framed_rows(width: int, height: int):
    row_bytes = (width + 7) // 8
    full = bytes([0xFF] * row_bytes)
    side = bytearray(row_bytes)
    side[0] |= 0x80
    side[(width - 1) // 8] |= 0x80 >> ((width - 1) % 8)
    for y in range(height):
        yield full if y in (0, height - 1) else bytes(side)


def write_tiff(path: str, width_mm: int, height_mm: int, dpi: int = 100) -> None:
    width = round(width_mm / MM_PER_INCH * dpi)
    height = round(height_mm / MM_PER_INCH * dpi)
    data = b"".join(packbits(row) for row in framed_rows(width, height))
    entries = 12
    ifd_offset = 8
    rational_offset = ifd_offset + 2 + entries * 12 + 4
    data_offset = rational_offset + 16
    tags = [
        (256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 1), (259, 3, 1, 32773),
        (262, 3, 1, 0), (273, 4, 1, data_offset), (277, 3, 1, 1), (278, 4, 1, height),
        (279, 4, 1, len(data)), (282, 5, 1, rational_offset), (283, 5, 1, rational_offset + 8),
        (296, 3, 1, 2),
    ]
    out = bytearray(b"II" + struct.pack("<HI", 42, ifd_offset) + struct.pack("<H", entries))
    for tag, kind, count, value in tags:
        packed = struct.pack("<HH", value, 0) if kind == 3 else struct.pack("<I", value)
        out += struct.pack("<HHI", tag, kind, count) + packed
    out += struct.pack("<I", 0) + struct.pack("<IIII", dpi, 1, dpi, 1) + data
    with open(path, "wb") as f:
        f.write(out)


def write_pdf(path: str, width_mm: int, height_mm: int) -> None:
    width = round(width_mm / MM_PER_INCH * 72)
    height = round(height_mm / MM_PER_INCH * 72)
    content = f"2 w 10 10 {width - 20} {height - 20} re S".encode()
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {width} {height}] /Contents 4 0 R >>".encode(),
        b"<< /Length " + str(len(content)).encode() + b" >>\nstream\n" + content + b"\nendstream",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n".encode() + body + b"\nendobj\n"
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    for offset in offsets:
        out += f"{offset:010d} 00000 n \n".encode()
    out += f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
    with open(path, "wb") as f:
        f.write(out)


def main() -> None:
    os.makedirs(HERE, exist_ok=True)
    for name, width_mm, height_mm in DRAWINGS:
        path = os.path.join(HERE, name)
        if name.endswith(".tif"):
            write_tiff(path, width_mm, height_mm)
        else:
            write_pdf(path, width_mm, height_mm)
        print(f"{path}: {width_mm} x {height_mm} mm")


if __name__ == "__main__":
    main()
