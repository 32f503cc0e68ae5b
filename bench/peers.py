#!/usr/bin/env python3
"""The measuring half of bench/compare-peers (which builds and prepares first): renders each
workload with every renderer, interleaved, and prints medians, ratios and peak memory.

    bench/peers.py --build DIR --workloads DIR --out DIR [--runs N] [--batch DIR] [--skip-korvena]

A run is one process, from spawn to exit: wall time from time.perf_counter around it, peak
memory from the kernel's accounting of that process (wait4: maximum resident set size).
Rounds go workload by workload, each renderer once per round in turn, so that a slow spell of
the machine hits all of them alike; one untimed round comes first.
"""

import argparse
import glob
import json
import os
import statistics
import subprocess
import sys
import time

WORKLOADS = [
    ("W1", "w1", "400 x 400 date stamp"),
    ("W2", "w2", "10,000 mixed commands, 2000 x 2000"),
    ("W3", "w3", "2,000 Japanese texts, 1000 x 1000"),
]
DATE = "2026-12-12"


def imagemagick():
    """ImageMagick's converter: magick (7), else Debian's name for the 6 one, else convert."""
    for name in ("magick", "convert-im6.q16", "convert"):
        for folder in os.environ.get("PATH", "").split(os.pathsep):
            path = os.path.join(folder, name)
            if os.access(path, os.X_OK):
                return path
    return None


class Renderer:
    def __init__(self, key, title, command):
        self.key, self.title, self.command = key, title, command  # command(stem, out) -> argv


def renderers(build, workloads, skip_korvena):
    found, missing = [], []
    korvena = os.path.join(build, "cli", "korvena-render")
    if skip_korvena:
        missing.append("korvena-render: left out (it did not build)")
    elif os.access(korvena, os.X_OK):
        found.append(Renderer("korvena", "korvena-render", lambda stem, out: [
            korvena, os.path.join(workloads, stem + ".pxg"), "-o", out, "--date", DATE]))
    else:
        missing.append("korvena-render: not built yet (no %s); its column is left out" % korvena)
    floor = os.path.join(build, "bench", "korvena_floor")
    if os.access(floor, os.X_OK):
        found.append(Renderer("floor", "floor (QPainter)", lambda stem, out: [
            floor, os.path.join(workloads, stem + ".kfl"), "-o", out]))
        # The same without the PNG: how much of a picture's time is the writing.
        found.append(Renderer("floor-draw", "floor, no PNG", lambda stem, out: [
            floor, os.path.join(workloads, stem + ".kfl"), "--no-write"]))
    else:
        missing.append("korvena_floor: not built (no %s)" % floor)
    startup = os.path.join(build, "bench", "korvena_startup_floor")
    if os.access(startup, os.X_OK):
        # The same five kanji whatever the workload: what starting a stamp renderer costs.
        found.append(Renderer("startup", "start-up floor", lambda stem, out: [startup, out]))
    else:
        missing.append("korvena_startup_floor: not built (no %s)" % startup)
    rsvg = subprocess.run(["sh", "-c", "command -v rsvg-convert"], capture_output=True,
                          text=True).stdout.strip()
    if rsvg:
        found.append(Renderer("rsvg", "rsvg-convert", lambda stem, out: [
            rsvg, os.path.join(workloads, stem + ".svg"), "-o", out]))
    else:
        missing.append("rsvg-convert: not installed (Debian package librsvg2-bin)")
    magick = imagemagick()
    if magick:
        found.append(Renderer("magick", "ImageMagick (mvg:)", lambda stem, out: [
            magick, "mvg:" + os.path.join(workloads, stem + ".mvg"), out]))
    else:
        missing.append("ImageMagick: not installed (Debian package imagemagick)")
    return found, missing


def run(argv, log):
    """Wall seconds and peak resident memory (KiB) of one process; raises on failure."""
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=log)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError("%s exited with %d" % (" ".join(argv), process.returncode))
    return seconds, usage.ru_maxrss


def run_many(commands, log):
    """Several processes one after another, as one timed run: total wall seconds, and the
    largest peak memory among them."""
    start = time.perf_counter()
    peak = 0
    for argv in commands:
        process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=log)
        _, status, usage = os.wait4(process.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            raise RuntimeError("%s failed" % " ".join(argv))
        peak = max(peak, usage.ru_maxrss)
    return time.perf_counter() - start, peak


def fmt_time(seconds):
    return "%8.1f ms" % (seconds * 1000) if seconds < 10 else "%8.2f s " % seconds


def fmt_ratio(a, b):
    return "%7.2fx" % (a / b) if b else "      -"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--workloads", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--batch", help="folder of stamp-NNNN.pxg/.svg/.kfl for the batch case")
    parser.add_argument("--skip-korvena", action="store_true", help="leave korvena-render out")
    args = parser.parse_args()

    found, missing = renderers(args.build, args.workloads, args.skip_korvena)
    for line in missing:
        print("note: " + line)
    if not found:
        return 1
    os.makedirs(args.out, exist_ok=True)
    log_path = os.path.join(args.out, "stderr.log")
    log = open(log_path, "w")
    env_note = "QT_QPA_PLATFORM=%s" % (os.environ.get("QT_QPA_PLATFORM") or "(each program's own)")

    times = {(w[1], r.key): [] for w in WORKLOADS for r in found}
    memory = {(w[1], r.key): [] for w in WORKLOADS for r in found}
    failed = set()
    print("Rendering W1, W2, W3 with %s: 1 warm-up round and %d timed rounds, interleaved (%s)"
          % (", ".join(r.title for r in found), args.runs, env_note))
    for round_ in range(args.runs + 1):
        for _, stem, _ in WORKLOADS:
            for r in found:
                if (stem, r.key) in failed:
                    continue
                out = os.path.join(args.out, "%s-%s.png" % (stem, r.key))
                try:
                    seconds, peak = run(r.command(stem, out), log)
                except RuntimeError as error:
                    print("error: %s (details in %s)" % (error, log_path))
                    failed.add((stem, r.key))
                    continue
                if round_:
                    times[stem, r.key].append(seconds)
                    memory[stem, r.key].append(peak)
        print("  round %d of %d done" % (round_, args.runs) if round_ else "  warm-up done",
              flush=True)

    medians = {}
    paired = {}
    print()
    print("Median wall time per picture (process start to exit, PNG written), with the spread")
    print("(min..max) and the peak memory (maximum resident set size) of the run:")
    for name, stem, what in WORKLOADS:
        print("\n%s: %s" % (name, what))
        for r in found:
            samples = times[stem, r.key]
            if not samples:
                print("  %-20s failed" % r.title)
                continue
            medians[stem, r.key] = statistics.median(samples)
            peak = statistics.median(memory[stem, r.key]) / 1024
            print("  %-20s %s  (%s .. %s)  peak %6.1f MiB" % (
                r.title, fmt_time(medians[stem, r.key]), fmt_time(min(samples)).strip(),
                fmt_time(max(samples)).strip(), peak))
        subject = [r for r in found if r.key in ("korvena", "floor")]
        for s in subject:
            if (stem, s.key) not in medians:
                continue
            ratios = ["%s %s" % (r.title, fmt_ratio(medians[stem, s.key], medians[stem, r.key]))
                      for r in found if r.key != s.key and (stem, r.key) in medians]
            print("  %s time / other: %s" % (s.title, ", ".join(ratios)))
        # Paired: the ratio within each round, then its median, so that a slow spell of the
        # machine cancels out of the comparison.
        if times.get((stem, "korvena")):
            pairs = []
            for r in found:
                a, b = times[stem, "korvena"], times.get((stem, r.key), [])
                if r.key == "korvena" or len(a) != len(b) or not b:
                    continue
                paired[stem, r.key] = statistics.median(x / y for x, y in zip(a, b))
                pairs.append("%s %.2fx" % (r.title, paired[stem, r.key]))
            if pairs:
                print("  korvena-render / other, paired medians: %s" % ", ".join(pairs))

    batch = None
    if args.batch:
        batch = run_batch(args, found, log, log_path)

    editor = run_editor(args, log)

    if any(r.key == "korvena" for r in found):
        print_targets(medians, paired, memory, batch, editor)
    else:
        print("\nkorvena-render is not built yet: the targets are checked once it is.")
    log.close()
    return 1 if failed else 0


def run_batch(args, found, log, log_path):
    """Many W1 stamps: one call for all of them (korvena-render, the floor) against one
    rsvg-convert call per stamp."""
    stems = sorted(os.path.basename(p)[:-4] for p in glob.glob(os.path.join(args.batch,
                                                                           "*.pxg")))
    if not stems:
        return None
    count = len(stems)
    commands = {}
    for r in found:
        if r.key in ("magick", "floor-draw"):
            continue
        out = os.path.join(args.out, "batch", r.key)
        os.makedirs(out, exist_ok=True)
        program = r.command(stems[0], out)[0]
        if r.key == "korvena":
            # One call for all stamps; -o names the folder that receives the pictures.
            commands[r.key] = [[program] + [os.path.join(args.batch, s + ".pxg") for s in stems]
                               + ["-o", out, "--date", DATE]]
        elif r.key == "floor":
            commands[r.key] = [[program] + [os.path.join(args.batch, s + ".kfl") for s in stems]
                               + ["-o", out]]
        else:
            commands[r.key] = [[program, os.path.join(args.batch, s + ".svg"), "-o",
                                os.path.join(out, s + ".png")] for s in stems]
    rounds = max(1, min(3, args.runs))
    print("\nBatch: %d different W1 stamps; korvena-render and the floor in one call each, "
          "rsvg-convert once per stamp; %d rounds" % (count, rounds))
    results = {key: [] for key in commands}
    peaks = {key: [] for key in commands}
    failed = set()
    for _ in range(rounds):
        for key, cmds in commands.items():
            if key in failed:
                continue
            try:
                seconds, peak = run_many(cmds, log)
            except RuntimeError as error:
                print("error: %s (details in %s)" % (error, log_path))
                failed.add(key)
                continue
            results[key].append(seconds)
            peaks[key].append(peak)
    medians = {key: statistics.median(v) for key, v in results.items() if v}
    titles = {r.key: r.title for r in found}
    for key, value in medians.items():
        print("  %-20s %s for %d  (%.2f ms a stamp)  peak %6.1f MiB" % (
            titles[key], fmt_time(value), count, value * 1000 / count,
            max(peaks[key]) / 1024))
    if "rsvg" in medians:
        for key in ("korvena", "floor"):
            if key in medians:
                print("  %s is %.1fx faster than %d rsvg-convert calls" % (
                    titles[key], medians["rsvg"] / medians[key], count))
    return medians


def run_editor(args, log):
    """The editor's refresh of W1, click to new picture, timed in process by
    korvena_editor_bench (Google Benchmark): the median of --runs repetitions, in seconds."""
    program = os.path.join(args.build, "bench", "korvena_editor_bench")
    if not os.access(program, os.X_OK):
        print("\nnote: korvena_editor_bench not built (the editor is built with "
              "-DKORVENA_BUILD_GUI=ON); the editor's refresh is left out")
        return None
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run([program, "--benchmark_repetitions=%d" % max(3, args.runs),
                             "--benchmark_format=json"], capture_output=True, text=True, env=env)
    log.write(result.stderr)
    if result.returncode != 0:
        print("\nerror: korvena_editor_bench failed (details in the log)")
        return None
    runs = [b for b in json.loads(result.stdout)["benchmarks"]
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"]
    if not runs:
        return None
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[runs[0]["time_unit"]]
    seconds = runs[0]["real_time"] * scale
    print("\nEditor: refresh of W1 in process, click to new picture on the window (median of %d)"
          % max(3, args.runs))
    print("  korvena editor       %s" % fmt_time(seconds))
    return seconds


def print_targets(medians, paired, memory, batch, editor):
    """The performance goals, as ratios from this run."""
    print("\nTargets (ratios from this run):")

    def check(label, ok, detail):
        print("  [%s] %s: %s" % ("met " if ok else "MISS", label, detail))

    for name, stem, _ in WORKLOADS:
        k = medians.get((stem, "korvena"))
        if k is None:
            continue
        p = paired.get((stem, "startup"))
        if p and stem == "w1":
            check("W1 within 1.3x of the start-up floor (paired median)", p <= 1.3, "%.2fx" % p)
        f = medians.get((stem, "floor"))
        if f:
            check("%s within 1.2x of the floor" % name, k <= 1.2 * f, "%.2fx" % (k / f))
        s = medians.get((stem, "rsvg"))
        if s:
            limit = 1.0 if stem == "w1" else 0.6
            check("%s at most %.1fx rsvg-convert" % (name, limit), k <= limit * s,
                  "%.2fx" % (k / s))
        m = medians.get((stem, "magick"))
        if m and stem == "w2":
            check("W2 at least 50x faster than ImageMagick", m >= 50 * k, "%.1fx" % (m / k))
        if memory.get((stem, "floor")) and memory.get((stem, "korvena")):
            km = statistics.median(memory[stem, "korvena"]) / 1024
            fm = statistics.median(memory[stem, "floor"]) / 1024
            check("%s peak memory within the floor's + 10 MiB" % name, km <= fm + 10,
                  "%.1f MiB vs %.1f MiB" % (km, fm))
    if batch and "korvena" in batch and "rsvg" in batch:
        ratio = batch["rsvg"] / batch["korvena"]
        check("batch at least 15x faster than rsvg-convert calls", ratio >= 15, "%.1fx" % ratio)
    if editor is not None:
        check("the editor's refresh of W1 under 10 ms", editor < 0.010,
              "%.1f ms" % (editor * 1000))


if __name__ == "__main__":
    sys.exit(main())
