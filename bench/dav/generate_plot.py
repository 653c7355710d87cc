#!/usr/bin/env python3
"""Writes a Shift_JIS plot command file with N drawings and three departments."""
import sys

def main() -> None:
    if len(sys.argv) != 3:
        sys.exit("usage: generate_plot.py DRAWINGS OUTPUT")
    count, output = int(sys.argv[1]), sys.argv[2]
    departments = ["設計部", "製造部", "品質保証部"]
    lines = ['<?xml version="1.0" encoding="Shift_JIS"?>', "<Plot>", "  <PlotControl>",
             "    <PlotUser>user1</PlotUser>", "    <PlotDepartment>製造部</PlotDepartment>",
             "    <PlotKind>K</PlotKind>", "  </PlotControl>", "  <DrawingList>"]
    for n in range(1, count + 1):
        lines += [
            "    <Drawing>",
            f'      <FileName FileTitle="図面{n:05d}.tif">/srv/drawings/部品&amp;組立/図面{n:05d}.tif</FileName>',
            f"      <SerialNo>{n}</SerialNo>",
            f"      <PlanNo>ABC-{n:05d}</PlanNo>",
            "      <LayoutItems>",
            f'        <Field Name="図番" Value="ABC-{n:05d}"/>',
            '        <Field Name="改訂" Value="B"/>',
            "      </LayoutItems>",
            "    </Drawing>"]
    lines += ["  </DrawingList>", "  <OriginalDepartment>"]
    lines += [f'    <OutputControl Name="{d}"/>' for d in departments]
    lines += ["  </OriginalDepartment>", "</Plot>", ""]
    with open(output, "wb") as out:
        out.write("\n".join(lines).encode("cp932"))

if __name__ == "__main__":
    main()
