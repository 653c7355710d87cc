#!/usr/bin/env python3
"""Times two commands in alternating pairs and reports their CPU time and peak memory.

    paired_runs.py [--runs N] [--warmup N] -- COMMAND_A... -- COMMAND_B...

Each run's CPU time (user + system) and peak resident memory come from the
kernel's accounting of that child (wait4), so other work on the machine barely
moves them, unlike wall time. Prints one line of JSON: the median CPU seconds
of each command, the median of the per-pair ratios A/B, and the largest peak
resident memory of each in KiB.
"""
import json
import os
import statistics
import subprocess
import sys


def run_once(command):
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(command, stdout=null, stderr=null)
        _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"paired_runs.py: {' '.join(command)} exited with {child.returncode}")
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def main(argv):
    runs, warmup = 21, 3
    while argv and argv[0] != "--":
        option, value = argv[0], argv[1]
        if option == "--runs":
            runs = int(value)
        elif option == "--warmup":
            warmup = int(value)
        else:
            sys.exit(f"paired_runs.py: unknown option {option}")
        argv = argv[2:]
    if argv.count("--") != 2:
        sys.exit(__doc__)
    split = argv.index("--", 1)
    first, second = argv[1:split], argv[split + 1:]
    for _ in range(warmup):
        run_once(first)
        run_once(second)
    cpu_a, cpu_b, rss_a, rss_b, ratios = [], [], [], [], []
    for _ in range(runs):
        a, ra = run_once(first)
        b, rb = run_once(second)
        cpu_a.append(a)
        cpu_b.append(b)
        rss_a.append(ra)
        rss_b.append(rb)
        ratios.append(a / b if b > 0 else float("inf"))
    print(json.dumps({
        "cpu_a": statistics.median(cpu_a), "cpu_b": statistics.median(cpu_b),
        "ratio": statistics.median(ratios), "rss_a": max(rss_a), "rss_b": max(rss_b),
    }))


if __name__ == "__main__":
    main(sys.argv[1:])
