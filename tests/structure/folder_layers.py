#!/usr/bin/env python3
"""Fails when the folders of src/ include each other against their layers, or in a circle.
Layers, bottom up: the ground (file access, text, program arguments), the assembler core, zoltas's
driver, and on top zolt's tools and the disassembler. A folder includes its own layer or those
below, never one above, and no two folders include each other, through any chain. Every folder
must be placed in a layer. Prints what is wrong.
usage: folder_layers.py SRC_DIRECTORY"""
import pathlib
import sys

from include_graph import INCLUDE, find_cycle

LAYERS = [
    ("ground", {"base"}),
    ("core", {"messages", "source", "isa", "symbols", "output", "record", "assembly"}),
    ("driver", {"driver"}),
    ("top", {"disassembler", "tools"}),
]
rank = {folder: i for i, (_, folders) in enumerate(LAYERS) for folder in folders}

src = pathlib.Path(sys.argv[1])
edges = {}
problems = []
for path in sorted(src.rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    parts = path.relative_to(src).parts
    folder = parts[0]
    # The tools' subfolders are folders of their own within the top layer.
    node = "/".join(parts[:2]) if folder == "tools" and len(parts) > 2 else folder
    if folder not in rank:
        problems.append(f"{folder}/ is in no layer")
        continue
    for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
        if not (src / name).exists():
            continue
        target_parts = pathlib.Path(name).parts
        target_folder = target_parts[0]
        target = ("/".join(target_parts[:2]) if target_folder == "tools" and len(target_parts) > 2
                  else target_folder)
        if target == node:
            continue
        edges.setdefault(node, set()).add(target)
        if rank.get(target_folder, -1) > rank[folder]:
            problems.append(f"{path.relative_to(src)} includes {name}: "
                            f"{LAYERS[rank[folder]][0]} below {LAYERS[rank[target_folder]][0]}")

cycle = find_cycle(edges)
if cycle:
    problems.append("folder cycle: " + " -> ".join(cycle))
for problem in sorted(set(problems)):
    print(problem)
if problems:
    sys.exit(1)
print(f"{len(edges)} folders, layered as {' < '.join(name for name, _ in LAYERS)}, no cycle")
