#!/usr/bin/env python3
"""Whole-run benchmark of brixnel against the floor of its work.

Generates a large definition file (7.5 million data lines, about 150 MB, CR LF
line ends) and a small one (100 lines), then times, alternating within one
run so that the machine's noise hits both sides alike:
  - brixnel on the large file against the floor command
      sh -c 'cat FILE FILE > /dev/null && head -c N /dev/zero > floor.bin'
    (read the input twice, write as many bytes as the two tables hold);
  - brixnel on the small file, both tables already on disk, against
    bench/floor.c (built here with `cc -O2 -static`): a minimal C program
    that does the same file work, the input read and a table created with
    truncation and written, twice;
  - brixnel on the small file against /bin/true (the cost of a process);
  - brixdump on the large file's tables, and brixnel on its text, checking
    that the tables come back identical.
It prints the median times and ratios, and the peak resident memory of
brixnel on both files as /usr/bin/time -v reports it.

With --baseline PATH (another build of brixnel, an earlier commit's say),
that program is timed too, in the same alternation as brixnel and the floor
(baseline, brixnel, floor, baseline, ...), and both ratios are reported for
the large and the small file, with the peak memory of both.

The work directory (about 0.5 GB) is removed when the script ends, unless
--keep is given; with --work DIR only the files the script made in DIR are
removed, and DIR itself if the script created it. A kept directory's input
files are used again by later runs (REGENERATE=1 makes them afresh).

usage: bench/run.py [--brixnel PATH] [--brixdump PATH] [--baseline PATH]
                    [--runs N] [--lines N] [--work DIR] [--keep]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(command, cwd):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def peak_rss_kib(command, cwd):
    result = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=cwd,
                            check=True, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    match = re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                      result.stderr)
    return int(match.group(1))


def build_floor(work):
    floor = os.path.join(work, "floor")
    subprocess.run(["cc", "-O2", "-static", "-o", floor,
                    os.path.join(HERE, "floor.c")], check=True)
    return floor


def table_sizes(work):
    return [os.path.getsize(os.path.join(work, name))
            for name in ("switches.lmp", "animated.lmp")]


def compare(name, programs, floor, runs, cwd, floor_name="floor"):
    """Times each of `programs` ({label: command}) and `floor`, alternating
    within every round; prints each median and its ratio to the floor's."""
    commands = list(programs.items()) + [(floor_name, floor)]
    for _, command in commands:  # warm the page cache
        subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL)
    times = {label: [] for label, _ in commands}
    for _ in range(runs):
        for label, command in commands:
            times[label].append(timed(command, cwd))
    floor_median = statistics.median(times[floor_name])
    ratios = {}
    for label, _ in commands[:-1]:
        median = statistics.median(times[label])
        ratios[label] = median / floor_median
        print(f"{name}: {label} {median * 1000:.2f} ms, {floor_name} "
              f"{floor_median * 1000:.2f} ms, ratio {ratios[label]:.3f} "
              f"(median of {runs})")
    return ratios


def dump_round_trip(brixnel, brixdump, large, work):
    """Times brixdump on the large file's tables and brixnel on its text,
    and checks that the text converts back into the same tables."""
    subprocess.run([brixnel, large], cwd=work, check=True)
    back = os.path.join(work, "back")
    os.makedirs(back, exist_ok=True)
    dumped = os.path.join(back, "dumped.DAT")
    make = [brixnel, large]
    dump = [brixdump, "-o", dumped]
    convert = [brixnel, dumped]
    times = {"brixnel": [], "brixdump": [], "brixnel on the dump": []}
    for _ in range(3):
        times["brixnel"].append(timed(make, work))
        times["brixdump"].append(timed(dump, work))
        times["brixnel on the dump"].append(timed(convert, back))
    for name in ("switches.lmp", "animated.lmp"):
        with open(os.path.join(work, name), "rb") as a, \
                open(os.path.join(back, name), "rb") as b:
            if a.read() != b.read():
                sys.exit(f"round trip: {name} differs")
    figures = ", ".join(f"{name} {statistics.median(t) * 1000:.0f} ms"
                        for name, t in times.items())
    print(f"round trip of the large tables (median of 3): {figures}; "
          f"text {os.path.getsize(dumped)} bytes; tables identical")
    print(f"peak resident memory of brixdump: "
          f"{peak_rss_kib(dump, work)} KiB")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--brixnel", default=os.path.join(HERE, "..", "build",
                                                          "brixnel"))
    parser.add_argument("--brixdump", default=os.path.join(HERE, "..", "build",
                                                           "brixdump"))
    parser.add_argument("--baseline", help="another brixnel to time alongside")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--lines", type=int, default=7_500_000)
    parser.add_argument("--work", help="work directory (default: a new one "
                        "in the temporary directory)")
    parser.add_argument("--keep", action="store_true",
                        help="keep the work directory and its files")
    args = parser.parse_args()
    if args.work is None:
        work = tempfile.mkdtemp(prefix="brixnel-bench-")
        made_work = True
    else:
        work = os.path.abspath(args.work)
        made_work = not os.path.isdir(work)
        os.makedirs(work, exist_ok=True)
    before = set(os.listdir(work))
    try:
        run(args, work)
    finally:
        if args.keep:
            print(f"work directory kept: {work}")
        elif made_work:
            shutil.rmtree(work, ignore_errors=True)
        else:
            for entry in set(os.listdir(work)) - before:
                path = os.path.join(work, entry)
                if os.path.isdir(path) and not os.path.islink(path):
                    shutil.rmtree(path, ignore_errors=True)
                else:
                    os.remove(path)


def run(args, work):
    brixnel = os.path.abspath(args.brixnel)
    programs = {"brixnel": [brixnel]}
    if args.baseline:
        programs = {"baseline": [os.path.abspath(args.baseline)],
                    "brixnel": [brixnel]}
    large = os.path.join(work, "large.DAT")
    small = os.path.join(work, "small.DAT")
    for path, lines in ((large, args.lines), (small, 100)):
        if not os.path.exists(path) or os.path.getsize(path) == 0 or \
                path == large and os.environ.get("REGENERATE"):
            subprocess.run([sys.executable, os.path.join(HERE, "make_defs.py"),
                            str(lines), path], check=True)

    floor_program = build_floor(work)
    subprocess.run([brixnel, large], cwd=work, check=True)
    table_bytes = sum(table_sizes(work))
    print(f"large file: {os.path.getsize(large)} bytes, tables "
          f"{table_bytes} bytes")
    floor = ["sh", "-c", f"cat '{large}' '{large}' > /dev/null && "
             f"head -c {table_bytes} /dev/zero > floor.bin"]
    compare("large file", {label: command + [large]
                           for label, command in programs.items()},
            floor, args.runs, work)
    subprocess.run([brixnel, small], cwd=work, check=True)
    small_tables = [str(size) for size in table_sizes(work)]
    compare("small file", {label: command + [small]
                           for label, command in programs.items()},
            [floor_program, small] + small_tables, args.runs * 10, work,
            "floor.c")
    compare("small file", {"brixnel": [brixnel, small]}, ["/bin/true"],
            args.runs * 10, work, "/bin/true")
    dump_round_trip(brixnel, os.path.abspath(args.brixdump), large, work)
    for label, command in programs.items():
        small_rss = peak_rss_kib(command + [small], work)
        large_rss = peak_rss_kib(command + [large], work)
        print(f"peak resident memory of {label}: small {small_rss} KiB, "
              f"large {large_rss} KiB, difference {large_rss - small_rss} KiB")


if __name__ == "__main__":
    main()
