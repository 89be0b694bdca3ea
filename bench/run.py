#!/usr/bin/env python3
"""Whole-run benchmark of brixnel and brixdump against the floor of their
work, and against other builds in the same run.

Generates a large definition file (7.5 million data lines, 159 MB, CR LF
line ends), a small one (100 lines) and three degenerate files (remarks
only, NUL bytes only, section headers only), then times, alternating within
each round (and starting each round at the next program) so that the
machine's noise hits every side alike:
  large    brixnel of every build on the large file against bench/floor_io.c
           run as the floor of a conversion: one process that reads the
           input twice and writes the tables' bytes, 64 KiB read(2) and
           write(2) calls; the time above that floor is what the program's
           own work costs, and is compared between the builds;
  check    `brixnel --check` on the large file against a run of the same
           build (wall and CPU time) and against reading the input once;
  dump     brixdump of every build on the large file's tables, strict and
           --lenient where the build has it, against the floor of reading
           both tables and writing as much text as this build's dump, and
           against that floor writing a new file renamed over the old one,
           as brixdump -o does;
  degenerate  brixnel of every build on 100 MB of remarks only, NUL bytes
           only and headers only, against reading each file twice;
  small    brixnel of every build on the small file, both tables already
           there, against bench/floor.c (the same file work in a minimal
           static C program), and against /bin/true (a process's cost);
  trip     brixdump -o of the large tables and brixnel on the text, checking
           that the tables come back identical;
  memory   the peak resident memory of every build at several file sizes,
           as /usr/bin/time -v reports it.
The large, check, dump and degenerate benchmarks run in every --work directory
(give one on a tmpfs and one on a disk); the rest in the first. Every input
is read once before its rounds, and every command run once, so that the
rounds find the files in the page cache. Before each timed command but the
small runs, the work directory's file system writes back what the commands
before it wrote (`sync -f`, untimed), so that each command pays for its own
writes and not for the write-back of the one before it; --no-settle leaves
that out.

Builds: the brixnel given (--brixnel, --brixdump; named --name) and every
--baseline NAME=PATH, where PATH is a brixnel with its brixdump beside it
(without one, that build's dump is not timed). The floor programs are built
here with `cc -O2 -static`. Every program timed is copied first into the
first work directory's `programs/`, so that all of them were written to the
same file system in the same way (which changes how fast a program starts).

A work directory is removed when the script ends, unless --keep is given;
of a --work DIR that existed only the files the script made are removed.
A kept directory's input files are used again by later runs (REGENERATE=1
makes them afresh).

usage: bench/run.py [--brixnel PATH] [--brixdump PATH] [--name NAME]
                    [--baseline NAME=PATH]... [--runs N] [--lines N]
                    [--work DIR]... [--keep] [--only NAME,...]
                    [--degenerate-mb N] [--memory-mb N,...] [--no-settle]
"""
import argparse
import collections
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BENCHMARKS = ("large", "check", "dump", "degenerate", "small", "trip",
              "memory")
TABLES = ("switches.lmp", "animated.lmp")
# The benchmarks that read the large file.
READ_LARGE = {"large", "check", "dump", "trip"}
# Bytes per line of a file make_defs.py writes, to size the memory files.
BYTES_PER_LINE = 21.2

Build = collections.namedtuple("Build", "name brixnel brixdump")
Sample = collections.namedtuple("Sample", "wall cpu")


def run_once(command, cwd, expect=0):
    """Runs `command` in `cwd`; returns its Sample. Exits the script if its
    status is not `expect`."""
    start = time.perf_counter()
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != expect:
        sys.exit(f"{' '.join(command)}: status {process.returncode}, "
                 f"expected {expect}")
    return Sample(wall, usage.ru_utime + usage.ru_stime)


def status_of(command, cwd):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode


def read_through(path):
    with open(path, "rb") as f:
        while f.read(1 << 20):
            pass


def peak_rss_kib(command, cwd):
    result = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=cwd,
                            stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    match = re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                      result.stderr)
    return int(match.group(1))


def build_c(source, programs):
    """Builds bench/`source` into `programs` and returns its path."""
    name = os.path.splitext(source)[0]
    built = os.path.join(programs, name + ".built")
    subprocess.run(["cc", "-O2", "-static", "-o", built,
                    os.path.join(HERE, source)], check=True)
    return copy_program(built, os.path.join(programs, name))


def copy_program(source, target):
    """Copies the program `source` to `target`. Every program timed is such
    a copy in the same directory: how a file was written changes how fast it
    starts (a copy's page-cache folios can be larger than those of the file
    a linker wrote), by some 60 us, as much as a small run's differences."""
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(source, target)
    shutil.copymode(source, target)
    return target


def table_steps(cwd, inputs):
    """The floor_io steps of a conversion that reads `inputs` once for each
    table and wrote the tables now in `cwd` (a run that writes no table, or
    one, still reads its input twice)."""
    steps = []
    for name in TABLES:
        for path in inputs:
            steps += ["-r", path]
        table = os.path.join(cwd, name)
        if os.path.exists(table):
            steps += ["-w", name, str(os.path.getsize(table))]
    return steps


def remove_tables(cwd):
    for name in TABLES:
        path = os.path.join(cwd, name)
        if os.path.exists(path):
            os.remove(path)


def settle(cwd):
    """Waits until the file system of `cwd` has written back what the
    commands before wrote (syncfs), so that no command pays for the
    write-back of the one before it: on ext4, emptying a table whose
    write-back is under way waits for it, and copies of one build differed
    by up to a third in their time above the floor when each followed a
    different program. Untimed."""
    subprocess.run(["sync", "-f", cwd], check=True)


# Whether alternate() settles the file system before each command; see
# --no-settle.
SETTLE = True


def alternate(commands, runs, cwd, settled=None):
    """Times each of `commands` ({label: (command, expected status)}) `runs`
    times, once each per round, each round starting at the next command;
    returns {label: [Sample]}. Unless `settled` is False (by default: unless
    --no-settle), each command starts once settle() has returned."""
    if settled is None:
        settled = SETTLE
    labels = list(commands)
    for label in labels:  # the page cache, and the status checked once
        command, expect = commands[label]
        run_once(command, cwd, expect)
    samples = {label: [] for label in labels}
    for round_index in range(runs):
        for k in range(len(labels)):
            label = labels[(round_index + k) % len(labels)]
            command, expect = commands[label]
            if settled:
                settle(cwd)
            samples[label].append(run_once(command, cwd, expect))
    return samples


def quartiles(values):
    q = statistics.quantiles(values, n=4)
    return q[0], q[2]


def report(title, samples, floor=None, compare_to=None):
    """Prints each label's median wall and CPU time and the quartiles of
    its wall time; with `floor` (a label), the ratio to the floor's median
    and the time above it. With `compare_to` (the label of this build), its
    time as a share of each other build's: of the medians, of the times
    above the floor, and round by round (the median and quartiles of the
    ratios within a round, which the machine's slower spells touch less;
    for the times above the floor, the median of the shares within a
    round)."""
    rounds = len(next(iter(samples.values())))
    print(f"{title} (median of {rounds} rounds):")
    medians = {label: statistics.median(s.wall for s in values)
               for label, values in samples.items()}
    width = max(len(label) for label in samples)
    for label, values in samples.items():
        low, high = quartiles([s.wall for s in values])
        cpu = statistics.median(s.cpu for s in values)
        line = (f"  {label:<{width}} {medians[label] * 1000:9.2f} ms "
                f"(quartiles {low * 1000:.2f}-{high * 1000:.2f}), "
                f"CPU {cpu * 1000:.2f} ms")
        if floor is not None and label != floor:
            line += (f", {medians[label] / medians[floor]:.3f} x the floor, "
                     f"{(medians[label] - medians[floor]) * 1000:.2f} ms "
                     f"above it")
        print(line)
    if compare_to is None:
        return medians
    for label, values in samples.items():
        if label in (floor, compare_to) or label.startswith("floor"):
            continue
        ratios = [a.wall / b.wall for a, b in zip(samples[compare_to], values)]
        low, high = quartiles(ratios)
        line = (f"  {compare_to} / {label}: "
                f"{medians[compare_to] / medians[label]:.3f}, by round "
                f"{statistics.median(ratios):.3f} ({low:.3f}-{high:.3f})")
        # A share of the time above the floor says little when that time
        # is within the noise of the floor itself.
        above = [medians[x] - medians[floor] if floor is not None else 0
                 for x in (compare_to, label)]
        if min(above) > 0.1 * medians.get(floor, 0):
            line += f", above the floor {above[0] / above[1]:.2f}"
            # The same within each round, where the other build's time is
            # above the round's floor: the machine's slower spells, which
            # move both times and the floor alike, touch it less.
            shares = [(a.wall - f.wall) / (b.wall - f.wall)
                      for a, b, f in zip(samples[compare_to], values,
                                         samples[floor])
                      if b.wall > f.wall]
            if shares:
                line += f", by round {statistics.median(shares):.2f}"
        print(line)
    return medians


def filesystem_type(path):
    result = subprocess.run(["findmnt", "-n", "-o", "FSTYPE", "--target",
                             path], capture_output=True, text=True)
    lines = result.stdout.split()
    return lines[0] if lines else "file system unknown"


def make_inputs(work, lines, chosen):
    """Writes the inputs that the benchmarks `chosen` read into `work`,
    unless they are there; returns the paths of the large and the small
    file."""
    large = os.path.join(work, "large.DAT")
    small = os.path.join(work, "small.DAT")
    wanted = []
    if set(chosen) & READ_LARGE:
        wanted.append((large, lines))
    if set(chosen) & {"small", "memory"}:
        wanted.append((small, 100))
    for path, count in wanted:
        if not os.path.exists(path) or os.path.getsize(path) == 0 or \
                path == large and os.environ.get("REGENERATE"):
            subprocess.run([sys.executable, os.path.join(HERE, "make_defs.py"),
                            str(count), path], check=True)
    return large, small


def make_degenerate(work, degenerate_mb):
    """Writes the degenerate files into `work`, unless they are there;
    returns {what they hold: path}."""
    degenerate = {}
    for name, unit in (("remarks", b"; a remark line of the usual length\r\n"),
                       ("NUL bytes", b"\0"),
                       ("headers", b"[FLATS]\r\n[TEXTURES]\r\n")):
        path = os.path.join(work, name.split()[0].lower() + ".DAT")
        size = degenerate_mb * 1_000_000
        if not os.path.exists(path) or os.path.getsize(path) != \
                size // len(unit) * len(unit):
            block = unit * (1_000_000 // len(unit))
            with open(path, "wb") as out:
                for _ in range(size // len(block)):
                    out.write(block)
                out.write(unit * ((size - size // len(block) * len(block))
                                  // len(unit)))
        degenerate[name] = path
    return degenerate


def time_large(builds, current, floor_io, large, runs, work, where):
    remove_tables(work)
    run_once([current.brixnel, large], work)
    commands = {b.name: ([b.brixnel, large], 0) for b in builds}
    commands["floor"] = ([floor_io] + table_steps(work, [large]), 0)
    read_through(large)
    report(f"large file on {where}", alternate(commands, runs, work),
           "floor", current.name)


def time_check(current, floor_io, large, runs, work, where):
    commands = {"--check": ([current.brixnel, "--check", large], 0),
                "run": ([current.brixnel, large], 0),
                "read once": ([floor_io, "-r", large], 0)}
    read_through(large)
    samples = alternate(commands, runs, work)
    medians = report(f"--check of the large file on {where}", samples,
                     "read once")
    cpu = {label: statistics.median(s.cpu for s in values)
           for label, values in samples.items()}
    print(f"  --check / run: wall {medians['--check'] / medians['run']:.3f}, "
          f"CPU {cpu['--check'] / cpu['run']:.3f}")


def has_lenient(brixdump):
    result = subprocess.run([brixdump, "--help"], capture_output=True,
                            text=True)
    return "--lenient" in result.stdout + result.stderr


def time_dump(builds, current, floor_io, large, runs, work, where):
    remove_tables(work)
    run_once([current.brixnel, large], work)
    text = os.path.join(work, "dump-floor.DAT")
    run_once([current.brixdump, "-o", text], work)
    commands = {}
    for b in builds:
        if b.brixdump is None:
            continue
        out = f"dump-{b.name}.DAT"
        commands[b.name] = ([b.brixdump, "-o", out], 0)
        if has_lenient(b.brixdump):
            commands[f"{b.name} --lenient"] = (
                [b.brixdump, "--lenient", "-o", out], 0)
    steps = [floor_io, "-r", TABLES[0], "-r", TABLES[1]]
    size = str(os.path.getsize(text))
    commands["floor"] = (steps + ["-w", text, size], 0)
    # -o replaces its output: the text goes to a new file, renamed over the
    # old one, which the floor above does not do. Where the kernel hands
    # the pages of a removed file back slowly (a virtual machine that
    # returns freed memory to its host), that costs more than the text.
    commands["floor -o"] = (steps + ["-R", text, size], 0)
    for name in TABLES:
        read_through(os.path.join(work, name))
    medians = report(f"brixdump of the large tables on {where}, "
                     f"{os.path.getsize(text)} bytes of text",
                     alternate(commands, runs, work), "floor", current.name)
    print(f"  {current.name} / floor -o: "
          f"{medians[current.name] / medians['floor -o']:.3f}")


def time_degenerate(builds, current, floor_io, degenerate, runs, work, where):
    for name, path in degenerate.items():
        cwd = os.path.join(work, "degenerate")
        os.makedirs(cwd, exist_ok=True)
        remove_tables(cwd)
        status = status_of([current.brixnel, path], cwd)
        steps = table_steps(cwd, [path])
        commands = {b.name: ([b.brixnel, path], status_of([b.brixnel, path],
                                                          cwd))
                    for b in builds}
        commands["floor"] = ([floor_io] + steps, 0)
        read_through(path)
        statuses = ", ".join(f"{b.name} {commands[b.name][1]}" for b in builds)
        report(f"{os.path.getsize(path)} bytes of {name} on {where} "
               f"(status {statuses})", alternate(commands, runs, cwd), "floor",
               current.name)


def time_small(builds, current, small, runs, work, programs):
    floor_c = build_c("floor.c", programs)
    run_once([current.brixnel, small], work)
    sizes = [str(os.path.getsize(os.path.join(work, name))) for name in TABLES]
    commands = {b.name: ([b.brixnel, small], 0) for b in builds}
    commands["floor.c"] = ([floor_c, small] + sizes, 0)
    # A small run writes too little for the write-back to matter, and
    # settling would add a system call's noise to 1.5 ms.
    report("small file against floor.c",
           alternate(commands, runs * 10, work, settled=False), "floor.c",
           current.name)
    report("small file against /bin/true",
           alternate({current.name: ([current.brixnel, small], 0),
                      "/bin/true": (["/bin/true"], 0)}, runs * 10, work,
                     settled=False),
           "/bin/true")


def time_trip(current, large, work):
    """Times brixdump on the large file's tables and brixnel on its text,
    and checks that the text converts back into the same tables."""
    run_once([current.brixnel, large], work)
    back = os.path.join(work, "back")
    os.makedirs(back, exist_ok=True)
    dumped = os.path.join(back, "dumped.DAT")
    dump = [current.brixdump, "-o", dumped]
    times = {"brixnel": [], "brixdump": [], "brixnel on the dump": []}
    for _ in range(3):
        times["brixnel"].append(run_once([current.brixnel, large], work).wall)
        times["brixdump"].append(run_once(dump, work).wall)
        times["brixnel on the dump"].append(
            run_once([current.brixnel, dumped], back).wall)
    for name in TABLES:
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


def time_memory(builds, small, sizes_mb, work):
    files = [("small", small)]
    for mb in sizes_mb:
        path = os.path.join(work, f"memory-{mb}.DAT")
        if not os.path.exists(path):
            subprocess.run([sys.executable, os.path.join(HERE, "make_defs.py"),
                            str(round(mb * 1_000_000 / BYTES_PER_LINE)), path],
                           check=True)
        files.append((f"{os.path.getsize(path) / 1e6:.0f} MB", path))
    for b in builds:
        figures = ", ".join(f"{label} {peak_rss_kib([b.brixnel, path], work)}"
                            f" KiB" for label, path in files)
        print(f"peak resident memory of {b.name}: {figures}")
    for mb in sizes_mb:
        os.remove(os.path.join(work, f"memory-{mb}.DAT"))


def machine_line():
    nproc = subprocess.run(["nproc"], capture_output=True,
                           text=True).stdout.strip()
    load = " ".join(f"{x:.2f}" for x in os.getloadavg())
    return f"os.cpu_count() {os.cpu_count()}, nproc {nproc}, load {load}"


def parse_builds(args, programs):
    """The builds to time, copied into `programs`; the last is the current
    one, which is returned as well."""
    wanted = []
    for given in args.baseline:
        name, _, path = given.rpartition("=")
        dump = os.path.join(os.path.dirname(path), "brixdump")
        wanted.append((name or "baseline", path,
                      dump if os.path.exists(dump) else None))
    wanted.append((args.name, args.brixnel, args.brixdump))
    names = [name for name, _, _ in wanted]
    if len(set(names)) != len(names) or "floor" in names:
        sys.exit(f"build names must differ from each other and from "
                 f"'floor': {', '.join(names)}")
    builds = []
    for name, brixnel, brixdump in wanted:
        for path in (brixnel, brixdump):
            if path is not None and not os.path.isfile(path):
                sys.exit(f"{name}: no program {path}")
        place = os.path.join(programs, name)
        builds.append(Build(
            name, copy_program(brixnel, os.path.join(place, "brixnel")),
            brixdump and copy_program(brixdump,
                                      os.path.join(place, "brixdump"))))
    return builds, builds[-1]


def run(args, works):
    chosen = args.only.split(",")
    unknown = set(chosen) - set(BENCHMARKS)
    if unknown:
        sys.exit(f"unknown benchmarks: {', '.join(sorted(unknown))}")
    programs = os.path.join(works[0], "programs")
    builds, current = parse_builds(args, programs)
    floor_io = build_c("floor_io.c", programs)
    print(f"machine: {machine_line()}")
    for index, work in enumerate(works):
        where = f"{work} ({filesystem_type(work)})"
        large, small = make_inputs(work, args.lines, chosen)
        if index == 0 and set(chosen) & READ_LARGE:
            remove_tables(work)
            run_once([current.brixnel, large], work)
            tables = sum(os.path.getsize(os.path.join(work, name))
                         for name in TABLES)
            print(f"large file: {os.path.getsize(large)} bytes, tables "
                  f"{tables} bytes")
        if "large" in chosen:
            time_large(builds, current, floor_io, large, args.runs, work,
                       where)
        if "check" in chosen:
            time_check(current, floor_io, large, args.runs, work, where)
        if "dump" in chosen:
            time_dump(builds, current, floor_io, large, args.runs, work, where)
        if "degenerate" in chosen:
            time_degenerate(builds, current, floor_io,
                            make_degenerate(work, args.degenerate_mb),
                            args.runs, work, where)
        if index == 0:
            if "small" in chosen:
                time_small(builds, current, small, args.runs, work, programs)
            if "trip" in chosen:
                time_trip(current, large, work)
            if "memory" in chosen:
                time_memory(builds, small, args.memory_mb, work)
    print(f"machine at the end: {machine_line()}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--brixnel", default=os.path.join(HERE, "..", "build",
                                                          "brixnel"))
    parser.add_argument("--brixdump", default=os.path.join(HERE, "..", "build",
                                                           "brixdump"))
    parser.add_argument("--name", default="current",
                        help="the name of the build given by --brixnel")
    parser.add_argument("--baseline", action="append", default=[],
                        metavar="NAME=PATH",
                        help="another brixnel to time alongside (repeatable)")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--lines", type=int, default=7_500_000)
    parser.add_argument("--work", action="append", default=[],
                        help="work directory (repeatable; default: a new "
                        "one in the temporary directory)")
    parser.add_argument("--keep", action="store_true",
                        help="keep the work directories and their files")
    parser.add_argument("--only", default=",".join(BENCHMARKS),
                        help=f"what to run, of {','.join(BENCHMARKS)}")
    parser.add_argument("--degenerate-mb", type=int, default=100)
    parser.add_argument("--memory-mb", default="10,100,300",
                        type=lambda s: [int(x) for x in s.split(",")])
    parser.add_argument("--no-settle", action="store_true",
                        help="start each timed command right after the one "
                        "before, its write-back still under way")
    args = parser.parse_args()
    global SETTLE
    SETTLE = not args.no_settle
    works = []  # (path, made here, entries before)
    if not args.work:
        works.append((tempfile.mkdtemp(prefix="brixnel-bench-"), True, set()))
    for work in args.work:
        work = os.path.abspath(work)
        made = not os.path.isdir(work)
        os.makedirs(work, exist_ok=True)
        works.append((work, made, set(os.listdir(work))))
    try:
        run(args, [work for work, _, _ in works])
    finally:
        for work, made, before in works:
            if args.keep:
                print(f"work directory kept: {work}")
            elif made:
                shutil.rmtree(work, ignore_errors=True)
            else:
                for entry in set(os.listdir(work)) - before:
                    path = os.path.join(work, entry)
                    if os.path.isdir(path) and not os.path.islink(path):
                        shutil.rmtree(path, ignore_errors=True)
                    else:
                        os.remove(path)


if __name__ == "__main__":
    main()
