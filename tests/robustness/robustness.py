#!/usr/bin/env python3
"""Whole-program robustness checks of brixnel on a real disk (POSIX only).

Each check runs the built program the way careful users break it, and
classifies what is left in the directory. A table may only ever be:
  old       byte for byte the table that was there before the run,
  prefix    a prefix of the run's own table (a run stopped while writing),
  complete  exactly the run's own table;
anything else ("mixed": new bytes before old ones, records of several runs)
fails the check, as does a status 0 next to a table that is not complete.

  kill         the program is ended by SIGKILL, SIGINT, SIGTERM or SIGHUP at
               random moments, over old tables of a few hundred bytes,
               about 900 KiB and several MiB;
  concurrent   many runs on different inputs at once in one directory;
  changed      the input renamed over, grown, cut or touched between the
               two passes (strace delays the second opening);
  faults       a closed pipe as standard output, the file-size limit, and
               a table whose identity cannot be read (strace fails fstat).

usage: robustness.py BRIXNEL [--trials N] [--rounds N] [--seed N] [--only CHECK]
Prints one line per check with its figures; exits 1 on the first failure.
"""
import argparse
import collections
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SWITCHES = "switches.lmp"
ANIMATED = "animated.lmp"
TABLES = (SWITCHES, ANIMATED)


def definition_file(tag, switch_lines, anim_lines):
    """A definition file whose every record carries `tag` in its names."""
    out = ["[SWITCHES]\r\n"]
    out += [f"{i % 65536} S{tag}{i % 997} T{tag}\r\n" for i in range(switch_lines)]
    out.append("[FLATS]\r\n")
    out += [f"{i} F{tag}{i % 991} G{tag}\r\n" for i in range(anim_lines // 2)]
    out.append("[TEXTURES]\r\n")
    out += [f"{i} X{tag}{i % 983} Y{tag}\r\n"
            for i in range(anim_lines - anim_lines // 2)]
    return "".join(out).encode()


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def expected_tables(brixnel, data, work):
    """The tables a clean run makes of `data`."""
    d = tempfile.mkdtemp(dir=work)
    write(os.path.join(d, "d.DAT"), data)
    run = subprocess.run([brixnel, "d"], cwd=d, capture_output=True)
    check(run.returncode == 0, f"clean run failed: {run.stdout!r}")
    tables = {t: read(os.path.join(d, t)) for t in TABLES}
    shutil.rmtree(d)
    return tables


def classify(left, old, new):
    if left == new:
        return "complete"
    if left == old:
        return "old"
    if left is not None and new.startswith(left):
        return "prefix"
    return "mixed"


def check_kill(brixnel, work, trials, rng):
    signals = [signal.SIGKILL, signal.SIGINT, signal.SIGTERM, signal.SIGHUP]
    # (name, switch lines, animation lines): the old tables are as large as
    # the new ones, so that a kill can land anywhere in either.
    sizes = [("300 B", 8, 6), ("900 KiB", 46000, 40000),
             ("4 MiB", 210000, 180000)]
    counts = collections.Counter()
    for size_name, s_lines, a_lines in sizes:
        new_data = definition_file("N", s_lines, a_lines)
        new = expected_tables(brixnel, new_data, work)
        old = expected_tables(brixnel, definition_file("O", s_lines, a_lines),
                              work)
        d = tempfile.mkdtemp(dir=work)
        write(os.path.join(d, "d.DAT"), new_data)
        start = time.perf_counter()
        subprocess.run([brixnel, "d"], cwd=d, check=True)
        span = (time.perf_counter() - start) * 1.3
        for trial in range(trials):
            for t in TABLES:
                write(os.path.join(d, t), old[t])
            sig = signals[trial % len(signals)]
            proc = subprocess.Popen([brixnel, "d"], cwd=d,
                                    stdout=subprocess.PIPE)
            time.sleep(rng.uniform(0, span))
            proc.send_signal(sig)
            out, _ = proc.communicate()
            for t in TABLES:
                kind = classify(read(os.path.join(d, t)), old[t], new[t])
                counts[(size_name, t, kind)] += 1
                check(kind != "mixed",
                      f"kill ({size_name}, {sig.name}): {t} mixes old and new")
                check(proc.returncode != 0 or kind == "complete",
                      f"kill ({size_name}): status 0 with {t} {kind}")
            check(proc.returncode in (0, -sig), f"status {proc.returncode}")
            check(out == b"", f"output {out!r}")
        shutil.rmtree(d)
    for size_name, _, _ in sizes:
        for t in TABLES:
            figures = ", ".join(f"{k} {counts[(size_name, t, k)]}"
                                for k in ("old", "prefix", "complete", "mixed"))
            print(f"kill, old tables of {size_name}, {t}: {figures}")


def check_concurrent(brixnel, work, rounds, rng):
    for runs in (16, 64):
        datas = [definition_file(f"R{i}", 3000 + 37 * i, 2500 + 29 * i)
                 for i in range(runs)]
        expected = [expected_tables(brixnel, data, work) for data in datas]
        d = tempfile.mkdtemp(dir=work)
        for i, data in enumerate(datas):
            write(os.path.join(d, f"d{i}.DAT"), data)
        winners = collections.Counter()
        for _ in range(rounds):
            order = list(range(runs))
            rng.shuffle(order)
            procs = [subprocess.Popen([brixnel, f"d{i}"], cwd=d,
                                      stdout=subprocess.PIPE) for i in order]
            for proc in procs:
                out, _ = proc.communicate()
                check(proc.returncode == 0 and out == b"",
                      f"concurrent run ended {proc.returncode}: {out!r}")
            left = {t: read(os.path.join(d, t)) for t in TABLES}
            match = [i for i in range(runs) if expected[i] == left]
            check(len(match) == 1,
                  f"{runs} concurrent runs left tables of no single run")
            winners[match[0]] += 1
        shutil.rmtree(d)
        print(f"concurrent, {runs} runs at once, {rounds} rounds: every round "
              f"left both tables of one run ({len(winners)} different runs "
              "last)")


def strace_works():
    """strace needs ptrace, which some sandboxes forbid."""
    if shutil.which("strace") is None:
        return False
    probe = subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"],
                           capture_output=True)
    return probe.returncode == 0


def check_changed(brixnel, work):
    if not strace_works():
        print("changed between the passes: SKIPPED, strace cannot trace here")
        return
    data = definition_file("C", 50, 50)
    expected = expected_tables(brixnel, data, work)

    def rename_over(path):
        write(path + ".new", data)
        os.replace(path + ".new", path)

    def grow(path):
        with open(path, "ab") as f:
            f.write(b"8 MORE NAMES\r\n")

    def cut(path):
        os.truncate(path, len(data) // 2)

    def touch(path):
        st = os.stat(path)
        os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns + 1000))

    for name, change in (("renamed over", rename_over), ("grown", grow),
                         ("cut", cut), ("touched", touch)):
        d = tempfile.mkdtemp(dir=work)
        path = os.path.join(d, "d.DAT")
        write(path, data)
        # The second opening of d.DAT waits 1.5 s; the change comes at 0.5 s,
        # long after the first pass (a few milliseconds) has ended.
        proc = subprocess.Popen(
            # -P matches the path as the program writes it: relative here.
            ["strace", "-qq", "-o", "/dev/null", "-P", "d.DAT",
             "-e", "trace=openat",
             "-e", "inject=openat:delay_enter=1500000:when=2", brixnel, "d"],
            cwd=d, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        check(proc.poll() is None,
              f"changed ({name}): the second opening was not delayed")
        check(read(os.path.join(d, SWITCHES)) == expected[SWITCHES],
              f"changed ({name}): the first pass had not ended in time")
        change(path)
        out, _ = proc.communicate()
        check(proc.returncode == 1 and out == b"Error reading d.DAT\n",
              f"changed ({name}): status {proc.returncode}, output {out!r}")
        check(read(os.path.join(d, SWITCHES)) == expected[SWITCHES],
              f"changed ({name}): switches.lmp is not the first pass's")
        check(read(os.path.join(d, ANIMATED)) is None,
              f"changed ({name}): animated.lmp was made")
        shutil.rmtree(d)
    print("changed between the passes (renamed over, grown, cut, touched): "
          "each 'Error reading d.DAT', status 1, switches.lmp complete, "
          "no animated.lmp")


def check_faults(brixnel, work):
    d = tempfile.mkdtemp(dir=work)
    # A failing run whose standard output is a pipe nobody reads any more.
    r, w = os.pipe()
    os.close(r)
    run = subprocess.run([brixnel, "missing"], cwd=d, stdout=w)
    os.close(w)
    check(run.returncode == 1, f"closed pipe: status {run.returncode}")

    # A table over the file-size limit: an error, not SIGXFSZ, and the
    # table is cut back to whole records. The limit falls inside the second
    # block written.
    limit = 64 * 1024 + 1000
    for t, s_lines, a_lines, record in ((SWITCHES, 20000, 10, 20),
                                        (ANIMATED, 10, 20000, 23)):
        write(os.path.join(d, "d.DAT"), definition_file("L", s_lines, a_lines))
        for name in TABLES:
            if os.path.exists(os.path.join(d, name)):
                os.remove(os.path.join(d, name))
        run = subprocess.run(
            [brixnel, "d"], cwd=d, capture_output=True,
            preexec_fn=lambda: resource.setrlimit(
                resource.RLIMIT_FSIZE, (limit, limit)))
        check(run.returncode == 1 and
              run.stdout == f"Error writing {t}\n".encode(),
              f"file-size limit: status {run.returncode}, {run.stdout!r}")
        size = os.path.getsize(os.path.join(d, t))
        check(size % record == 0 and limit - record < size <= limit,
              f"file-size limit: {t} left with {size} bytes")

    # When the table's identity cannot be read, it might be the input: it is
    # refused and left as it was.
    if not strace_works():
        print("faults: identity check SKIPPED, strace cannot trace here")
        shutil.rmtree(d)
        return
    table = os.path.join(d, SWITCHES)
    write(table, b"old bytes")
    run = subprocess.run(
        ["strace", "-qq", "-o", "/dev/null", "-P", table,
         "-e", "trace=fstat,newfstatat,statx",
         "-e", "inject=fstat,newfstatat,statx:error=EIO", brixnel, "d"],
        cwd=d, capture_output=True)
    check(run.returncode == 1 and
          run.stdout == b"Cannot open switches.lmp for writing\n",
          f"identity unknown: status {run.returncode}, {run.stdout!r}")
    check(read(table) == b"old bytes", "identity unknown: table was changed")
    shutil.rmtree(d)
    print("faults: a closed pipe gives status 1; the file-size limit gives "
          "'Error writing', status 1 and whole records; a table whose "
          "identity cannot be read is refused and left untouched")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("brixnel")
    parser.add_argument("--trials", type=int, default=100,
                        help="kill trials for each old-table size")
    parser.add_argument("--rounds", type=int, default=12,
                        help="rounds of concurrent runs")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--only", choices=["kill", "concurrent", "changed",
                                           "faults"])
    args = parser.parse_args()
    brixnel = os.path.abspath(args.brixnel)
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    print(f"seed {seed}")
    rng = random.Random(seed)
    work = tempfile.mkdtemp(prefix="brixnel-robustness-")
    checks = {
        "faults": lambda: check_faults(brixnel, work),
        "changed": lambda: check_changed(brixnel, work),
        "concurrent": lambda: check_concurrent(brixnel, work, args.rounds, rng),
        "kill": lambda: check_kill(brixnel, work, args.trials, rng),
    }
    try:
        for name, run in checks.items():
            if args.only in (None, name):
                run()
    except Failure as failure:
        print(f"FAILED: {failure}")
        print(f"left in {work}")
        return 1
    shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
