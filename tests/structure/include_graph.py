#!/usr/bin/env python3
"""Fails when the includes of src/ form a cycle. A header and the .cpp of the same name are one
module, so a cycle through a header's implementation counts too. Prints the cycle it found.
usage: include_graph.py SRC_DIRECTORY"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def module_edges(src):
    """Which modules each module of `src` includes, by path without its suffix."""
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        module = str(path.relative_to(src).with_suffix(""))
        targets = edges.setdefault(module, set())
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = str(pathlib.Path(name).with_suffix(""))
            if target != module and (src / name).exists():
                targets.add(target)
    return edges


def find_cycle(edges):
    """A cycle of the graph `edges` (node -> set of nodes) as a list of nodes, first repeated
    last; None when there is none."""
    state = {}  # node -> 1 while on the path, 2 when done

    def visit(node, path):
        state[node] = 1
        for target in sorted(edges.get(node, ())):
            if state.get(target) == 1:
                return path[path.index(target):] + [target]
            if target not in state:
                found = visit(target, path + [target])
                if found:
                    return found
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


if __name__ == "__main__":
    edges = module_edges(pathlib.Path(sys.argv[1]))
    cycle = find_cycle(edges)
    if cycle:
        sys.exit("include cycle: " + " -> ".join(cycle))
    print(f"{len(edges)} modules, no include cycle")
