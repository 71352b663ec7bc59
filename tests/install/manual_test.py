#!/usr/bin/env python3
"""The manual pages and the shell completion against the programs themselves.

- mandoc -Tlint, run where the pages are (so that their cross references are found), reports
  nothing for any page;
- every subcommand that `zolt --help` lists appears in zolt(1) and in the bash and zsh
  completion, and `zolt help CMD` prints what `zolt CMD --help` does;
- every option that `zolt CMD --help` lists appears in zolt-CMD(1) as mandoc renders it, and in
  both completion scripts; so does every option of `zoltdis --help` in zoltdis(1).

usage: manual_test.py ZOLT ZOLTDIS REPOSITORY       (exit status 77: mandoc is not installed)
"""
import re
import shutil
import subprocess
import sys
from pathlib import Path

if shutil.which("mandoc") is None:
    print("SKIP: mandoc is not installed (Debian: mandoc)")
    sys.exit(77)

zolt, zoltdis, root = sys.argv[1], sys.argv[2], Path(sys.argv[3])
man = root / "man"
bash = {name: (root / "completions" / "bash" / name).read_text() for name in ("zolt", "zoltdis")}
zsh = {name: (root / "completions" / "zsh" / f"_{name}").read_text() for name in ("zolt", "zoltdis")}
failures = []


def run(*args):
    return subprocess.run(args, capture_output=True, text=True).stdout


def rendered(page):
    text = run("mandoc", "-Tutf8", str(man / page))
    return re.sub(r".\x08", "", text)  # overstrike (bold, underline) to plain text


pages = sorted(p.name for p in man.iterdir() if re.search(r"\.[15]$", p.name))
lint = subprocess.run(["mandoc", "-Tlint", *pages], cwd=man, capture_output=True, text=True)
if lint.stdout or lint.stderr:
    failures.append("mandoc -Tlint reports:\n" + lint.stdout + lint.stderr)


def option_column(help_text):
    """The options that start the rows of a --help text (the first column), as CLI11 and zoltdis
    print them: "  -f,--format FORMAT ...", "\t--start ADDRESS ...", "  -Wno-NAME ..."."""
    found = set()
    for line in help_text.splitlines():
        match = re.match(r"^[ \t]+((?:--?[A-Za-z][\w-]*)(?:,\s*--?[A-Za-z][\w-]*)*)", line)
        if match:
            for option in re.split(r",\s*", match.group(1)):
                # -Wno-NAME and -WNAME stand for a family: its stem is what the page and the
                # completion name.
                found.add("-Wno-" if option.startswith("-Wno-") else
                          "-W" if option == "-WNAME" else option)
    return found


def documented(option, page):
    """Whether a rendered page lists the option as an item of its own: a line of the list that
    starts with it, or with it after other spellings ("-f format, --format format")."""
    follows = r"" if option in ("-W", "-Wno-") else r"(?=[\s,=\[]|$)"
    return re.search(rf"^ {{5}}(?:-[^\n]*?, )?{re.escape(option)}{follows}", page, re.M) is not None


top = run(zolt, "--help")
commands = re.findall(r"^  ([a-z]+)\s{2,}", top.split("Subcommands:", 1)[1], re.M)
if sorted(commands) != ["build", "check", "export", "help", "list", "lsp", "pp", "symbols"]:
    failures.append(f"zolt --help lists {commands}")
zolt_page = rendered("zolt.1")
for command in commands:
    for where, text in (("zolt(1)", zolt_page), ("the bash completion", bash["zolt"]),
                        ("the zsh completion", zsh["zolt"])):
        if not re.search(rf"\b{command}\b", text):
            failures.append(f"the subcommand {command} is not in {where}")
    if command == "help":
        continue
    help_text = run(zolt, command, "--help")
    if run(zolt, "help", command) != help_text:
        failures.append(f"zolt help {command} differs from zolt {command} --help")
    page = rendered(f"zolt-{command}.1")
    for option in sorted(option_column(help_text)):
        if not documented(option, page):
            failures.append(f"zolt {command} {option} is not listed in zolt-{command}(1)")
        for where, text in (("the bash completion", bash["zolt"]),
                            ("the zsh completion", zsh["zolt"])):
            if option not in text:
                failures.append(f"zolt {command} {option} is not in {where}")
for option in ("--help", "--version"):
    if not documented(option, zolt_page):
        failures.append(f"zolt {option} is not listed in zolt(1)")
    for where, text in (("the bash completion", bash["zolt"]), ("the zsh completion", zsh["zolt"])):
        if option not in text:
            failures.append(f"zolt {option} is not in {where}")

zoltdis_help = run(zoltdis, "--help")
zoltdis_page = rendered("zoltdis.1")
zoltdis_options = option_column(zoltdis_help)
if not {"--start", "--symbols", "--info", "--plain", "-h", "--help",
        "--version"} <= zoltdis_options:
    failures.append(f"zoltdis --help lists {sorted(zoltdis_options)}")
for option in sorted(zoltdis_options):
    if not documented(option, zoltdis_page):
        failures.append(f"zoltdis {option} is not listed in zoltdis(1)")
    for where, text in (("the bash completion", bash["zoltdis"]),
                        ("the zsh completion", zsh["zoltdis"])):
        if option not in text:
            failures.append(f"zoltdis {option} is not in {where}")

for failure in failures:
    print("FAIL:", failure)
print(f"manual pages and completion: {len(failures)} failures")
sys.exit(1 if failures else 0)
