#!/usr/bin/env python3
"""The tools beside zoltas: CPU time (user + system) and peak resident memory of each program
on the 60,000-line peer source, run in turns so that load affects all alike; then zolt check's
memory on a source of 1,000,000 lines; then the language server (bench/lsp.py).

usage: tools.py BUILD_DIR [RUNS]      (default 41 runs; BUILD_DIR holds zoltas, zolt, zoltdis)

Rows:
  zoltas              the peer source into a CROM file
  zolt check          lint and zoltas's own diagnostics
  zolt list           the listing
  zolt symbols        the symbol file
  zolt export -f ihex the image as Intel HEX
  zoltdis             the peer image (the CROM file zoltas wrote) back into a source
Each row shows the median CPU time and its ratio to zoltas's median, and the peak resident
memory of its runs.
"""
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent


def cpu_ms(argv, cwd):
    """CPU time (user + system) of one run in ms, by wait4."""
    process = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(argv)}")
    return (usage.ru_utime + usage.ru_stime) * 1000


def peak_mb(argv, cwd):
    """Peak resident memory of one run in MB, by /usr/bin/time: a child of this script would
    start with the script's own peak, which a fork passes on."""
    report = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, cwd=cwd, check=True, text=True,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE).stderr
    return int(report.strip().splitlines()[-1]) / 1024


def lines_source(count, out):
    """A source of `count` lines: 10,000 blocks of a label, a constant, an instruction that
    reads the constant and a data word that points at the label, then blocks of a comment and
    instructions that refer to both, each block followed by a .rel back to where it started
    so that the address never nears the word limit."""
    with open(out, "w") as f:
        for k in range(10000):
            f.write(f"L{k}:\n.c C{k}=${k:04x}\n\tlda \\C{k}\n.d /L{k}\n")
        tail = "; again\n\tlda \\C1\n\tsta $0100\n\tjmp /L2\n.rel -6\n"
        f.write(tail * ((count - 40000) // 5 - 1))
        f.write("; again\n\tlda \\C1\n\tsta $0100\n\tjmp /L2\n\thlt\n")


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 41
    zoltas, zolt, zoltdis = (str(build / name) for name in ("zoltas", "zolt", "zoltdis"))
    work = pathlib.Path(tempfile.mkdtemp(prefix="zolt-tools-bench-"))
    subprocess.run([sys.executable, str(HERE / "generate.py"), "peer", "1", str(work)], check=True)
    subprocess.run([zoltas, "peer.asm", "peer.rom", "rom"], cwd=work, check=True,
                   stdout=subprocess.DEVNULL)
    rows = [
        ("zoltas", [zoltas, "peer.asm", "out.rom", "rom"]),
        ("zolt check", [zolt, "check", "peer.asm"]),
        ("zolt list", [zolt, "list", "peer.asm"]),
        ("zolt symbols", [zolt, "symbols", "peer.asm"]),
        ("zolt export -f ihex", [zolt, "export", "-f", "ihex", "peer.asm"]),
        ("zoltdis", [zoltdis, "peer.rom"]),
    ]
    cpu = {name: [] for name, _ in rows}
    for _, argv in rows:
        cpu_ms(argv, work)
    for _ in range(runs):
        for name, argv in rows:
            cpu[name].append(cpu_ms(argv, work))
    base = statistics.median(cpu["zoltas"])
    print(f"peer source, {(work / 'peer.asm').stat().st_size} bytes; CPU medians of {runs} runs")
    print(f"{'program':<22}{'CPU ms':>8}{'/ zoltas':>10}{'peak RSS':>12}")
    for name, argv in rows:
        median = statistics.median(cpu[name])
        print(f"{name:<22}{median:8.2f}{median / base:10.2f}{peak_mb(argv, work):9.1f} MB")

    big = work / "million.asm"
    lines_source(1_000_000, big)
    size = big.stat().st_size
    for name, argv in (("zoltas", [zoltas, "million.asm", "out.rom", "rom"]),
                       ("zolt check", [zolt, "check", "million.asm"])):
        mb = peak_mb(argv, work)
        print(f"1,000,000 lines ({size} bytes): {name} peak RSS {mb:.1f} MB, "
              f"{mb * 1024 * 1024 / size:.1f} times the source")
    subprocess.run([sys.executable, str(HERE / "lsp.py"), zolt, "50"], check=True)


if __name__ == "__main__":
    main()
