#!/usr/bin/env python3
"""Writes a Shift_JIS CSV plot list of N drawings (CR LF, as Windows programs save
it) with 5 departments x 6 attributes, and an empty drawing file for every row."""
import os
import sys

DEPARTMENTS = ["設計部", "製造部", "品質保証部", "資材部", "営業部"]
ATTRIBUTES = ["部数", "マージン", "スタンプ_A1_縦", "変倍_A2_%", "左回転_A3", "ステープル_縦_1"]


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit("usage: generate_list.py DRAWINGS FOLDER")
    count, folder = int(sys.argv[1]), sys.argv[2]
    drawings = os.path.join(folder, "drawings")
    os.makedirs(drawings, exist_ok=True)
    header = ["ファイル名", "図面番号", "図面名", "出図者", "出図部署", "出図種別"]
    header += [f"{d}:{a}" for d in DEPARTMENTS for a in ATTRIBUTES]
    lines = [",".join(header)]
    for n in range(1, count + 1):
        path = os.path.join(drawings, f"図面{n:05d}.tif")
        open(path, "wb").close()
        row = [path, f"ABC-{n:05d}", f"組立図 {n}", "user1", "製造部", "K"]
        for d in range(len(DEPARTMENTS)):
            row += [str((n + d) % 4), str(n % 10), "STAMP1", str(50 + n % 100), "オン" if n % 2 else "オフ", "101"]
        lines.append(",".join(row))
    with open(os.path.join(folder, "list.csv"), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


if __name__ == "__main__":
    main()
