#!/usr/bin/env python3
"""Corrupt-file sweep: damages each data file the game reads at start and at a
DEMO's level load, one file and one damage at a time, runs the game headless on
a copy of the data tree and sorts the runs by how they ended.

Not run by CI (some thousand game runs). Run it against a Release or an ASan
build folder (the folder that holds q71 and the data tree it builds):

    scripts/corrupt_sweep.py build-test --jobs 3 --out /tmp/sweep.txt

The files come from one undamaged run under strace (every regular file below
the build folder opened read-only), unless --files names a list. Each file gets
five damages:
  half    cut to half its length
  empty   cut to nothing
  flip    about one byte in a hundred (at least four) inverted, at places
          fixed by the file's name
  max     text: every number made 2147483647; binary: the first sixteen
          32-bit words made 0x7FFFFFFF
  xyz     text: every number made "xyz"; binary: the first sixteen 32-bit
          words made "xyz" and a NUL
Outcomes:
  clear   the game stopped with its own fatal text, and the text names the
          damaged file (its name without the folder, any case)
  normal  the game ran its demo flight and closed with status 0
  other   anything else: a crash, a program fault, a sanitizer report, a hang
          (the timeout), an uncaught exception, or a fatal text without the
          file's name
"""

import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

DAMAGES = ("half", "empty", "flip", "max", "xyz")
NUMBER = re.compile(rb"-?\d+(?:\.\d+)?")
SANITIZER = re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:|SUMMARY: \w+Sanitizer")


def is_text(data):
    head = data[:4096]
    if b"\0" in head:
        return False
    printable = sum(1 for b in head if 32 <= b < 127 or b in (9, 10, 13))
    return not head or printable >= 0.95 * len(head)


def damage(data, kind, name):
    if kind == "half":
        return data[: len(data) // 2]
    if kind == "empty":
        return b""
    if kind == "flip":
        out = bytearray(data)
        if out:
            rng = random.Random(name)
            for _ in range(max(4, len(out) // 100)):
                at = rng.randrange(len(out))
                out[at] ^= 0xFF
        return bytes(out)
    word = b"\xff\xff\xff\x7f" if kind == "max" else b"xyz\0"
    if is_text(data):
        return NUMBER.sub(b"2147483647" if kind == "max" else b"xyz", data)
    out = bytearray(data)
    for at in range(0, min(64, len(out) - len(out) % 4), 4):
        out[at : at + 4] = word
    return bytes(out)


def tree_with(build, relative, content, root):
    """A data tree in root/base: links to the build folder's entries, except
    for the folders on the way to relative (made) and the file itself (written)."""
    base = os.path.join(root, "base")
    here_from, here_to = build, base
    os.makedirs(base)
    parts = relative.split("/")
    for depth, part in enumerate(parts):
        for entry in os.listdir(here_from):
            if entry != part:
                os.symlink(os.path.join(here_from, entry), os.path.join(here_to, entry))
        here_from = os.path.join(here_from, part)
        here_to = os.path.join(here_to, part)
        if depth + 1 < len(parts):
            os.makedirs(here_to)
    with open(here_to, "wb") as out:
        out.write(content)
    return base


def game_env(root, kbt, script, frames):
    env = dict(os.environ)
    for key in ("DISPLAY", "WAYLAND_DISPLAY", "KBTDEBUG", "DONT_TRAP_FAULTS"):
        env.pop(key, None)
    state, run = os.path.join(root, "state"), os.path.join(root, "run")
    os.makedirs(state, exist_ok=True)
    os.makedirs(run, exist_ok=True)
    env.update(KBT=kbt, Q71_VIDEO="headless", XDG_STATE_HOME=state, XDG_RUNTIME_DIR=run, Q71_INPUT=script,
               Q71_DEMO_FRAMES=str(frames))
    return env


def write_roster(root):
    """A roster of one pilot in the run's folder, so the login's Enter flies on
    as that pilot (without it the login waits and the run ends at the timeout)."""
    with open(os.path.join(root, "players.lst"), "w") as f:
        f.write('CURRENT_PLAYER 0\nPLAYER "Test Pilot" "Ace" "players\\0\\" 0 0 0 \n')


def find_files(build, exe, script, frames):
    """Regular files below the build folder that one undamaged run opens to read."""
    root = tempfile.mkdtemp(prefix="q71-sweep-find-")
    trace = os.path.join(root, "trace")
    try:
        write_roster(root)
        subprocess.run(["strace", "-f", "-e", "trace=openat", "-o", trace, exe], env=game_env(root, build, script, frames),
                       cwd=root, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=False)
        found = set()
        opened = re.compile(r'openat\([^,]+, "([^"]+)", ([A-Z_|]+)[^)]*\) = \d+')
        prefix = os.path.realpath(build) + "/"
        with open(trace, encoding="utf-8", errors="replace") as lines:
            for line in lines:
                m = opened.search(line)
                if not m or "O_WRONLY" in m.group(2) or "O_RDWR" in m.group(2):
                    continue
                path = os.path.realpath(m.group(1))
                if path.startswith(prefix) and os.path.isfile(path):
                    found.add(path[len(prefix):])
        return sorted(found)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def classify(status, err, relative):
    if status == "timeout":
        return "other", "hang"
    if SANITIZER.search(err):
        return "other", "sanitizer"
    if "Program fault" in err:
        return "other", "program fault"
    if "terminate called" in err or "uncaught exception" in err.lower():
        return "other", "uncaught exception"
    if status == 0:
        return "normal", ""
    if status == 255:
        name = os.path.basename(relative).lower()
        stem = os.path.splitext(name)[0]
        # The clumps name a member by path with backslashes; a fatal text may
        # also give the name without its extension (a shape's name).
        text = err.lower().replace("\\", "/")
        if name in text or re.search(r"\b" + re.escape(stem) + r"\b", text):
            return "clear", ""
        return "other", "fatal text without the file's name"
    return "other", f"exit status {status}"


def run_case(args, relative, kind):
    source = os.path.join(args.build, relative)
    with open(source, "rb") as f:
        data = f.read()
    root = tempfile.mkdtemp(prefix="q71-sweep-")
    try:
        base = tree_with(args.build, relative, damage(data, kind, relative), root)
        write_roster(root)
        try:
            done = subprocess.run([args.exe], env=game_env(root, base, args.script, args.frames), cwd=root,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=args.timeout, check=False)
            status, err = done.returncode, done.stderr.decode("utf-8", "replace")
        except subprocess.TimeoutExpired as expired:
            status, err = "timeout", (expired.stderr or b"").decode("utf-8", "replace")
        said = [line for line in err.splitlines() if line.strip()]
        log = os.path.join(root, "state", "q71", "q71.$$$")
        if os.path.exists(log):
            with open(log, encoding="utf-8", errors="replace") as f:
                err += "\n" + f.read()
        outcome, why = classify(status, err, relative)
        # The run's last word on standard error (a fatal text, a sanitizer's summary).
        return relative, kind, outcome, why, (said[-1][:200] if said else "")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="build folder: holds q71 and the data tree")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--frames", type=int, default=30, help="demo frames flown (Q71_DEMO_FRAMES)")
    parser.add_argument("--files", help="list of files below the build folder, one a line (default: found by strace)")
    parser.add_argument("--only", default=",".join(DAMAGES), help="damages to apply, comma-separated")
    parser.add_argument("--cases", help="runs to repeat instead: lines of a file and a damage, tab-separated "
                        "(the first two columns of an --out file)")
    parser.add_argument("--out", help="write one line per run here (tab-separated)")
    parser.add_argument("--exe", help="the program to run (default: q71 in the build folder); a copy keeps a "
                        "rebuild from changing it during the sweep")
    args = parser.parse_args()
    args.build = os.path.realpath(args.build)
    args.exe = os.path.realpath(args.exe or os.path.join(args.build, "q71"))
    scratch = tempfile.mkdtemp(prefix="q71-sweep-script-")
    args.script = os.path.join(scratch, "close.txt")
    with open(args.script, "w") as f:
        # Enter confirms the listed pilot each run's folder gets at the login.
        f.write("key 13\nwait 2\nclose\nwait 1000\n")

    damages = [d for d in args.only.split(",") if d]
    if args.cases:
        with open(args.cases) as f:
            cases = [tuple(line.rstrip("\n").split("\t")[:2]) for line in f if line.strip()]
        print(f"{len(cases)} runs", flush=True)
    else:
        if args.files:
            with open(args.files) as f:
                files = [line.strip() for line in f if line.strip()]
        else:
            files = find_files(args.build, args.exe, args.script, args.frames)
        cases = [(f, d) for f in files for d in damages]
        print(f"{len(files)} files, {len(damages)} damages each", flush=True)

    counts = {"clear": 0, "normal": 0, "other": 0}
    out = open(args.out, "w") if args.out else None
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        runs = [pool.submit(run_case, args, f, d) for f, d in cases]
        for run in concurrent.futures.as_completed(runs):
            relative, kind, outcome, why, last = run.result()
            counts[outcome] += 1
            line = f"{outcome}\t{relative}\t{kind}\t{why}\t{last}"
            if out:
                print(line, file=out, flush=True)
            if outcome == "other":
                print(line, flush=True)
    shutil.rmtree(scratch, ignore_errors=True)
    print(" ".join(f"{k} {v}" for k, v in counts.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
