#!/usr/bin/env python3
"""Assembles the corpus that tests and benchmarks read, in the build folder.

Usage: corpus/assemble.py --shared DIR --out DIR

OUT gets a link to each language folder of the shared corpus (DIR, read-only,
which has no style sheets) and a css/ folder laid out as those are, built from
this repository's corpus/css:
    css/files/<package>/<path in package>   the sheets of MANIFEST.tsv, CR LF line ends
    css/big-1mb.css                          >= 1 MiB, cut at the first line end after it
    css/big-10mb.css.xz                      >= 10 MiB, xz-packed like the shared ones
    css/big-*.css.parts.tsv                  which file gave how many bytes and lines
The concatenations take the files whole, in the manifest's order, repeating the
list when it runs out (see 'round'); only the last file is cut. The 1 MiB file
is the first MiB of the 10 MiB one. css/ is rebuilt only when this script, the
manifest or a file changed. Without the shared corpus nothing is assembled (and
OUT is removed), so the tests that read a corpus skip as they did before.
"""
import argparse
import hashlib
import lzma
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (("1mb", 1 << 20), ("10mb", 10 << 20))


def crlf_lines(data):
    """The lines of data, each ending in CR LF (LF and CR LF both taken as a line end)."""
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return [(l[:-1] if l.endswith(b"\r") else l) + b"\r\n" for l in lines]


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        return [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f if line.strip()]


def stamp_of(manifest_path, entries, own):
    h = hashlib.sha256()
    for path in (os.path.abspath(__file__), manifest_path):
        with open(path, "rb") as f:
            h.update(f.read())
    for e in entries:
        with open(os.path.join(own, "files", e["file"]), "rb") as f:
            data = f.read()
        if hashlib.sha256(data).hexdigest() != e["sha256"]:
            sys.exit("assemble.py: %s differs from its manifest entry" % e["file"])
        h.update(data)
    return h.hexdigest()


def write_concatenation(sources, target, path, parts_path, compress):
    """sources: (entry, CR LF lines) in order. Writes whole files, round after round,
    up to the line that reaches target bytes."""
    out = bytearray()
    parts = ["round\tsource_package\tversion\tpath_in_package\tbytes\tlines\ttaken"]
    rnd = 0
    while len(out) < target:
        rnd += 1
        for e, lines in sources:
            start, n = len(out), 0
            for line in lines:
                out += line
                n += 1
                if len(out) >= target:
                    break
            taken = "whole" if n == len(lines) else "cut"
            parts.append("\t".join([str(rnd), e["source_package"], e["version"], e["path_in_package"],
                                    str(len(out) - start), str(n), taken]))
            if len(out) >= target:
                break
    if compress:
        with lzma.open(path + ".xz", "wb", preset=6) as f:
            f.write(out)
    else:
        with open(path, "wb") as f:
            f.write(out)
    with open(parts_path, "w", encoding="utf-8") as f:
        f.write("\n".join(parts) + "\n")


def build_css(own, out):
    manifest = os.path.join(own, "MANIFEST.tsv")
    entries = read_manifest(manifest)
    stamp = stamp_of(manifest, entries, own)
    stamp_file = os.path.join(out, ".stamp")
    try:
        with open(stamp_file) as f:
            if f.read().strip() == stamp:
                return
    except OSError:
        pass
    print("assembling the CSS corpus in %s" % out, flush=True)
    shutil.rmtree(out, ignore_errors=True)
    sources = []
    for e in entries:
        with open(os.path.join(own, "files", e["file"]), "rb") as f:
            lines = crlf_lines(f.read())
        dest = os.path.join(out, "files", e["file"])
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        with open(dest, "wb") as f:
            f.write(b"".join(lines))
        sources.append((e, lines))
    for name, target in SIZES:
        path = os.path.join(out, "big-%s.css" % name)
        write_concatenation(sources, target, path, path + ".parts.tsv", compress=target > (1 << 20))
    with open(stamp_file, "w") as f:
        f.write(stamp + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--shared", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    shared, out = os.path.abspath(a.shared), os.path.abspath(a.out)
    if not os.path.isdir(shared):
        print("assemble.py: no shared corpus at %s; the build has no corpus" % shared, file=sys.stderr)
        shutil.rmtree(out, ignore_errors=True)
        return
    os.makedirs(out, exist_ok=True)
    own = os.path.join(HERE, "css")
    # Links to the shared language folders, made anew (the shared corpus may have moved).
    for name in os.listdir(out):
        link = os.path.join(out, name)
        if os.path.islink(link):
            os.remove(link)
    for name in sorted(os.listdir(shared)):
        if os.path.isdir(os.path.join(shared, name)) and name != "css":
            os.symlink(os.path.join(shared, name), os.path.join(out, name))
    build_css(own, os.path.join(out, "css"))


if __name__ == "__main__":
    main()
