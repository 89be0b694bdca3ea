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
  faults       a closed pipe as standard output, the file-size limit, a
               table whose identity cannot be read (strace fails fstat),
               and large tables when no second thread can be started
               (strace fails clone);
  terminator   the input rewritten in place, its time put back, during the
               first reading, and then a token error in the new text, a
               kill after the first pass, or a kill at a random moment:
               no switches table may look complete unless it is one
               version's;
  rewrite      the input rewritten with its size and modification time put
               back (touch -r), between the readings and during the first,
               and one rewrite that only swaps two lines; on the disk and on
               tmpfs (/dev/shm) where there is one;
  tables       a FIFO, /dev/null and a directory as table names, and the
               two tables linked to each other (both ways, symbolic and
               hard);
  shared       one table file hard-linked into two directories, with runs
               in both at once;
  dump         brixdump in a loop while runs alternate two inputs in its
               directory (every status-0 text is one run's pair), tables
               that cannot be looked up (a loop of links, a directory it may
               not enter, an injected EIO), and `brixdump >> animated.lmp`;
  links        brixdump in a directory whose tables are symbolic or hard
               links into another, where runs alternate two inputs (with
               --windows, the Windows programs under Wine instead);
  stopped      a run beside a dump stopped (SIGSTOP) in its checking
               reading, in its directory and through links: stopped for a
               second the dump only delays the run; stopped for good, the
               run refuses the table after about five seconds;
  output       brixdump -o onto a link and onto a mode-600 file, killed at
               random moments, and a slow reader on a non-blocking pipe;
  output-stdout  brixdump -o /dev/stdout, /dev/fd/1, /proc/self/fd/1 and the
               file itself with `>> log`: log keeps its lines, the text is
               appended;
  output-links brixdump -o onto a file with two hard links: both see it;
  output-signals  SIGTERM, SIGINT and SIGHUP at random moments while the
               fallback temporary lives (strace fails the O_TMPFILE open):
               no temporary may be left;
  output-reasons  brixdump -o onto a table, into a missing directory, a
               directory it may not write and a read-only tmpfs: each
               failure names its reason;
  shared-directory  a sticky directory writable by all with another user's
               links (dangling or not) and files, both programs run there
               as root and as an unprivileged uid (setpriv): those names are
               refused and left untouched, the victim's own are used;
  memory       both programs under every address-space limit (ulimit -v)
               around the smallest at which main is reached;
  slow         a slow reader of a non-blocking pipe, empty or already full,
               for every kind of output: --check's findings, messages,
               help and usage, brixdump's warnings and messages, and the
               out-of-memory message (and how many writes the warnings
               take, with strace);
  one-line     names holding control bytes in every message that holds a
               name: each stays one line, the bytes as \\xNN.

usage: robustness.py BRIXNEL [--brixdump BRIXDUMP] [--trials N] [--rounds N]
                     [--seed N] [--only CHECK]
                     [--windows BRIXNEL.EXE BRIXDUMP.EXE]
BRIXDUMP defaults to brixdump beside BRIXNEL. The seed is fixed by default
and printed, so that a failure can be run again. Prints one line per check
with its figures; exits 1 on the first failure.
"""
import argparse
import collections
import fcntl
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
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
        change(path)
        out, _ = proc.communicate()
        check(proc.returncode == 1 and out == b"Error reading d.DAT\n",
              f"changed ({name}): status {proc.returncode}, output {out!r}")
        check(read(os.path.join(d, SWITCHES)) == expected[SWITCHES][:-20],
              f"changed ({name}): switches.lmp is not the first pass's "
              "records without their terminator")
        check(read(os.path.join(d, ANIMATED)) is None,
              f"changed ({name}): animated.lmp was made")
        shutil.rmtree(d)
    print("changed between the passes (renamed over, grown, cut, touched): "
          "each 'Error reading d.DAT', status 1, switches.lmp its records "
          "without terminator, no animated.lmp")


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

    # Tables of several blocks are written behind on a second thread; when
    # none can be started, the run writes them itself, to the same bytes.
    write(os.path.join(d, "d.DAT"), definition_file("W", 60000, 60000))
    subprocess.run([brixnel, "d"], cwd=d, check=True)
    whole = {t: read(os.path.join(d, t)) for t in TABLES}
    run = subprocess.run(
        ["strace", "-f", "-qq", "-o", "/dev/null",
         "-e", "inject=clone,clone3:error=EAGAIN", brixnel, "d"],
        cwd=d, capture_output=True)
    check(run.returncode == 0 and run.stdout == b"",
          f"no thread: status {run.returncode}, {run.stdout!r}")
    check({t: read(os.path.join(d, t)) for t in TABLES} == whole,
          "no thread: tables differ")
    shutil.rmtree(d)
    print("faults: a closed pipe gives status 1; the file-size limit gives "
          "'Error writing', status 1 and whole records; a table whose "
          "identity cannot be read is refused and left untouched; without "
          "a second thread the tables are the same")


def start_traced(brixnel, d, injections):
    """Starts `brixnel d` in `d` under strace, with the -e arguments
    `injections` applied to its calls on d.DAT; its output is piped."""
    return subprocess.Popen(
        ["strace", "-qq", "-o", "/dev/null", "-P", "d.DAT"]
        + injections + [brixnel, "d"],
        cwd=d, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


def keep_stamp_write(path, data):
    """Rewrites `path` in place (same inode) and puts its times back, as
    `touch -r` or `cp -p` over it would."""
    st = os.stat(path)
    with open(path, "r+b") as f:
        f.write(data)
    os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns))


def tally(name, counts, trials):
    """Prints the outcomes of a check; fails it if any outcome is bad."""
    print(f"{name}: {trials} trials")
    for outcome, count in sorted(counts.items()):
        print(f"  {count:4d}  {outcome}")
    bad = [k for k in counts if "BAD" in k]
    check(not bad, f"{name}: {', '.join(bad)}")


def check_rewrite(brixnel, work):
    if not strace_works():
        print("rewrite: SKIPPED, strace cannot trace here")
        return
    places = [("disk", work)]
    if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK):
        places.append(("tmpfs", tempfile.mkdtemp(dir="/dev/shm",
                                                 prefix="brixnel-")))
    # Tag Q appears in no header, so Q -> Z edits names only, same size.
    data = definition_file("Q", 6000, 200)
    edited = data.replace(b"Q", b"Z")
    lines = data.split(b"\r\n")
    lines[1], lines[2] = lines[2], lines[1]  # two switch lines, same length
    swapped = b"\r\n".join(lines)
    check(len(data) > 70000 and len(edited) == len(swapped) == len(data),
          "rewrite: bad fixture")
    tables = {v: expected_tables(brixnel, v, work)
              for v in (data, edited, swapped)}
    counts = collections.Counter()
    trials = 0
    for place, base in places:
        for when in ("between the readings", "during the first reading"):
            for what, new in (("edited", edited), ("two lines swapped",
                                                   swapped)):
                trials += 1
                d = tempfile.mkdtemp(dir=base)
                path = os.path.join(d, "d.DAT")
                write(path, data)
                if when == "between the readings":
                    delay = ["-e", "trace=openat", "-e",
                             "inject=openat:delay_enter=1500000:when=2"]
                else:  # the second read of the first pass waits
                    delay = ["-e", "trace=read", "-e",
                             "inject=read:delay_enter=1500000:when=2"]
                proc = start_traced(brixnel, d, delay)
                time.sleep(0.5)
                keep_stamp_write(path, new)
                out, _ = proc.communicate()
                left = {t: read(os.path.join(d, t)) for t in TABLES}
                complete = [v for v in tables.values()
                            if any(left[t] == v[t] for t in TABLES)]
                ok = (proc.returncode == 1 and out == b"Error reading d.DAT\n"
                      and not complete
                      and len(left[SWITCHES]) ==
                      len(tables[data][SWITCHES]) - 20)
                key = (f"{place}, {when}, {what}: "
                       + ("error, no table complete" if ok else
                          f"BAD status {proc.returncode} {out!r}"
                          + (", a complete table" if complete else "")))
                counts[key] += 1
                shutil.rmtree(d)
    for place, base in places[1:]:
        shutil.rmtree(base)
    tally("rewrite with the stamp put back", counts, trials)


def ends_like_a_table(table, terminator):
    """True if `table` ends with its terminator: a reader takes it whole."""
    return table is not None and table.endswith(terminator)


def strace_child(proc):
    """The pid of the program that strace (`proc`) started, or None."""
    try:
        with open(f"/proc/{proc.pid}/task/{proc.pid}/children") as f:
            pids = f.read().split()
        return int(pids[0]) if pids else None
    except OSError:
        return None


def check_terminator(brixnel, work, trials, rng):
    """switches.lmp gets its terminator only once the second reading has
    read the bytes the first did: a same-size rewrite in place with the
    time put back, during the first reading, must leave no complete-looking
    switches table however the run ends."""
    if not strace_works():
        print("terminator: SKIPPED, strace cannot trace here")
        return
    switch_end, anim_end = bytes(20), b"\xff" * 4
    data = definition_file("Q", 60000, 2000)
    edited = data.replace(b"Q", b"Z")
    # The new text also fails in its first flat line (two names run
    # together: a missing third token), which only the second pass reads.
    broken = edited.replace(b" GZ\r\n", b"_GZ\r\n", 1)
    check(len(broken) == len(data) and broken != edited,
          "terminator: bad fixture")
    whole = {v: expected_tables(brixnel, v, work) for v in (data, edited)}
    counts = collections.Counter()
    runs = 0
    # The second read of the first pass waits while the file is rewritten;
    # with `kill`, the run is also stopped at its second opening of the file,
    # after the first pass, and killed there.
    for what, new, kill in (("token error in the new text", broken, False),
                            ("killed after the first pass", edited, True)):
        for _ in range(10):
            runs += 1
            d = tempfile.mkdtemp(dir=work)
            path = os.path.join(d, "d.DAT")
            write(path, data)
            delay = ["-e", "trace=read,openat",
                     "-e", "inject=read:delay_enter=800000:when=2"]
            if kill:
                delay += ["-e", "inject=openat:delay_enter=3000000:when=2"]
            proc = start_traced(brixnel, d, delay)
            time.sleep(0.3)
            keep_stamp_write(path, new)
            if kill:
                time.sleep(1.2)  # the first pass has ended; the second waits
                child = strace_child(proc)
                if child is not None:
                    os.kill(child, signal.SIGKILL)
            out, _ = proc.communicate()
            left = read(os.path.join(d, SWITCHES))
            looks_complete = ends_like_a_table(left, switch_end)
            if kill:
                ok = not looks_complete
                outcome = "killed, no terminator" if ok else \
                    "BAD killed, a mixed table with its terminator"
            else:
                ok = (proc.returncode == 1 and out == b"Error reading d.DAT\n"
                      and not looks_complete)
                outcome = ("Error reading, no terminator" if ok else
                           f"BAD status {proc.returncode} {out!r}" +
                           (", terminator" if looks_complete else ""))
            counts[f"{what}: {outcome}"] += 1
            shutil.rmtree(d)
    # A rewrite and a kill at random moments of a larger run: a table that
    # ends with its terminator must be one version's complete table.
    data = definition_file("Q", 200000, 20000)
    edited = data.replace(b"Q", b"Z")
    whole = {v: expected_tables(brixnel, v, work) for v in (data, edited)}
    d = tempfile.mkdtemp(dir=work)
    path = os.path.join(d, "d.DAT")
    write(path, data)
    start = time.perf_counter()
    subprocess.run([brixnel, "d"], cwd=d, check=True)
    span = time.perf_counter() - start
    for _ in range(trials):
        runs += 1
        write(path, data)
        for table in TABLES:
            if os.path.exists(os.path.join(d, table)):
                os.remove(os.path.join(d, table))
        proc = subprocess.Popen([brixnel, "d"], cwd=d,
                                stdout=subprocess.DEVNULL)
        time.sleep(rng.uniform(0, span * 0.6))
        keep_stamp_write(path, edited)
        time.sleep(rng.uniform(0, span))
        proc.kill()
        proc.wait()
        for table, end in ((SWITCHES, switch_end), (ANIMATED, anim_end)):
            left = read(os.path.join(d, table))
            if not ends_like_a_table(left, end):
                counts[f"random rewrite and kill: {table} without terminator"
                       " (or none)"] += 1
            elif any(left == whole[v][table] for v in whole):
                counts[f"random rewrite and kill: {table} complete"] += 1
            else:
                counts[f"random rewrite and kill: BAD {table} mixed, with "
                       "its terminator"] += 1
    shutil.rmtree(d)
    tally("terminator only once both readings agreed", counts, runs)


def kind_of(path):
    try:
        st = os.lstat(path)
    except FileNotFoundError:
        return "absent"
    import stat as stat_module
    if stat_module.S_ISLNK(st.st_mode):
        return "link " + os.readlink(path)
    if stat_module.S_ISFIFO(st.st_mode):
        return "fifo"
    if stat_module.S_ISDIR(st.st_mode):
        return "directory " + ",".join(os.listdir(path))
    return "file"


def check_tables(brixnel, work):
    data = definition_file("T", 50, 50)
    counts = collections.Counter()
    trials = 0
    for table in TABLES:
        other = ANIMATED if table == SWITCHES else SWITCHES
        for kind in ("fifo", "/dev/null", "directory"):
            trials += 1
            d = tempfile.mkdtemp(dir=work)
            write(os.path.join(d, "d.DAT"), data)
            write(os.path.join(d, other), b"old table")
            path = os.path.join(d, table)
            if kind == "fifo":
                os.mkfifo(path)
            elif kind == "directory":
                os.mkdir(path)
            else:
                os.symlink(kind, path)
            before = kind_of(path)
            proc = subprocess.Popen([brixnel, "d"], cwd=d,
                                    stdout=subprocess.PIPE)
            try:
                out, _ = proc.communicate(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.communicate()
                counts[f"{table} a {kind}: BAD still waiting after 5 s"] += 1
                shutil.rmtree(d)
                continue
            ok = (proc.returncode == 1 and
                  out == f"Cannot open {table} for writing\n".encode() and
                  kind_of(path) == before and
                  (table != SWITCHES or
                   read(os.path.join(d, other)) == b"old table"))
            counts[f"{table} a {kind}: " +
                   ("refused, untouched" if ok else
                    f"BAD status {proc.returncode} {out!r}")] += 1
            shutil.rmtree(d)
    # The two tables one file: both ways, by symbolic and by hard link, also
    # in a run that writes only one of the tables.
    for link, target in ((ANIMATED, SWITCHES), (SWITCHES, ANIMATED)):
        for how in ("symbolic", "hard"):
            for only_switches in (False, True):
                trials += 1
                d = tempfile.mkdtemp(dir=work)
                write(os.path.join(d, "d.DAT"),
                      b"[SWITCHES]\r\n1 A B\r\n" if only_switches else data)
                write(os.path.join(d, target), b"old table")
                if how == "symbolic":
                    os.symlink(target, os.path.join(d, link))
                else:
                    os.link(os.path.join(d, target), os.path.join(d, link))
                run = subprocess.run([brixnel, "d"], cwd=d,
                                     capture_output=True, timeout=10)
                ok = (run.returncode == 1 and
                      run.stdout == b"Cannot open switches.lmp for writing\n"
                      and read(os.path.join(d, target)) == b"old table")
                what = (f"{link} a {how} link to {target}"
                        + (", switches only" if only_switches else ""))
                counts[what + ": " + ("refused, untouched" if ok else
                                      f"BAD status {run.returncode} "
                                      f"{run.stdout!r}")] += 1
                shutil.rmtree(d)
    tally("tables that are no regular file or are one another", counts,
          trials)


def check_shared(brixnel, work, rounds):
    """One table file linked into two directories: runs in both at once."""
    datas = [definition_file(tag, 46000, 40000) for tag in ("X", "Y")]
    expected = [expected_tables(brixnel, data, work) for data in datas]
    counts = collections.Counter()
    dirs = [tempfile.mkdtemp(dir=work) for _ in datas]
    for d, data in zip(dirs, datas):
        write(os.path.join(d, "d.DAT"), data)
    for _ in range(rounds):
        for t in TABLES:
            write(os.path.join(dirs[0], t), b"old table")
            other = os.path.join(dirs[1], t)
            if os.path.lexists(other):
                os.remove(other)
            os.link(os.path.join(dirs[0], t), other)
        procs = [subprocess.Popen([brixnel, "d"], cwd=d,
                                  stdout=subprocess.PIPE) for d in dirs]
        results = [(p.wait(), p.stdout.read()) for p in procs]
        left = {t: read(os.path.join(dirs[0], t)) for t in TABLES}
        owners = [i for i in range(2) if expected[i] == left]
        if len(owners) != 1:
            counts["BAD tables of no single run"] += 1
            continue
        loser = results[1 - owners[0]]
        if results[owners[0]][0] != 0:
            counts["BAD the run whose tables stand failed"] += 1
        elif loser[0] == 0:
            counts["one run's tables, both runs status 0"] += 1
        elif loser[1] in (b"Cannot open switches.lmp for writing\n",
                          b"Cannot open animated.lmp for writing\n"):
            counts["one run's tables, the other refused"] += 1
        else:
            counts[f"BAD the other run: {loser[0]} {loser[1]!r}"] += 1
    for d in dirs:
        shutil.rmtree(d)
    tally("one table file in two directories, runs in both", counts, rounds)


def dump_text(brixdump, d):
    run = subprocess.run([brixdump], cwd=d, capture_output=True)
    check(run.returncode == 0, f"clean dump failed: {run.stderr!r}")
    return run.stdout


def alternating_inputs(brixnel, brixdump, d):
    """Writes the two inputs d0.DAT and d1.DAT into `d` and returns the text
    a dump gives of each one's tables (the programs are command lists)."""
    # Many remark lines between the sections: a run's second reading takes
    # a while to reach [FLATS], so its new switches.lmp long stands beside
    # the old animated.lmp, which a dump must never put together.
    remarks = b"; a remark between the sections\r\n" * 60000
    texts = []
    for i, tag in enumerate(("A", "B")):
        data = definition_file(tag, 300, 300)
        at = data.index(b"[FLATS]")
        write(os.path.join(d, f"d{i}.DAT"), data[:at] + remarks + data[at:])
        subprocess.run(brixnel + [f"d{i}"], cwd=d, check=True,
                       stdout=subprocess.DEVNULL)
        run = subprocess.run(brixdump, cwd=d, capture_output=True)
        check(run.returncode == 0, f"clean dump failed: {run.stderr!r}")
        texts.append(run.stdout)
    return texts


def dumps_while_alternating(brixnel, brixdump, run_dir, dump_dir, texts,
                            dumps, wine=False):
    """Dumps `dumps` times in `dump_dir` while runs alternate d0 and d1 in
    `run_dir`; returns the outcomes (a status-0 text must be one of
    `texts`). Under Wine, a dump that fails with words of Wine's own (a
    client that lost its server) is counted apart: brixdump's own messages
    all start with its name."""
    counts = collections.Counter()
    stop = threading.Event()

    def alternate():
        i = 0
        while not stop.is_set():
            subprocess.run(brixnel + [f"d{i % 2}"], cwd=run_dir,
                           stdout=subprocess.DEVNULL)
            i += 1

    worker = threading.Thread(target=alternate)
    worker.start()
    try:
        for _ in range(dumps):
            run = subprocess.run(brixdump, cwd=dump_dir, capture_output=True)
            if run.returncode == 0:
                if run.stdout in texts:
                    counts["status 0, one run's pair"] += 1
                else:
                    counts["BAD status 0, tables of two runs"] += 1
            elif run.returncode == 1 and run.stderr.startswith(b"brixdump:"):
                counts["status 1, a table changed"] += 1
            elif wine and not run.stderr.startswith(b"brixdump:"):
                counts["Wine itself failed"] += 1
            else:
                counts[f"BAD status {run.returncode}"] += 1
    finally:
        stop.set()
        worker.join()
    return counts


def check_dump(brixnel, brixdump, work, rounds):
    d = tempfile.mkdtemp(dir=work)
    texts = alternating_inputs([brixnel], [brixdump], d)
    dumps = rounds * 20
    counts = dumps_while_alternating([brixnel], [brixdump], d, d, texts,
                                     dumps)
    tally("brixdump while runs alternate two inputs", counts, dumps)

    # Tables that cannot be looked up are errors, not absent tables; and
    # standard output that is a table is refused.
    counts = collections.Counter()
    cases = []
    os.chmod(work, 0o755)
    os.chmod(d, 0o755)

    def loop():
        os.remove(os.path.join(d, ANIMATED))
        os.symlink(ANIMATED, os.path.join(d, ANIMATED))

    def locked():
        sub = os.path.join(d, "locked")
        os.mkdir(sub)
        os.rename(os.path.join(d, ANIMATED), os.path.join(sub, ANIMATED))
        os.chmod(sub, 0)
        os.symlink(os.path.join("locked", ANIMATED), os.path.join(d, ANIMATED))

    cases.append(("a loop of links", loop, []))
    cases.append(("a link into a directory it may not enter", locked, []))
    if strace_works():
        cases.append(("an injected EIO", None,
                      ["strace", "-qq", "-o", "/dev/null", "-P", ANIMATED,
                       "-e", "trace=stat,newfstatat,statx",
                       "-e", "inject=stat,newfstatat,statx:error=EIO"]))
    nobody = os.geteuid() == 0
    # The program that nobody runs is a copy where nobody may enter: the
    # checkout may lie in a directory closed to other users.
    public_brixdump = os.path.join(work, "brixdump-for-all")
    shutil.copy(brixdump, public_brixdump)
    for what, make, prefix in cases:
        subprocess.run([brixnel, "d0"], cwd=d, check=True)
        if make is not None:
            make()
        as_nobody = nobody and make is locked
        run = subprocess.run(
            prefix + [public_brixdump if as_nobody else brixdump], cwd=d,
            capture_output=True,
            # root may enter any directory; nobody may not
            preexec_fn=(lambda: os.setuid(65534)) if as_nobody else None)
        ok = run.returncode == 1 and run.stdout == b"" and run.stderr
        counts[f"{what}: " + ("status 1, a message, no text" if ok else
                              f"BAD status {run.returncode}, "
                              f"{len(run.stdout)} bytes of text")] += 1
        sub = os.path.join(d, "locked")
        if os.path.exists(sub):
            os.chmod(sub, 0o755)
            shutil.rmtree(sub)
        if os.path.lexists(os.path.join(d, ANIMATED)):
            os.remove(os.path.join(d, ANIMATED))
    subprocess.run([brixnel, "d0"], cwd=d, check=True)
    before = read(os.path.join(d, ANIMATED))
    with open(os.path.join(d, ANIMATED), "ab") as out:
        run = subprocess.run([brixdump], cwd=d, stdout=out,
                             stderr=subprocess.PIPE)
    ok = (run.returncode == 1 and read(os.path.join(d, ANIMATED)) == before
          and run.stderr)
    counts["brixdump >> animated.lmp: " +
           ("refused, table untouched" if ok else
            f"BAD status {run.returncode}, {len(before)} bytes became "
            f"{len(read(os.path.join(d, ANIMATED)))}")] += 1
    shutil.rmtree(d)
    tally("brixdump on tables it cannot look up or would write", counts,
          len(cases) + 1)


def link_tables(src, dst, how):
    """Makes the tables of `dst` links to those of `src`: "symbolic" (a
    relative link) or "hard"."""
    for t in TABLES:
        name = os.path.join(dst, t)
        if os.path.lexists(name):
            os.remove(name)
        if how == "symbolic":
            os.symlink(os.path.join("..", os.path.basename(src), t), name)
        else:
            os.link(os.path.join(src, t), name)


def check_links(brixnel, brixdump, work, rounds, wine=False):
    """brixdump in B, whose tables are links into A, while runs alternate two
    inputs in A: every status-0 text must be one run's pair. The programs
    are command lists, so that the Windows programs can run under Wine."""
    for how in ("symbolic", "hard"):
        a = tempfile.mkdtemp(dir=work)
        b = tempfile.mkdtemp(dir=work)
        texts = alternating_inputs(brixnel, brixdump, a)
        link_tables(a, b, how)
        dumps = rounds * 20
        counts = dumps_while_alternating(brixnel, brixdump, a, b, texts, dumps,
                                         wine)
        label = "Windows, under Wine: " if wine else ""
        tally(f"{label}brixdump through {how} links from another directory "
              "while runs alternate two inputs", counts, dumps)
        shutil.rmtree(a)
        shutil.rmtree(b)


def table_held(d):
    """True if something holds a lock that keeps a run from the tables of
    `d`: on a table file itself, or on the directory of its name."""
    for path in [d] + [os.path.join(d, t) for t in TABLES]:
        fd = os.open(path, os.O_RDONLY)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            fcntl.flock(fd, fcntl.LOCK_UN)
        except BlockingIOError:
            return True
        finally:
            os.close(fd)
    return False


def stop_during_checking(brixdump, d):
    """Starts brixdump in `d` and stops it (SIGSTOP) while its checking
    reading holds the tables; returns the stopped process, whose text goes
    to the file `proc.text_file`, or None if it got past that reading
    first. The text goes to a file, not a pipe: a dump that got past its
    checking reading unseen would otherwise wait on the full pipe, holding
    no lock, while this loop waits for it to end."""
    text_file = tempfile.TemporaryFile()
    proc = subprocess.Popen([brixdump], cwd=d, stdout=text_file,
                            stderr=subprocess.DEVNULL)
    proc.text_file = text_file
    while proc.poll() is None:
        if table_held(d):
            proc.send_signal(signal.SIGSTOP)
            if table_held(d):
                return proc
            proc.send_signal(signal.SIGCONT)
            break
    proc.wait()
    text_file.close()
    return None


def dump_text_of(proc):
    """Waits for a dump started by stop_during_checking() and returns its
    text."""
    proc.wait()
    proc.text_file.seek(0)
    text = proc.text_file.read()
    proc.text_file.close()
    return text


def check_stopped_dump(brixnel, brixdump, work, trials):
    """A run that meets a dump stopped in its checking reading: it waits for
    the dump, and refuses the table once the dump has held it for about
    five seconds; a dump stopped for a second only delays the run."""
    a = tempfile.mkdtemp(dir=work)
    b = tempfile.mkdtemp(dir=work)
    # Large tables, so that the checking reading lasts long enough to be
    # caught holding them.
    datas = [definition_file(tag, 210000, 180000) for tag in ("P", "Q")]
    expected = [expected_tables(brixnel, data, work) for data in datas]
    for i, data in enumerate(datas):
        write(os.path.join(a, f"d{i}.DAT"), data)
    subprocess.run([brixnel, "d0"], cwd=a, check=True)
    old_text = dump_text(brixdump, a)
    link_tables(a, b, "symbolic")
    counts = collections.Counter()
    done = 0
    misses = 0
    while done < 4 * trials:
        where, held = [("in its directory", a), ("through links", b)][done % 2]
        brief = done // 2 % 2 == 1
        dump = stop_during_checking(brixdump, held)
        if dump is None:
            misses += 1
            check(misses < 50, "no dump was ever caught in its checking reading")
            continue
        start = time.monotonic()
        run = subprocess.Popen([brixnel, "d1"], cwd=a, stdout=subprocess.PIPE)
        untouched = True  # the run left the tables alone while it waited
        if brief:
            time.sleep(1.0)
            untouched = {t: read(os.path.join(a, t)) for t in TABLES} == \
                expected[0]
            dump.send_signal(signal.SIGCONT)
        try:
            out, _ = run.communicate(timeout=15)
        except subprocess.TimeoutExpired:
            run.kill()
            out, _ = run.communicate()
            run.returncode = None
        took = time.monotonic() - start
        dump.send_signal(signal.SIGCONT)
        text = dump_text_of(dump)
        left = {t: read(os.path.join(a, t)) for t in TABLES}
        if brief:
            if run.returncode is None:
                outcome = "BAD the run still waited after 15 s"
            elif run.returncode != 0 or left != expected[1]:
                outcome = f"BAD the run failed: {run.returncode} {out!r}"
            elif not untouched:
                outcome = "BAD the run did not wait for the dump"
            else:
                outcome = "run waited for the dump, then status 0"
            name = "stopped for 1 s"
        else:
            refused = out in (b"Cannot open switches.lmp for writing\n",
                              b"Cannot open animated.lmp for writing\n")
            if run.returncode is None:
                outcome = "BAD the run still waited after 15 s"
            elif run.returncode == 0:
                outcome = "BAD the run did not wait for the dump"
            elif (run.returncode == 1 and refused and 4 <= took < 8
                  and left == expected[0]):
                outcome = "run refused the table after 4 to 8 s, status 1"
            else:
                outcome = (f"BAD the run: {run.returncode} {out!r} "
                           f"after {took:.1f} s")
            name = "stopped for good"
        # The dump itself still gives the pair it checked, or fails.
        if dump.returncode == 0 and text != old_text:
            outcome = "BAD the dump's status-0 text is not the pair it checked"
        elif dump.returncode not in (0, 1):
            outcome = f"BAD the dump ended {dump.returncode}"
        counts[f"dump {where}, {name}: {outcome}"] += 1
        done += 1
        subprocess.run([brixnel, "d0"], cwd=a, check=True)
    shutil.rmtree(a)
    shutil.rmtree(b)
    tally("a run beside a dump stopped in its checking reading", counts,
          4 * trials)


def check_output(brixnel, brixdump, work, trials, rng):
    d = tempfile.mkdtemp(dir=work)
    write(os.path.join(d, "d.DAT"), definition_file("O", 46000, 40000))
    subprocess.run([brixnel, "d"], cwd=d, check=True)
    text = dump_text(brixdump, d)
    counts = collections.Counter()
    base = set(os.listdir(d))

    # Onto a link: the link stays, its target gets the text.
    write(os.path.join(d, "real.txt"), b"old")
    os.symlink("real.txt", os.path.join(d, "out.txt"))
    run = subprocess.run([brixdump, "-o", "out.txt"], cwd=d)
    ok = (run.returncode == 0 and os.path.islink(os.path.join(d, "out.txt"))
          and read(os.path.join(d, "real.txt")) == text)
    counts["-o onto a link: " + ("the link stays, its target replaced" if ok
                                 else "BAD the link was replaced")] += 1
    os.remove(os.path.join(d, "out.txt"))
    os.remove(os.path.join(d, "real.txt"))

    # Onto a file of mode 600: it stays 600.
    write(os.path.join(d, "out.txt"), b"old")
    os.chmod(os.path.join(d, "out.txt"), 0o600)
    run = subprocess.run([brixdump, "-o", "out.txt"], cwd=d)
    mode = os.stat(os.path.join(d, "out.txt")).st_mode & 0o7777
    ok = run.returncode == 0 and mode == 0o600
    counts["-o onto a mode-600 file: " + ("mode kept" if ok else
                                          f"BAD mode {mode:o}")] += 1
    os.remove(os.path.join(d, "out.txt"))

    # Killed at random moments, onto a new and onto an existing file.
    start = time.perf_counter()
    subprocess.run([brixdump, "-o", "out.txt"], cwd=d, check=True)
    span = (time.perf_counter() - start) * 1.3
    signals = [signal.SIGKILL, signal.SIGINT, signal.SIGTERM, signal.SIGHUP]
    for existing in (False, True):
        for trial in range(trials):
            out_path = os.path.join(d, "out.txt")
            if existing:
                write(out_path, b"old")
            elif os.path.exists(out_path):
                os.remove(out_path)
            proc = subprocess.Popen([brixdump, "-o", "out.txt"], cwd=d)
            time.sleep(rng.uniform(0, span))
            proc.send_signal(signals[trial % len(signals)])
            proc.wait()
            left = read(out_path)
            extra = set(os.listdir(d)) - base - {"out.txt"}
            what = "an existing file" if existing else "a new file"
            if left not in (text, b"old" if existing else None):
                counts[f"killed -o onto {what}: BAD out.txt neither "
                       "old nor complete"] += 1
            elif not extra:
                counts[f"killed -o onto {what}: nothing left "
                       "behind"] += 1
            elif existing and len(extra) == 1:
                # Only a kill between linking it and renaming it.
                counts[f"killed -o onto {what}: one temporary "
                       "left"] += 1
            else:
                counts[f"killed -o onto {what}: BAD {len(extra)} "
                       "temporary files left"] += 1
            for name in extra:
                os.remove(os.path.join(d, name))

    # A slow reader of a non-blocking pipe gets the whole text.
    status, got, err = slow_reader_run([brixdump], d, "stdout", 0)
    ok = status == 0 and got == text
    counts["a slow reader of a non-blocking pipe: " +
           ("the whole text" if ok else
            f"BAD status {status}, {len(got)} of "
            f"{len(text)} bytes, {err!r}")] += 1
    shutil.rmtree(d)
    tally("brixdump output", counts, 3 + 2 * trials)


def slow_reader_run(command, cwd, stream, prefill, preexec=None):
    """Runs `command` with `stream` ("stdout" or "stderr") on a non-blocking
    pipe that holds `prefill` bytes already (the test writes them first, so
    that even a short message meets a full pipe), read slowly: nothing for
    0.3 s, then 64 KiB every 2 ms. The other stream is captured normally.
    Returns (status, bytes read after the prefill, the other stream)."""
    r, w = os.pipe()
    fcntl.fcntl(w, fcntl.F_SETFL, fcntl.fcntl(w, fcntl.F_GETFL) | os.O_NONBLOCK)
    filled = 0
    while filled < prefill:
        try:
            filled += os.write(w, b"p" * min(65536, prefill - filled))
        except BlockingIOError:
            break
    kwargs = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE}
    kwargs[stream] = w
    proc = subprocess.Popen(command, cwd=cwd, preexec_fn=preexec,
                            **kwargs)
    os.close(w)
    other = proc.stderr if stream == "stdout" else proc.stdout
    got_other = []
    reader = threading.Thread(target=lambda: got_other.append(other.read()))
    reader.start()
    time.sleep(0.3)
    got = []
    while True:
        chunk = os.read(r, 65536)
        if not chunk:
            break
        got.append(chunk)
        time.sleep(0.002)
    os.close(r)
    proc.wait()
    reader.join()
    other.close()
    data = b"".join(got)
    if data[:filled] != b"p" * filled:
        data = b"PREFILL LOST " + data  # never equal to what is wanted
    else:
        data = data[filled:]
    return proc.returncode, data, got_other[0]


def many_warnings_tables(d, records):
    """A switches.lmp whose every record a lenient dump leaves out with a
    warning (a name holding 0x0A), and no animated.lmp."""
    record = b"A" + b"\0" * 8 + b"\n" + b"\0" * 8 + b"\x01\x00"
    write(os.path.join(d, SWITCHES), record * records + b"\0" * 20)
    if os.path.exists(os.path.join(d, ANIMATED)):
        os.remove(os.path.join(d, ANIMATED))


def oom_limit(program, args, cwd, expected):
    """The smallest address-space limit (in 16 KiB steps) at which `program`
    ends with `expected` on standard output or error, or None."""
    limit = 512 * 1024
    while limit < 16 << 20:
        limit += 16 * 1024
        run = subprocess.run(
            [program] + args, cwd=cwd, capture_output=True,
            preexec_fn=lambda: resource.setrlimit(
                resource.RLIMIT_AS, (limit, limit)))
        if run.returncode == 1 and expected in (run.stdout, run.stderr):
            return limit
        if run.returncode in (0, 2):
            return None  # it never ran out on the way up
    return None


def check_slow(brixnel, brixdump, work, rounds):
    """Every output of both programs reaches a slow reader of a
    non-blocking pipe whole, with the status a normal pipe gives."""
    d = tempfile.mkdtemp(dir=work)
    # A large file with many findings: a warning and a note on each line.
    lines = ["[FLATS]\r\n"] + [f"{i} F{i % 991} G{i % 983} extra\r\n"
                               for i in range(60000)]
    write(os.path.join(d, "big.DAT"), "".join(lines).encode())
    write(os.path.join(d, "bad.DAT"), b"[SWITCHES]\r\n1 A B\r\nx\r\n")
    # The pipe's capacity is 64 KiB unless a limit says otherwise: the
    # prefill fills it.
    # brixdump's cases run in a directory of their own, whose table gives a
    # warning for each of its records.
    dump_dir = os.path.join(d, "dump")
    os.mkdir(dump_dir)
    many_warnings_tables(dump_dir, 100000)
    cases = [
        ("brixnel --check, many findings", [brixnel, "--check", "big"],
         "stdout", 0),
        ("brixnel --check, many findings, full pipe",
         [brixnel, "--check", "big"], "stdout", 1 << 20),
        ("brixnel's message", [brixnel, "missing"], "stdout", 1 << 20),
        ("brixnel's line message", [brixnel, "bad"], "stdout", 1 << 20),
        ("brixnel --help", [brixnel, "--help"], "stdout", 1 << 20),
        ("brixnel usage", [brixnel], "stdout", 1 << 20),
        ("brixdump --help", [brixdump, "--help"], "stdout", 1 << 20),
        ("brixdump's message", [brixdump, "--switches", "missing.lmp"],
         "stderr", 1 << 20),
        ("brixdump --lenient warnings", [brixdump, "--lenient"], "stderr", 0),
        ("brixdump --lenient warnings, full pipe", [brixdump, "--lenient"],
         "stderr", 1 << 20),
    ]
    counts = collections.Counter()
    trials = 0
    for name, command, stream, prefill in cases:
        cwd = dump_dir if command[0] == brixdump else d
        plain = subprocess.run(command, cwd=cwd, capture_output=True)
        want = getattr(plain, stream)
        check(want, f"{name}: prints nothing with a normal pipe")
        for _ in range(rounds):
            trials += 1
            status, got, _ = slow_reader_run(command, cwd, stream, prefill)
            if status == plain.returncode and got == want:
                counts[f"{name}: all {len(want)} bytes, status "
                       f"{status}"] += 1
            else:
                counts[f"{name}: BAD {len(got)} of {len(want)} bytes, "
                       f"status {status} (normally {plain.returncode})"] += 1

    # Out of memory: the message too waits for the reader.
    for name, program, args, stream, message in (
            ("brixnel", brixnel, ["big"], "stdout", b"Out of memory\n"),
            ("brixdump", brixdump, ["--lenient"], "stderr",
             b"brixdump: out of memory\n")):
        cwd = dump_dir if program == brixdump else d
        limit = oom_limit(program, args, cwd, message)
        if limit is None:
            counts[f"{name} out of memory: no limit found (not run)"] += 1
            continue
        for _ in range(rounds):
            trials += 1
            status, got, _ = slow_reader_run(
                [program] + args, cwd, stream, 1 << 20,
                preexec=lambda: resource.setrlimit(
                    resource.RLIMIT_AS, (limit, limit)))
            if status == 1 and got.endswith(message):
                counts[f"{name} out of memory at {limit // 1024} KiB: the "
                       "message, status 1"] += 1
            else:
                counts[f"{name} out of memory at {limit // 1024} KiB: BAD "
                       f"{got[-60:]!r}, status {status}"] += 1

    # Warnings are gathered: far fewer writes than warnings.
    if strace_works():
        log = os.path.join(d, "strace.log")
        trials += 1
        run = subprocess.run(["strace", "-f", "-qq", "-e", "trace=write",
                              "-o", log, brixdump, "--lenient"], cwd=dump_dir,
                             stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
        with open(log) as f:
            writes = sum(1 for line in f if "write(2," in line)
        warnings = run.stderr.count(b"\n")
        counts[f"{warnings} warnings in {writes} writes to standard error" +
               ("" if writes * 16 <= warnings else ": BAD one write each")] += 1
    shutil.rmtree(d)
    tally("slow reader of a non-blocking pipe", counts, trials)


def check_one_line(brixnel, brixdump, work):
    """Control bytes in names give one-line messages (\\xNN), in every
    message that holds a name."""
    d = tempfile.mkdtemp(dir=work)
    odd = "no\nsuch\rfile\x1b[31m\x7f"
    shown = b"no\\x0Asuch\\x0Dfile\\x1B[31m\\x7F"
    os.mkdir(os.path.join(d, "dir\n.DAT"))
    bad_table = b"tab\tback\\slash\x80\xff.lmp"  # no control byte past 0x7F
    write(os.path.join(os.fsencode(d), bad_table), b"\0" * 10)
    write(os.path.join(d, "d.DAT"), definition_file("L", 3, 3))
    subprocess.run([brixnel, "d"], cwd=d, check=True)  # tables for -o
    cases = [
        ("conversion, no such file", [brixnel, odd], "stdout",
         b"Cannot open " + shown + b".DAT for reading\n"),
        ("conversion, a directory", [brixnel, "dir\n"], "stdout",
         b"Cannot open dir\\x0A.DAT for reading\n"),
        ("--check, no such file", [brixnel, "--check", odd], "stdout",
         shown + b".DAT: error: Cannot open " + shown +
         b".DAT for reading\n"),
        # The list of warnings after the name is the program's own: what is
        # checked here is the name.
        ("--allow", [brixnel, "--check", "--allow=" + odd, "x"], "stdout",
         subprocess.run([brixnel, "--check", "--allow=plain", "x"], cwd=d,
                        capture_output=True).stdout.replace(
             b'"plain"', b'"' + shown + b'"')),
        ("brixdump, no such table", [brixdump, "--switches", odd], "stderr",
         b"brixdump: cannot open " + shown +
         b" for reading: no such file\n"),
        ("brixdump, a bad table", [brixdump, "--switches", bad_table],
         "stderr", b"brixdump: tab\\x09back\\slash\x80\xff.lmp: record 1 at "
         b"byte 0: the table ends 10 bytes into a record, without its "
         b"terminator; convert the definition file again if you have it, or "
         b"use --lenient to dump what can be written\n"),
        ("brixdump -o", [brixdump, "-o", "no/such\ndir"], "stderr",
         b"brixdump: cannot open no/such\\x0Adir for writing: "
         b"no such directory\n"),
    ]
    counts = collections.Counter()
    for name, command, stream, want in cases:
        run = subprocess.run([os.fsencode(c) if isinstance(c, str) else c
                              for c in command], cwd=d, capture_output=True)
        got = getattr(run, stream)
        lines = got.count(b"\n")
        raw = sum(1 for b in got[:-1] if b < 0x20 or b == 0x7F)
        if got == want and run.returncode == 1:
            counts[f"{name}: one line"] += 1
        elif lines != 1 or raw:
            counts[f"{name}: BAD {lines} lines, {raw} raw control bytes"] += 1
        else:
            counts[f"{name}: BAD {got!r}, status {run.returncode}"] += 1
    shutil.rmtree(d)
    tally("control bytes in names", counts, len(cases))


def dump_fixture(brixnel, brixdump, work, scale=1):
    """A directory with tables of `scale` times a few MiB of text, and that
    text."""
    d = tempfile.mkdtemp(dir=work)
    write(os.path.join(d, "d.DAT"),
          definition_file("O", 46000 * scale, 40000 * scale))
    subprocess.run([brixnel, "d"], cwd=d, check=True)
    return d, dump_text(brixdump, d)


def check_output_stdout(brixnel, brixdump, work):
    """-o onto standard output by its other names, with `>> log`: the text
    is appended where standard output stands, and log keeps its lines."""
    d, text = dump_fixture(brixnel, brixdump, work)
    counts = collections.Counter()
    names = ["/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "log"]
    trials = 0
    for name in names:
        for _ in range(3):
            trials += 1
            write(os.path.join(d, "log"), b"an earlier line\n")
            run = subprocess.run(f"'{brixdump}' -o {name} >> log", shell=True,
                                 cwd=d, capture_output=True)
            left = read(os.path.join(d, "log"))
            if run.returncode == 0 and left == b"an earlier line\n" + text:
                counts[f"-o {name} >> log: earlier line kept, text "
                       "appended"] += 1
            elif run.returncode == 0 and left == text:
                counts[f"-o {name} >> log: BAD log replaced, earlier line "
                       "lost"] += 1
            else:
                counts[f"-o {name} >> log: BAD status {run.returncode}, "
                       f"{len(left)} bytes, {run.stderr!r}"] += 1
    shutil.rmtree(d)
    tally("brixdump -o onto standard output by name", counts, trials)


def check_output_hard_links(brixnel, brixdump, work):
    """-o onto a file with two hard links: both names see the text, the
    file stays the one it was, and nothing is left beside it."""
    d, text = dump_fixture(brixnel, brixdump, work)
    base = set(os.listdir(d))
    counts = collections.Counter()
    trials = 5
    for trial in range(trials):
        one, two = os.path.join(d, "one.txt"), os.path.join(d, "two.txt")
        for path in (one, two):
            if os.path.exists(path):
                os.remove(path)
        write(one, b"old\n" * (trial * 1000))
        os.link(one, two)
        inode = os.stat(one).st_ino
        run = subprocess.run([brixdump, "-o", "two.txt"], cwd=d,
                             capture_output=True)
        extra = set(os.listdir(d)) - base - {"one.txt", "two.txt"}
        same = (os.stat(one).st_ino == inode == os.stat(two).st_ino
                and os.stat(one).st_nlink == 2)
        if run.returncode != 0:
            counts[f"BAD status {run.returncode}: {run.stderr!r}"] += 1
        elif read(one) != text:
            counts["BAD the other name keeps the old text"] += 1
        elif read(two) != text or not same or extra:
            counts["BAD links broken or a temporary left"] += 1
        else:
            counts["both names see the text, one file, nothing left"] += 1
    shutil.rmtree(d)
    tally("brixdump -o onto a hard-linked file", counts, trials)


def tmpfile_open_ordinal(brixdump, d):
    """The ordinal of brixdump's openat with O_TMPFILE (for strace's
    when=), or None where it makes none."""
    log = os.path.join(d, "trace")
    subprocess.run(["strace", "-qq", "-f", "-e", "trace=openat", "-o", log,
                    brixdump, "-o", "probe.txt"], cwd=d, check=True)
    lines = [line for line in read(log).decode().splitlines()
             if "openat(" in line]
    os.remove(log)
    os.remove(os.path.join(d, "probe.txt"))
    for i, line in enumerate(lines):
        if "O_TMPFILE" in line:
            return i + 1
    return None


def traced_child(strace_pid, program):
    """The pid of the process that strace started, once it runs `program`
    (a signal sent before the exec may go to strace's own start-up)."""
    for _ in range(5000):
        try:
            with open(f"/proc/{strace_pid}/task/{strace_pid}/children") as f:
                children = f.read().split()
            if children and os.readlink(f"/proc/{children[0]}/exe") == program:
                return int(children[0])
        except OSError:
            if not os.path.exists(f"/proc/{strace_pid}"):
                return None
        time.sleep(0.0005)
    return None


def check_output_signals(brixnel, brixdump, work, trials, rng):
    """The fallback temporary (O_TMPFILE failing, as on a file system
    without it: strace injects EOPNOTSUPP) and an ending signal at a random
    moment: no temporary may be left, onto a new file and an existing one."""
    if not strace_works():
        print("ending signals and the fallback temporary: SKIPPED, strace "
              "cannot trace here")
        return
    # Large enough that the temporary lives for tens of milliseconds.
    d, text = dump_fixture(brixnel, brixdump, work, 8)
    ordinal = tmpfile_open_ordinal(brixdump, d)
    check(ordinal is not None, "brixdump -o made no O_TMPFILE open")
    base = set(os.listdir(d))
    trace = os.path.join(work, "signals.trace")
    command = ["strace", "-qq", "-f", "-o", trace, "-e", "trace=openat",
               "-e", f"inject=openat:error=EOPNOTSUPP:when={ordinal}",
               brixdump, "-o", "out.txt"]
    def temporary_appears(proc):
        """Waits until a temporary name is in the directory; returns the
        moment, or None if the run ended first."""
        while proc.poll() is None:
            if any(".tmp" in name for name in os.listdir(d)):
                return time.perf_counter()
            time.sleep(0.0005)
        return None

    # How long the temporary lives in an uninterrupted run.
    proc = subprocess.Popen(command, cwd=d)
    appeared = temporary_appears(proc)
    proc.wait()
    check(proc.returncode == 0 and appeared is not None,
          "no temporary name was seen in an uninterrupted run")
    life = time.perf_counter() - appeared
    check(b"O_EXCL" in read(trace) and read(os.path.join(d, "out.txt")) == text,
          "the injected failure did not force the fallback temporary")
    counts = collections.Counter()
    signals = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP]
    for trial in range(trials):
        sig = signals[trial % len(signals)]
        existing = trial % 2 == 1
        out_path = os.path.join(d, "out.txt")
        if existing:
            write(out_path, b"old")
        elif os.path.exists(out_path):
            os.remove(out_path)
        proc = subprocess.Popen(command, cwd=d)
        child = traced_child(proc.pid, brixdump)
        # A random moment of the run: in a third of the trials any moment
        # from its start, in the others one while the temporary lives.
        if rng.random() < 1 / 3 or temporary_appears(proc) is None:
            time.sleep(rng.uniform(0, 0.05))
        else:
            time.sleep(rng.uniform(0, life))
        if child is not None:
            try:
                os.kill(child, sig)
            except ProcessLookupError:
                pass
        proc.wait()
        made = b".tmp" in read(trace) and b"O_EXCL" in read(trace)
        left = read(out_path)
        extra = set(os.listdir(d)) - base - {"out.txt"}
        what = f"{signal.Signals(sig).name} onto " + (
            "an existing file" if existing else "a new file")
        if left not in (text, b"old" if existing else None):
            counts[f"{what}: BAD out.txt neither old nor complete"] += 1
        elif extra:
            counts[f"{what}: BAD {len(extra)} temporary files left"] += 1
        elif proc.returncode == 0:
            counts[f"{what}: finished before the signal"] += 1
        elif made:
            counts[f"{what}: ended while the temporary existed, nothing "
                   "left"] += 1
        else:
            counts[f"{what}: ended before the temporary existed"] += 1
        for name in extra:
            os.remove(os.path.join(d, name))
    shutil.rmtree(d)
    tally("ending signals and the fallback temporary", counts, trials)


def check_output_reasons(brixnel, brixdump, work):
    """-o that cannot be made says why: one of the tables, a missing
    directory, a directory an unprivileged user may not write (setpriv),
    a read-only file system (a read-only tmpfs mounted for the check)."""
    top = tempfile.mkdtemp(prefix="brixnel-reasons-")
    os.chmod(top, 0o755)
    d = os.path.join(top, "d")
    os.mkdir(d)
    write(os.path.join(d, "d.DAT"), definition_file("R", 3, 2))
    subprocess.run([brixnel, "d"], cwd=d, check=True)
    for program in (brixnel, brixdump):
        shutil.copy(program, top)
    own_brixdump = os.path.join(top, os.path.basename(brixdump))
    cases = [("a table", [], SWITCHES, "is one of the tables"),
             ("a missing directory", [], "no/out.DAT", "no such directory")]
    if os.geteuid() == 0 and shutil.which("setpriv"):
        locked = os.path.join(top, "locked")
        os.mkdir(locked, 0o555)
        os.chmod(os.path.join(d, SWITCHES), 0o644)
        os.chmod(os.path.join(d, ANIMATED), 0o644)
        cases.append(("a directory the user may not write",
                      ["setpriv", "--reuid=64123", "--regid=64123",
                       "--clear-groups"], os.path.join(locked, "out.DAT"),
                      "permission denied"))
    readonly = os.path.join(top, "readonly")
    os.mkdir(readonly)
    mounted = (os.geteuid() == 0 and shutil.which("mount") is not None
               and subprocess.run(["mount", "-t", "tmpfs", "-o",
                                   "ro,size=64k", "none", readonly],
                                  capture_output=True).returncode == 0)
    if mounted:
        cases.append(("a read-only file system", [],
                      os.path.join(readonly, "out.DAT"),
                      "read-only file system"))
    counts = collections.Counter()
    try:
        for what, prefix, output, reason in cases:
            run = subprocess.run(prefix + [own_brixdump, "-o", output], cwd=d,
                                 capture_output=True)
            want = f"brixdump: cannot open {output} for writing: {reason}\n"
            if run.returncode == 1 and run.stderr.decode() == want:
                counts[f"-o onto {what}: '{reason}'"] += 1
            else:
                counts[f"-o onto {what}: BAD status {run.returncode}, "
                       f"{run.stderr!r}"] += 1
    finally:
        if mounted:
            subprocess.run(["umount", readonly])
    if not mounted:
        print("  (no read-only tmpfs could be mounted: that case is left out)")
    shutil.rmtree(top)
    tally("brixdump -o failures and their reasons", counts, len(cases))


def check_shared_directory(brixnel, brixdump, work):
    """A sticky directory writable by all, with another user's (nobody's)
    links, dangling or not, and files, where a victim (root, and an
    unprivileged uid) converts and dumps: another user's names are refused
    and left as they were, the victim's own are used as anywhere."""
    def setting(name):
        try:
            with open(f"/proc/sys/fs/{name}") as f:
                return f.read().strip()
        except OSError:
            return "unknown"
    print(f"fs.protected_symlinks={setting('protected_symlinks')} "
          f"fs.protected_regular={setting('protected_regular')}")
    if os.geteuid() != 0 or shutil.which("setpriv") is None:
        print("shared directories: SKIPPED, needs root and setpriv to act "
              "as other users")
        return
    attacker = 65534  # nobody
    unprivileged = 64123  # a uid no account uses: the victim alone
    # Outside the work directory, which may lie where others may not enter;
    # the programs are copied where the unprivileged victim may run them.
    top = tempfile.mkdtemp(prefix="brixnel-shared-")
    os.chmod(top, 0o755)
    programs = os.path.join(top, "bin")
    os.mkdir(programs)
    for program in (brixnel, brixdump):
        shutil.copy(program, programs)
    own_brixnel = os.path.join(programs, os.path.basename(brixnel))
    own_brixdump = os.path.join(programs, os.path.basename(brixdump))
    data = definition_file("S", 3, 2)
    tables = expected_tables(brixnel, data, work)
    d = tempfile.mkdtemp(dir=work)
    write(os.path.join(d, SWITCHES), tables[SWITCHES])
    text = subprocess.run([brixdump, "--switches", SWITCHES], cwd=d,
                          capture_output=True, check=True).stdout
    shutil.rmtree(d)
    counts = collections.Counter()
    trials = 0
    for victim in (0, unprivileged):
        who = "root" if victim == 0 else "an unprivileged user"
        home = os.path.join(top, f"home{victim}")
        shared = os.path.join(top, f"shared{victim}")
        os.mkdir(home)
        os.chown(home, victim, victim)
        os.mkdir(shared)
        os.chmod(shared, 0o1777)

        def as_victim(args, cwd):
            prefix = [] if victim == 0 else [
                "setpriv", f"--reuid={victim}", f"--regid={victim}",
                "--clear-groups"]
            return subprocess.run(prefix + args, cwd=cwd, capture_output=True)

        def own(path, uid, link=False):
            os.chown(path, uid, uid, follow_symlinks=not link)

        mine = os.path.join(home, "mine.txt")
        made = os.path.join(home, "made.txt")
        # Each case: what lies in the shared directory under the name, and
        # whether the victim's run may use it.
        cases = [
            ("another user's link to the victim's file", "link", attacker,
             mine, False),
            ("another user's dangling link", "link", attacker, made, False),
            ("another user's regular file", "file", attacker, None, False),
            ("the victim's own link", "link", victim, mine, True),
            ("the victim's own dangling link", "link", victim, made, True),
            ("nothing", None, None, None, True),
        ]
        for program in ("brixnel", "brixdump -o"):
            for what, kind, owner, target, allowed in cases:
                trials += 1
                for path in (mine, made):
                    if os.path.exists(path):
                        os.remove(path)
                for name in os.listdir(shared):
                    os.remove(os.path.join(shared, name))
                write(mine, b"the victim's own text\n")
                own(mine, victim)
                name = SWITCHES if program == "brixnel" else "out.DAT"
                placed = os.path.join(shared, name)
                if kind == "link":
                    os.symlink(target, placed)
                    own(placed, owner, link=True)
                elif kind == "file":
                    write(placed, b"another user's file\n")
                    os.chmod(placed, 0o666)
                    own(placed, owner)
                if program == "brixnel":
                    write(os.path.join(shared, "d.DAT"), data)
                    own(os.path.join(shared, "d.DAT"), victim)
                    run = as_victim([own_brixnel, "d"], shared)
                    refusal = f"Cannot open {SWITCHES} for writing"
                    message = run.stdout.decode(errors="replace").strip()
                else:
                    write(os.path.join(home, SWITCHES), tables[SWITCHES])
                    own(os.path.join(home, SWITCHES), victim)
                    run = as_victim([own_brixdump, "--switches", SWITCHES,
                                     "-o", placed], home)
                    refusal = f"brixdump: cannot open {placed} for writing"
                    message = run.stderr.decode(errors="replace").strip()
                untouched = (read(mine) == b"the victim's own text\n"
                             and not os.path.exists(made)
                             and (kind != "file" or read(placed) ==
                                  b"another user's file\n"))
                label = f"{who}, {program}, {what}"
                written = target if kind == "link" else placed
                expected = tables[SWITCHES] if program == "brixnel" else text
                if (allowed and run.returncode == 0
                        and read(written) == expected):
                    counts[f"{label}: used as anywhere"] += 1
                elif (not allowed and run.returncode == 1
                      and message.startswith(refusal) and untouched):
                    counts[f"{label}: refused, left untouched"] += 1
                elif not allowed and run.returncode == 0:
                    counts[f"{label}: BAD followed or written "
                           f"({'untouched' if untouched else 'changed'})"] += 1
                else:
                    counts[f"{label}: BAD status {run.returncode}, "
                           f"{message!r}"] += 1
    shutil.rmtree(top)
    tally("shared directories", counts, trials)


def reaches_main(program, args, cwd, limit):
    """Whether the program, under the address-space limit, gets as far as
    main (whose first act is to ignore SIGPIPE); None without strace."""
    if not strace_works():
        return None
    log = os.path.join(cwd, "strace.log")
    setup = (f"import resource, os; resource.setrlimit(resource.RLIMIT_AS, "
             f"({limit}, {limit})); os.execv({program!r}, "
             f"{[program] + args!r})")
    subprocess.run(["strace", "-f", "-qq", "-e", "trace=execve,rt_sigaction",
                    "-o", log, sys.executable, "-c", setup], cwd=cwd,
                   capture_output=True)
    with open(log) as f:
        after = f.read().split(f'execve("{program}"')
    os.remove(log)
    return (len(after) > 1 and after[-1].split("\n")[0].endswith("= 0")
            and "SIGPIPE" in after[-1])


def check_memory(brixnel, brixdump, work):
    d = tempfile.mkdtemp(dir=work)
    data = definition_file("M", 50, 50)
    write(os.path.join(d, "d.DAT"), data)
    subprocess.run([brixnel, "d"], cwd=d, check=True)
    tables = {t: read(os.path.join(d, t)) for t in TABLES}
    text = dump_text(brixdump, d)
    counts = collections.Counter()
    trials = 0
    programs = (("brixnel", brixnel, ["d"], b"Out of memory\n", b""),
                ("brixdump", brixdump, [], b"", b"brixdump: out of memory\n"))
    for name, program, args, oom_out, oom_err in programs:
        ok_in_a_row = 0
        limit = 512 * 1024
        # Up the limits in steps of 8 KiB until 32 in a row succeed.
        while ok_in_a_row < 32 and limit < 16 << 20:
            limit += 8 * 1024
            trials += 1
            run = subprocess.run(
                [program] + args, cwd=d, capture_output=True,
                preexec_fn=lambda: resource.setrlimit(
                    resource.RLIMIT_AS, (limit, limit)))
            left = {t: read(os.path.join(d, t)) for t in TABLES}
            done = (run.returncode == 0 and run.stderr == b"" and
                    (run.stdout == text if name == "brixdump" else
                     run.stdout == b"" and left == tables))
            ok_in_a_row = ok_in_a_row + 1 if done else 0
            if done:
                counts[f"{name}: status 0, complete"] += 1
            elif (run.returncode == 1 and run.stdout == oom_out and
                  run.stderr == oom_err):
                counts[f"{name}: status 1, '{name} out of memory'"
                       .replace(f"'{name} ", "'")] += 1
            else:
                main = reaches_main(program, args, d, limit)
                if main is False:
                    counts[f"{name}: cannot start (main not reached)"] += 1
                elif (main is None and run.stdout == b"" and
                      run.returncode in (-signal.SIGSEGV, 127)):
                    # Without strace, what the system does to a program it
                    # cannot load is taken for that.
                    counts[f"{name}: cannot start (unverified, no "
                           "strace)"] += 1
                else:
                    counts[f"BAD {name}: status {run.returncode}, "
                           f"{run.stderr[:60]!r}"] += 1
            for t in TABLES:  # a failed run leaves the tables any does
                check(left[t] is None or classify(left[t], None, tables[t])
                      != "mixed", f"memory: {t} mixed")
    shutil.rmtree(d)
    tally("address-space limits", counts, trials)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("brixnel")
    parser.add_argument("--brixdump", default=None)
    parser.add_argument("--trials", type=int, default=100,
                        help="kill trials for each old-table size")
    parser.add_argument("--rounds", type=int, default=12,
                        help="rounds of concurrent runs")
    parser.add_argument("--seed", type=int, default=20261223)
    parser.add_argument("--only", choices=[
        "kill", "concurrent", "changed", "faults", "rewrite", "tables",
        "shared", "dump", "links", "stopped", "output", "output-stdout",
        "output-links", "output-signals", "output-reasons",
        "shared-directory", "memory", "terminator", "slow", "one-line"])
    parser.add_argument("--windows", nargs=2, metavar=("BRIXNEL", "BRIXDUMP"),
                        help="run the links check with these Windows "
                        "programs under Wine instead")
    args = parser.parse_args()
    brixnel = os.path.abspath(args.brixnel)
    brixdump = os.path.abspath(args.brixdump or os.path.join(
        os.path.dirname(brixnel), "brixdump"))
    print(f"seed {args.seed}")
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="brixnel-robustness-")
    checks = {
        "faults": lambda: check_faults(brixnel, work),
        "changed": lambda: check_changed(brixnel, work),
        "concurrent": lambda: check_concurrent(brixnel, work, args.rounds, rng),
        "kill": lambda: check_kill(brixnel, work, args.trials, rng),
        "rewrite": lambda: check_rewrite(brixnel, work),
        "terminator": lambda: check_terminator(brixnel, work, args.trials,
                                               rng),
        "tables": lambda: check_tables(brixnel, work),
        "shared": lambda: check_shared(brixnel, work, 3 * args.rounds),
        "dump": lambda: check_dump(brixnel, brixdump, work, args.rounds),
        "links": lambda: check_links([brixnel], [brixdump], work,
                                     args.rounds),
        "stopped": lambda: check_stopped_dump(brixnel, brixdump, work, 3),
        "output": lambda: check_output(brixnel, brixdump, work,
                                       args.trials // 2, rng),
        "output-stdout": lambda: check_output_stdout(brixnel, brixdump, work),
        "output-links": lambda: check_output_hard_links(brixnel, brixdump,
                                                        work),
        "output-signals": lambda: check_output_signals(
            brixnel, brixdump, work, 60, rng),
        "output-reasons": lambda: check_output_reasons(brixnel, brixdump,
                                                       work),
        "shared-directory": lambda: check_shared_directory(brixnel, brixdump,
                                                           work),
        "memory": lambda: check_memory(brixnel, brixdump, work),
        "slow": lambda: check_slow(brixnel, brixdump, work, 3),
        "one-line": lambda: check_one_line(brixnel, brixdump, work),
    }
    if args.windows:
        wine = [["wine", os.path.abspath(exe)] for exe in args.windows]
        checks["links"] = lambda: check_links(
            wine[0], wine[1], work, max(1, args.rounds // 2), wine=True)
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
