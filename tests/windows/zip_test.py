#!/usr/bin/env python3
"""The Windows ZIP as a user unpacks it: the programs, the manual as HTML (every page, linked to
each other), the README, the copyright and the examples (the tracked ones only: the README's
commands leave zoltas's files beside them), all under one folder; the programs run from there
under Wine, zoltas.exe on an example of the ZIP.

usage: zip_test.py ZIP WINE        (WINEPREFIX and the rest set by the caller)
"""
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

archive, wine = Path(sys.argv[1]), sys.argv[2]
root = Path(__file__).resolve().parents[2]
tracked = subprocess.run(["git", "-C", str(root), "ls-files", "examples"], capture_output=True,
                         text=True, check=True).stdout.split()
top = archive.name.removesuffix(".zip") + "/"
failures = []
with zipfile.ZipFile(archive) as packed:
    names = set(packed.namelist())
    wanted = ["zoltas.exe", "zoltdis.exe", "zolt.exe", "README.md", "copyright.txt",
              "examples/countdown.asm", "examples/message.asm", "examples/vectors.asm",
              "manual/index.html", "editors/vim/syntax/zolt.vim"]
    pages = ["zoltas.1", "zoltas.5", "zoltdis.1", "zolt.1", "zolt-check.1", "zolt-list.1",
             "zolt-symbols.1", "zolt-export.1", "zolt-lsp.1", "zolt-build.1", "zolt-pp.1"]
    wanted += [f"manual/{page}.html" for page in pages]
    for name in wanted:
        if top + name not in names:
            failures.append(f"{top}{name} is not in the ZIP")
    shipped = sorted(name.removeprefix(top) for name in names
                     if name.startswith(top + "examples/") and not name.endswith("/"))
    if shipped != sorted(tracked):
        failures.append(f"the ZIP's examples are {shipped}, not the tracked ones {tracked}")
    if top + "copyright.txt" in names and \
            packed.read(top + "copyright.txt") != (root / "packaging/copyright").read_bytes():
        failures.append("copyright.txt is not packaging/copyright")
    if not failures:
        index = packed.read(top + "manual/index.html").decode()
        for page in pages:
            if f'href="{page}.html"' not in index:
                failures.append(f"the manual's index does not link {page}")
        zoltas_page = packed.read(top + "manual/zoltas.1.html").decode()
        if 'href="zoltas.5.html"' not in zoltas_page:
            failures.append("zoltas.1.html does not link zoltas(5)")
    with tempfile.TemporaryDirectory() as unpacked:
        packed.extractall(unpacked)
        folder = Path(unpacked) / top
        examples = folder / "examples"
        run = subprocess.run([wine, str(folder / "zoltas.exe"), "countdown.asm"], cwd=examples,
                             capture_output=True)
        rom = examples / "output.rom"
        if run.returncode != 0 or not rom.exists() or \
                not rom.read_bytes().startswith(b"M0000=0003\r\nM0001=000a\r\n"):
            failures.append(f"zoltas.exe from the ZIP: status {run.returncode}, {run.stdout[-200:]}")
        for program, args, expect in (("zoltdis.exe", ["output.rom"], b"; Disassembled by zoltdis"),
                                      ("zolt.exe", ["--version"], b"zolt 0.76")):
            run = subprocess.run([wine, str(folder / program), *args], cwd=examples,
                                 capture_output=True)
            if run.returncode != 0 or not run.stdout.startswith(expect):
                failures.append(f"{program} from the ZIP: status {run.returncode}, {run.stdout[:80]}")

for failure in failures:
    print("FAIL:", failure)
print(f"the Windows ZIP: {len(failures)} failures")
sys.exit(1 if failures else 0)
