#!/usr/bin/env python3
"""chord_table_process.py QIRN [RUNS]: the 360-row chord table of radius 60
as a whole process, `qirn table` beside the same table recomputed by
chord_table_mpmath.py (mpmath), both to two sexagesimal places. Checks that
the two give the same entries, then prints a Markdown table of wall-clock
times (minimum and median of RUNS runs) against the goals, judged on the
minimum: qirn under 10 ms and at least ten times faster than the script."""
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(cmd, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return min(times) * 1e3, statistics.median(times) * 1e3


def main():
    qirn = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    table = [qirn, "table", "CH", "--radius", "60", "--from", "0;30", "--to", "180", "--step", "0;30",
             "--places", "2"]
    script = [sys.executable, os.path.join(HERE, "chord_table_mpmath.py")]

    ours = subprocess.run(table + ["--format", "tsv", "--columns", "argument,entry"], capture_output=True,
                          text=True, check=True).stdout.splitlines()[1:]
    theirs = subprocess.run(script, capture_output=True, text=True, check=True).stdout.splitlines()
    ours = [line.replace("\t", " ") for line in ours]
    if ours != theirs:
        bad = next(i for i, (a, b) in enumerate(zip(ours, theirs)) if a != b) if len(ours) == len(theirs) else -1
        print(f"the entries differ (row {bad + 1})", file=sys.stderr)
        return 1

    q_min, q_med = timed(table, runs)
    p_min, p_med = timed(script, max(5, runs // 3))
    # The goals are judged on the minimum: on a shared machine the other
    # load only ever adds time, so the fastest run is the program's own cost.
    ratio = p_min / q_min
    print(f"Chord table, 360 rows to two places, whole process ({runs} runs; entries identical)\n")
    print("| command | min ms | median ms | goal | met |")
    print("|---|---:|---:|---|---|")
    print(f"| qirn table CH --radius 60 --from 0;30 --to 180 --step 0;30 --places 2 | {q_min:.1f} | {q_med:.1f} "
          f"| min under 10 ms | {'yes' if q_min < 10 else 'no'} |")
    print(f"| python3 chord_table_mpmath.py (mpmath) | {p_min:.1f} | {p_med:.1f} | min ratio {ratio:.0f}x, at least 10x "
          f"| {'yes' if ratio >= 10 else 'no'} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
