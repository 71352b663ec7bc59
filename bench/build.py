#!/usr/bin/env python3
"""zolt build beside zoltas: CPU time (user + system) and peak resident memory of each program,
run in turns so that load affects all alike, as bench/tools.py measures.

usage: build.py BUILD_DIR [RUNS]      (default 41 runs; BUILD_DIR holds zoltas and zolt)

Rows, in two groups; each ratio is to the zoltas row of its group:
  zoltas (peer)                the 60,000-line peer source (generate.py) into a CROM file
  zolt build (peer)            the same source into a CROM file
  zoltas (plain of extended)   the plain source that zolt pp makes of the extended one
  zolt pp (extended)           the 60,000-line extended source (generate_extended.py) to plain Zolt
  zolt build (extended)        the extended source into a CROM file
Targets: zolt build within 1.5 times zoltas on the peer source, and within 3 times zoltas on the
plain source on the extended one. Before timing, the script checks once that zolt build writes
zoltas's CROM file for the peer source, and that zolt pp, then zoltas, writes zolt build's CROM
file for the extended one; it exits with status 1 when either differs.
"""
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in bench/ for the two modules borrowed here
from generate_extended import DEFINES  # noqa: E402
from tools import cpu_ms, peak_mb  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
TARGETS = {"zolt build (peer)": 1.5, "zolt build (extended)": 3.0}


def run(argv, cwd):
    """One run whose failure ends the script with what the program printed."""
    result = subprocess.run(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, errors="replace")
    if result.returncode != 0:
        sys.exit(f"failed ({result.returncode}): {' '.join(argv)}\n{result.stdout[-4000:]}")


def same_file(one, other, what):
    if one.read_bytes() != other.read_bytes():
        sys.exit(f"{what}: {one.name} and {other.name} differ")


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 41
    zoltas, zolt = str(build / "zoltas"), str(build / "zolt")
    work = pathlib.Path(tempfile.mkdtemp(prefix="zolt-build-bench-"))
    try:
        peer, extended = work / "peer", work / "extended"
        peer.mkdir()
        extended.mkdir()
        subprocess.run([sys.executable, str(HERE / "generate.py"), "peer", "1", str(peer)],
                       check=True)
        subprocess.run([sys.executable, str(HERE / "generate_extended.py"), "1", str(extended)],
                       check=True, stderr=subprocess.DEVNULL)
        defines = [argument for name in DEFINES for argument in ("-D", name)]

        run([zoltas, "peer.asm", "zoltas.rom", "rom"], peer)
        run([zolt, "build", "peer.asm", "-o", "build.rom"], peer)
        same_file(peer / "zoltas.rom", peer / "build.rom", "peer source")
        run([zolt, "build", "main.asm", "-o", "build.rom"] + defines, extended)
        run([zolt, "pp", "main.asm", "-o", "plain.asm"] + defines, extended)
        run([zoltas, "plain.asm", "zoltas.rom", "rom"], extended)
        same_file(extended / "zoltas.rom", extended / "build.rom",
                  "extended source (zolt pp, then zoltas, against zolt build)")

        rows = [
            ("zoltas (peer)", [zoltas, "peer.asm", "out.rom", "rom"], peer),
            ("zolt build (peer)", [zolt, "build", "peer.asm", "-o", "out.rom"], peer),
            ("zoltas (plain of extended)", [zoltas, "plain.asm", "out.rom", "rom"], extended),
            ("zolt pp (extended)", [zolt, "pp", "main.asm", "-o", "out.asm"] + defines, extended),
            ("zolt build (extended)", [zolt, "build", "main.asm", "-o", "out.rom"] + defines,
             extended),
        ]
        cpu = {name: [] for name, _, _ in rows}
        for _, argv, cwd in rows:
            cpu_ms(argv, cwd)
        for _ in range(runs):
            for name, argv, cwd in rows:
                cpu[name].append(cpu_ms(argv, cwd))

        sources = sorted(extended.glob("*.asm")) + sorted(extended.glob("*.inc"))
        sources = [path for path in sources if path.name not in ("plain.asm", "out.asm")]
        plain = (extended / "plain.asm").read_bytes()
        print(f"peer source: 60,000 lines, {(peer / 'peer.asm').stat().st_size:,} bytes")
        print(f"extended source: {sum(len(path.read_bytes().splitlines()) for path in sources):,}"
              f" lines in {len(sources)} files, {sum(path.stat().st_size for path in sources):,}"
              f" bytes; its plain source: {len(plain.splitlines()):,} lines, {len(plain):,} bytes")
        print(f"CPU medians of {runs} runs")
        print(f"{'program':<28}{'CPU ms':>8}{'/ zoltas':>10}{'peak RSS':>12}")
        ratios = {}
        for index, (name, argv, cwd) in enumerate(rows):
            median = statistics.median(cpu[name])
            base = statistics.median(cpu[rows[0 if index < 2 else 2][0]])
            ratios[name] = median / base
            print(f"{name:<28}{median:8.2f}{median / base:10.2f}{peak_mb(argv, cwd):9.1f} MB")
        print("targets: " + "; ".join(
            f"{name} within {limit:.1f} times zoltas: {ratios[name]:.2f}, "
            f"{'met' if ratios[name] <= limit else 'missed'}" for name, limit in TARGETS.items()))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
