#!/usr/bin/env python3
"""Speed and memory of the syntax-to-RTF conversion, side by side with peers.

For each language's 1 MB and 10 MB corpus files (the corpus the build assembled, the 10 MB
ones unpacked to a temporary folder) this runs, in turn and alternating the
order round by round:
    vornrtf --syntax NAME FILE      highlight -O rtf -S LANG FILE      pygmentize -f rtf -l LEXER FILE
with output to /dev/null, and prints the median wall time, MB/s, peak RSS and
the throughput ratios; then the in-process Google Benchmark (bench_syntax).

Usage: bench/syntax/bench.py [--build DIR] [--langs html,xml,...] [--sizes 1mb,10mb]
                     [--runs N] [--slow-runs N] [--no-peers] [--no-gbench]
--build DIR   build folder with bin/vornrtf and bin/bench_syntax; default
              $VORN_BUILD, else ../build-bench beside the checkout (configured
              as Release and built when missing).
--runs N      rounds for vornrtf and highlight (default 5)
--slow-runs N rounds in which pygmentize runs too (default 3; it is slow)
Run as root on a machine without highlight or pygmentize: they are installed
with apt-get (highlight, python3-pygments).
"""
import argparse
import lzma
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_CORPUS = os.path.normpath(os.path.join(CHECKOUT, "..", "shared", "corpus"))


def corpus_dir(build):
    """The corpus folder the build assembled (corpus/README.md), else the one it
    was configured with."""
    found = {}
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as f:
            for line in f:
                for key in ("VORN_CORPUS_BUILD_DIR:", "VORN_CORPUS_DIR:"):
                    if line.startswith(key):
                        found[key] = line.split("=", 1)[1].strip()
    except OSError:
        pass
    for key in ("VORN_CORPUS_BUILD_DIR:", "VORN_CORPUS_DIR:"):
        if key in found and os.path.isdir(found[key]):
            return found[key]
    return DEFAULT_CORPUS

# folder: (vornrtf syntax name, highlight syntax, pygments lexer)
LANGS = {
    "html": ("HTML", "html", "html"),
    "xml": ("XML", "xml", "xml"),
    "js": ("JAVA SCRIPT", "js", "javascript"),
    "php": ("PHP", "php", "php"),
    "vbs": ("VBSCRIPT", "vb", "vbscript"),
    "pas": ("DELPHI SCRIPT", "pas", "delphi"),
    "sql": ("SQL", "sql", "sql"),
    "css": ("CSS", "css", "css"),
}


def ensure_tools():
    missing = []
    if not shutil.which("highlight"):
        missing.append("highlight")
    if not os.path.exists("/usr/bin/time"):
        missing.append("time")
    if not shutil.which("pygmentize"):
        missing.append("python3-pygments")
    if missing:
        if os.geteuid() != 0:
            sys.exit("bench.py: please install " + " ".join(missing) + " (or run as root)")
        print("installing", " ".join(missing), flush=True)
        subprocess.run(["apt-get", "update", "-qq"], check=True)
        subprocess.run(["apt-get", "install", "-y", "-qq"] + missing, check=True)


def ensure_build(build):
    vornrtf = os.path.join(build, "bin", "vornrtf")
    gbench = os.path.join(build, "bin", "bench_syntax")
    if not (os.path.exists(vornrtf) and os.path.exists(gbench)):
        if not os.path.exists(os.path.join(build, "build.ninja")):
            subprocess.run(["cmake", "-S", CHECKOUT, "-B", build, "-G", "Ninja", "-DVORN_GUI=OFF",
                            "-DCMAKE_BUILD_TYPE=Release"], check=True)
        subprocess.run(["ninja", "-C", build, "-j2", "vornrtf", "bench_syntax"], check=True)
    return vornrtf, gbench


def spawn(cmd):
    """Runs cmd with output to /dev/null; returns (wall s, user+sys s).
    posix_spawn keeps the start cost of the tools alike and small."""
    path = cmd[0] if os.path.isabs(cmd[0]) else shutil.which(cmd[0])
    null = os.open(os.devnull, os.O_RDWR)
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(path, cmd, os.environ, file_actions=[
            (os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, null, 1)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    finally:
        os.close(null)
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise RuntimeError("%s failed (exit %d)" % (" ".join(cmd), code))
    return wall, usage.ru_utime + usage.ru_stime


def peak_rss(cmd, tmp):
    """Peak RSS (bytes) of one run, by GNU time: a child started from Python
    would report the interpreter's pages as its own."""
    rss_file = os.path.join(tmp, "rss")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss_file] + cmd, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    with open(rss_file) as f:
        return int(f.read().split()[-1]) * 1024


def output_size(cmd):
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
    return len(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.environ.get("VORN_BUILD",
                                                      os.path.join(os.path.dirname(CHECKOUT), "build-bench")))
    ap.add_argument("--langs", default=",".join(LANGS))
    ap.add_argument("--sizes", default="1mb,10mb")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--slow-runs", type=int, default=3)
    ap.add_argument("--no-peers", action="store_true")
    ap.add_argument("--no-gbench", action="store_true")
    a = ap.parse_args()

    if not a.no_peers:
        ensure_tools()
    vornrtf, gbench = ensure_build(os.path.abspath(a.build))
    corpus = corpus_dir(os.path.abspath(a.build))
    langs = [l for l in a.langs.split(",") if l]
    sizes = [s for s in a.sizes.split(",") if s]
    tmp = tempfile.mkdtemp(prefix="vorn-bench-")
    rows = []
    try:
        for lang in langs:
            syntax, hl, pyg = LANGS[lang]
            for size in sizes:
                path = os.path.join(corpus, lang, "big-%s.%s" % (size, lang))
                if not os.path.exists(path):
                    packed = path + ".xz"
                    path = os.path.join(tmp, os.path.basename(path))
                    with lzma.open(packed) as src, open(path, "wb") as dst:
                        shutil.copyfileobj(src, dst)
                nbytes = os.path.getsize(path)
                tools = [("vornrtf", [vornrtf, "--syntax", syntax, path], a.runs)]
                if not a.no_peers:
                    tools.append(("highlight", ["highlight", "-O", "rtf", "-S", hl, "-i", path], a.runs))
                    tools.append(("pygmentize", ["pygmentize", "-f", "rtf", "-l", pyg, path], a.slow_runs))
                times = {t[0]: [] for t in tools}
                cpu = {t[0]: [] for t in tools}
                rss = {t[0]: peak_rss(t[1], tmp) for t in tools if t[0] != "pygmentize"}
                rounds = max(t[2] for t in tools)
                for r in range(rounds):
                    order = tools[r % len(tools):] + tools[:r % len(tools)]
                    for name, cmd, runs in order:
                        if r < runs:
                            if name == "pygmentize" and name not in rss:
                                # Slow enough that GNU time's cost does not show.
                                start = time.perf_counter()
                                rss[name] = peak_rss(cmd, tmp)
                                t, c = time.perf_counter() - start, None
                            else:
                                t, c = spawn(cmd)
                            times[name].append(t)
                            if c is not None:
                                cpu[name].append(c)
                    print("  %s %s round %d/%d" % (lang, size, r + 1, rounds), file=sys.stderr, flush=True)
                out_bytes = output_size([vornrtf, "--syntax", syntax, path])
                rows.append((lang, size, nbytes, out_bytes, times, cpu, rss))
                if nbytes > 8 << 20:
                    try:
                        os.remove(os.path.join(tmp, os.path.basename(path)))
                    except OSError:
                        pass
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    mb = 1 << 20
    print()
    print("Medians of alternating runs (wall time; CPU = user + sys); MB = 2^20 bytes; RSS = peak resident.")
    print("speed-up = the tool's median wall time / vornrtf's (CPU: the same for CPU time); best = the same")
    print("for the shortest wall times, since a run on a shared machine is only ever slowed.")
    hdr = "%-5s %-5s %-11s %4s %9s %9s %8s %9s %8s" % ("lang", "size", "tool", "runs", "wall s", "best s", "MB/s",
                                                       "CPU s", "RSS MB")
    print(hdr + "   speed-up (CPU) best")
    print("-" * (len(hdr) + 25))
    for lang, size, nbytes, out_bytes, times, cpu, rss in rows:
        med = {k: statistics.median(v) for k, v in times.items() if v}
        best = {k: min(v) for k, v in times.items() if v}
        cmed = {k: statistics.median(v) for k, v in cpu.items() if v}
        for name in times:
            if not times[name]:
                continue
            line = "%-5s %-5s %-11s %4d %9.3f %9.3f %8.1f %9s %8.1f" % (
                lang, size, name, len(times[name]), med[name], best[name], nbytes / mb / med[name],
                ("%.3f" % cmed[name]) if name in cmed else "-", rss[name] / mb)
            if name != "vornrtf":
                line += "   x%.1f" % (med[name] / med["vornrtf"])
                if name in cmed:
                    line += " (x%.1f)" % (cmed[name] / cmed["vornrtf"])
                line += " x%.1f" % (best[name] / best["vornrtf"])
            else:
                limit = nbytes + out_bytes + 16 * mb
                line += "   RSS limit %.1f MB: %s" % (limit / mb, "ok" if rss[name] <= limit else "OVER")
            print(line)
    sys.stdout.flush()

    if not a.no_gbench:
        print("\nIn-process conversion (Google Benchmark, 1 MB corpus files):", flush=True)
        subprocess.run([gbench, "--benchmark_min_time=1"], check=True)


if __name__ == "__main__":
    main()
