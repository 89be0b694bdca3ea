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

usage: bench/run.py [--brixnel PATH] [--runs N] [--lines N] [--work DIR]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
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


def compare(name, ours, floor, runs, cwd, floor_name="floor"):
    subprocess.run(ours, cwd=cwd, check=True)  # warm the page cache
    subprocess.run(floor, cwd=cwd, check=True)
    ours_times, floor_times = [], []
    for _ in range(runs):
        ours_times.append(timed(ours, cwd))
        floor_times.append(timed(floor, cwd))
    a, b = statistics.median(ours_times), statistics.median(floor_times)
    print(f"{name}: brixnel {a * 1000:.2f} ms, {floor_name} {b * 1000:.2f} "
          f"ms, ratio {a / b:.2f} (median of {runs})")
    return a / b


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
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--lines", type=int, default=7_500_000)
    parser.add_argument("--work", default="/tmp/brixnel-bench")
    args = parser.parse_args()
    brixnel = os.path.abspath(args.brixnel)
    os.makedirs(args.work, exist_ok=True)
    large = os.path.join(args.work, "large.DAT")
    small = os.path.join(args.work, "small.DAT")
    for path, lines in ((large, args.lines), (small, 100)):
        if not os.path.exists(path) or os.path.getsize(path) == 0 or \
                path == large and os.environ.get("REGENERATE"):
            subprocess.run([sys.executable, os.path.join(HERE, "make_defs.py"),
                            str(lines), path], check=True)

    floor_program = build_floor(args.work)
    subprocess.run([brixnel, large], cwd=args.work, check=True)
    table_bytes = sum(table_sizes(args.work))
    print(f"large file: {os.path.getsize(large)} bytes, tables "
          f"{table_bytes} bytes")
    floor = ["sh", "-c", f"cat '{large}' '{large}' > /dev/null && "
             f"head -c {table_bytes} /dev/zero > floor.bin"]
    compare("large file", [brixnel, large], floor, args.runs, args.work)
    subprocess.run([brixnel, small], cwd=args.work, check=True)
    small_tables = [str(size) for size in table_sizes(args.work)]
    compare("small file", [brixnel, small],
            [floor_program, small] + small_tables, args.runs * 10, args.work,
            "floor.c")
    compare("small file", [brixnel, small], ["/bin/true"], args.runs * 10,
            args.work, "/bin/true")
    dump_round_trip(brixnel, os.path.abspath(args.brixdump), large, args.work)
    small_rss = peak_rss_kib([brixnel, small], args.work)
    large_rss = peak_rss_kib([brixnel, large], args.work)
    print(f"peak resident memory: small {small_rss} KiB, large {large_rss} "
          f"KiB, difference {large_rss - small_rss} KiB")


if __name__ == "__main__":
    main()
