#!/usr/bin/env python3
"""zolt's front end against zoltas, on random extended sources.

For each source (a main file and up to three included files, in its folder and in a subfolder
that -I reaches): `zolt pp` then zoltas writes the very files that `zolt build` writes, or both
fail (build fails exactly when pp fails or zoltas fails on what pp wrote). Besides:
- a source the generator made valid builds; one with a planted error fails where it should
  (pp for the front end's errors, zoltas and build for zoltas's own);
- a source that uses no extension comes back from pp line for line, and a main file without
  includes or macro uses keeps its line numbers;
- what pp writes is plain: pp writes it back unchanged.

The generator knows the value of every condition it writes, so it knows which symbols are
defined; .org, .rel and .lim stay small, so that the word limit comes only where it is meant to.

A failing source is kept in its folder and its seed printed; `--seed SEED --count 1` makes it
again.

usage: property_test.py ZOLT ZOLTAS [--count N] [--seed S]"""
import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

ONE_WORD = ["nop", "inc", "dec", "inx", "dex", "tab", "tba", "clc", "sec", "psh", "pop", "rts",
            "add", "sub", "and", "or", "xor", "shl", "shr", "hlt", "brk", "cpxy", "in16"]
TWO_WORD = ["lda", "ldb", "ldx", "ldy", "sta", "stb", "jmp", "jsr", "bne", "beq", "adi", "sui",
            "snda", "sndb", "cpan", "inm", "dem", "pshn", "ldaiax", "staisy"]
# Directive lines zoltas reads but that place nothing and stop nothing.
QUIET_DIRECTIVES = [".addr", ".free", ".lfree", ".cstart", ".cstop", ".creset", ".cshow",
                    ".nowarn", ".dowarn", ".pause", ".prompt", ".literal", ".general",
                    ".mess hello {1}", ".mess"]
# Directive lines zoltas ignores, named like the front end's own but none of them.
IGNORED_DIRECTIVES = [".fix", ".iffy", ".macros", ".elsewhere", ".mending", ".included \"x\"",
                      ".hello", ".note {1}", ".ifdef X", ".fi_"]
# The binary operators and their levels of precedence, as in C; 0 binds least.
BINARY = {"||": 0, "&&": 1, "|": 2, "^": 3, "&": 4, "==": 6, "!=": 6, "<": 7, "<=": 7, ">": 7,
          ">=": 7, "<<": 8, ">>": 8, "+": 9, "-": 9, "*": 10, "/": 10, "%": 10}
UNARY_LEVEL = 11
PRIMARY_LEVEL = 12
END_LINES = [".end", ".endif", ".endm", ".end ; stop here", ".endless"]
# Lines that would be errors where they were read, in a branch not taken.
UNREAD = ["\tjmp {/nowhere + 1}", ".d {1 / 0}", "\tnosuchmacro 1, 2, 3", ".mend", ".end",
          ".include \"missing.inc\"", "\tfoo 5", ".org {/later}", ".c BAD={\\NONE}", "\tlda {",
          "\tlda {1}}"]
# And after the end of the source, where nothing is read, not even the front end's structure.
JUNK = UNREAD[:4] + [".if {", ".macro lda x", ".elif {1}", ".fi", "\t\tnop"]


def wrap32(value):
    value &= 0xFFFFFFFF
    return value - 0x100000000 if value >= 0x80000000 else value


def apply_binary(op, a, b):
    """The value of `a op b` as the front end computes it; both known, b not 0 for / and %."""
    if op == "|":
        return a | b
    if op == "^":
        return a ^ b
    if op == "&":
        return a & b
    if op in ("==", "!=", "<", "<=", ">", ">="):
        return int({"==": a == b, "!=": a != b, "<": a < b, "<=": a <= b, ">": a > b,
                    ">=": a >= b}[op])
    if op == "<<":
        return 0 if b < 0 or b > 31 else wrap32((a & 0xFFFFFFFF) << b)
    if op == ">>":
        return (-1 if a < 0 else 0) if b < 0 or b > 31 else a >> b
    if op == "+":
        return wrap32(a + b)
    if op == "-":
        return wrap32(a - b)
    if op == "*":
        return wrap32(a * b)
    quotient = abs(a) // abs(b)
    if (a < 0) != (b < 0):
        quotient = -quotient
    return wrap32(quotient) if op == "/" else wrap32(a - quotient * b)


class Expr:
    """An expression's text (without braces), its value when the generator knows it, and how
    tightly it binds."""

    def __init__(self, text, value, level):
        self.text, self.value, self.level = text, value, level


class Case:
    """A source: its files under src/, and how the programs are run on it."""

    def __init__(self):
        self.files = {}  # path under src/ -> lines
        self.crlf = set()
        self.unterminated = set()
        self.include_folders = []
        self.defines = []
        self.bin = False
        self.expect = "valid"  # plain, valid, front-error, assembly-error
        self.flat = True  # no include or macro use is read: the lines keep their numbers
        self.error = ""

    def write(self, folder):
        for path, lines in self.files.items():
            full = os.path.join(folder, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            end = "\r\n" if path in self.crlf else "\n"
            text = end.join(lines) + ("" if path in self.unterminated else end)
            with open(full, "wb") as out:
                out.write(text.encode("latin-1"))


class Generator:
    def __init__(self, rng, case):
        self.r = rng
        self.case = case
        self.counters = {}
        self.labels = []  # defined on lines read so far, in code that is read
        self.planned = []  # to be defined further on, in code that is read
        self.constants = {}  # folded name -> value as zoltas keeps it (16 bits), or None
        self.constant_names = {}  # folded name -> name
        self.planned_constants = {}  # folded name -> (name, value)
        self.macros = []  # (name, [(parameter, kind)])
        self.free_files = []  # paths not yet included
        self.plain_only = False
        self.outputs_named = True  # .out may stand in the source
        self.expanded = False  # an include or a macro use was read: lines move
        # Past the word limit: zoltas reads no more, so what is defined here is never known.
        self.unread = False

    # Names and small pieces.

    def fresh(self, prefix):
        self.counters[prefix] = self.counters.get(prefix, 0) + 1
        return f"{prefix}{self.counters[prefix]}"

    def cased(self, name):
        return "".join(c.swapcase() if c.isalpha() and self.r.random() < 0.3 else c
                       for c in name)

    def chance(self, p):
        return self.r.random() < p

    def number_text(self, value):
        """A literal of a value from 0 to 2147483647, in one of zoltas's forms."""
        form = self.r.randrange(6)
        if form == 1:
            return "$" + format(value, "x")
        if form == 2:
            return "$" + format(value, "X")
        if form == 3 and value < 4096:
            return "%" + format(value, "b")
        if form == 4:
            return "$0x" + format(value, "x")
        return str(value)

    def small(self):
        return self.r.choice([0, 1, 2, 3, 5, 7, 8, 15, 16, 31, 42, 100, 255, 256, 1000])

    def any_value(self):
        return self.r.choice([self.small(), self.r.randrange(65536), self.r.randrange(2**31),
                              2**31 - 1, 65535, 65536, 70000])

    def word_labels(self):
        return self.labels + self.planned

    def word_constants(self):
        names = list(self.constant_names.values())
        names += [name for name, _ in self.planned_constants.values()]
        return names

    def known_constants(self):
        return [self.constant_names[key] for key, value in self.constants.items()
                if value is not None]

    def define_constant(self, name, value):
        key = name.lower()
        if key not in self.constants and not self.unread:  # the first definition is the one found
            self.constants[key] = None if value is None else value & 0xFFFF
            self.constant_names[key] = name

    # Expressions.

    def leaf(self, word):
        """A number, a symbol, "*" or defined(...). `word`: may name any symbol of the source
        (an operand, a .d word, a .c value); otherwise only values known at this line."""
        choices = ["number"] * 4
        if word and self.word_labels():
            choices += ["label"] * 3
        if word:
            choices += ["here", "constant", "constant", "assemble"]
        if self.known_constants():
            choices += ["known"] * 3
        choices += ["defined"]
        choice = self.r.choice(choices)
        if choice == "label":
            return Expr("/" + self.cased(self.r.choice(self.word_labels())), None, PRIMARY_LEVEL)
        if choice == "here":
            return Expr("*", None, PRIMARY_LEVEL)
        if choice == "assemble":
            return Expr(self.r.choice(["/", "\\"]) + self.cased("AssembleAddress"), None,
                        PRIMARY_LEVEL)
        if choice == "constant" and self.word_constants():
            return Expr("\\" + self.cased(self.r.choice(self.word_constants())), None,
                        PRIMARY_LEVEL)
        if choice == "known":
            name = self.r.choice(self.known_constants())
            return Expr("\\" + self.cased(name), self.constants[name.lower()], PRIMARY_LEVEL)
        if choice == "defined":
            return self.defined_call()
        value = self.any_value() if self.chance(0.3) else self.small()
        return Expr(self.number_text(value), value, PRIMARY_LEVEL)

    def defined_call(self):
        function = self.cased("defined") + ("(" if self.chance(0.9) else " (")
        if self.chance(0.5):
            # A label: only those on earlier lines count, not those further on.
            pool = [(name, 1) for name in self.labels] + [(name, 0) for name in self.planned]
            pool.append(("nolabel", 0))
            name, value = self.r.choice(pool)
            return Expr(f"{function}/{self.cased(name)})", value, PRIMARY_LEVEL)
        pool = [(name, 1) for name in self.constant_names.values()]
        pool += [(name, 0) for name, _ in self.planned_constants.values()]
        pool.append(("NOCONST", 0))
        name, value = self.r.choice(pool)
        return Expr(f"{function}\\{self.cased(name)})", value, PRIMARY_LEVEL)

    def expression(self, depth, word):
        if depth <= 0 or self.chance(0.3):
            return self.leaf(word)
        kind = self.r.randrange(10)
        if kind == 0:
            op = self.r.choice("-+~!")
            inner = self.expression(depth - 1, word)
            text = inner.text if inner.level >= UNARY_LEVEL else f"({inner.text})"
            value = None
            if inner.value is not None:
                value = {"-": wrap32(-inner.value), "+": inner.value, "~": ~inner.value,
                         "!": int(inner.value == 0)}[op]
            return Expr(op + text, value, UNARY_LEVEL)
        if kind == 1:
            function = self.r.choice(["hi", "lo"])
            inner = self.expression(depth - 1, word)
            value = None
            if inner.value is not None:
                value = (inner.value >> 8) & 0xFF if function == "hi" else inner.value & 0xFF
            return Expr(f"{self.cased(function)}({inner.text})", value, PRIMARY_LEVEL)
        if kind == 2:
            inner = self.expression(depth - 1, word)
            return Expr(f"({inner.text})", inner.value, PRIMARY_LEVEL)
        op = self.r.choice(list(BINARY))
        left = self.expression(depth - 1, word)
        if op in ("/", "%"):
            right = self.expression(depth - 1, word)
            if right.value is None or right.value == 0:
                divisor = self.r.choice([1, 2, 3, 7, 16, 255])
                right = Expr(self.number_text(divisor), divisor, PRIMARY_LEVEL)
        elif op in ("&&", "||") and self.chance(0.3):
            # The side that && or || leaves unread may name what is not there.
            right = Expr(self.r.choice(["\\NOCONST", "/nolabel", "1 / 0"]), None, BINARY[op] + 1)
            left = Expr("0" if op == "&&" else "1", 0 if op == "&&" else 1, PRIMARY_LEVEL)
        else:
            right = self.expression(depth - 1, word)
        level = BINARY[op]
        left_text = left.text if left.level >= level else f"({left.text})"
        right_text = right.text if right.level > level else f"({right.text})"
        gap = self.r.choice(["", " ", " ", "  "])
        text = f"{left_text}{gap}{op}{gap}{right_text}"
        value = None
        if op == "&&" and left.value == 0:
            value = 0
        elif op == "||" and left.value not in (None, 0):
            value = 1
        elif left.value is not None and right.value is not None:
            if op == "&&":
                value = int(right.value != 0)
            elif op == "||":
                value = int(right.value != 0)
            else:
                value = apply_binary(op, left.value, right.value)
        return Expr(text, value, level)

    def braces(self, expr):
        inside = expr.text
        if self.chance(0.2):
            inside = " " + inside + " "
        return "{" + inside + "}"

    def known_expression(self, depth=3):
        expr = self.expression(depth, word=False)
        while expr.value is None:
            expr = self.expression(depth, word=False)
        return expr

    def comment_after(self):
        return self.r.choice(["", "", "", " ; note", "\t; {x}", ";c"])

    # Lines.

    def reference(self):
        """A plain operand or .d word that names a symbol, or a number."""
        options = []
        if self.word_labels():
            options.append("/" + self.cased(self.r.choice(self.word_labels())))
        if self.word_constants():
            options.append("\\" + self.cased(self.r.choice(self.word_constants())))
        options.append(self.number_text(self.small()))
        options.append("-" + str(self.small()))
        return self.r.choice(options)

    def plain_line(self):
        kind = self.r.randrange(22)
        if kind < 4:
            return "\t" + self.cased(self.r.choice(ONE_WORD)) + self.r.choice(
                ["", "", " ; one word", "\t{1}", " {2 + 3}"])
        if kind < 9:
            operand = self.reference()
            if self.chance(0.2):
                operand = self.r.choice(["$0x2a", "+7", "70000", "12abc", "%101", "  $1F"])
            return "\t" + self.cased(self.r.choice(TWO_WORD)) + self.r.choice(
                [" ", "\t", " "]) + operand + self.r.choice(["", "", " ; {2}", "\t; comment"])
        if kind == 9:
            return self.r.choice(["\t;", "\t; remark {1}", "\tx", "\t.foo"])
        if kind == 10:
            return ".d " + self.reference()
        if kind == 11:
            # ".d{5}": the argument starts at the fourth character, after the brace.
            return self.r.choice([".a x", ".a {", ".a ;", ".z 'it's'", ".s \"a;b\"",
                                  ".s '{3}'", ".z \"", ".s 'x'", ".z '{1} ; not a comment'",
                                  ".d{5}", ".a \xe9", ".s 'd\xe9j\xe0'"])
        if kind == 12:
            return self.r.choice(["; comment {1} .if", ";", "ab", "x", "", "; .macro x",
                                  "; \xe9t\xe9 \x00 \xff"])
        if kind == 13:
            return self.r.choice(QUIET_DIRECTIVES)
        if kind == 14:
            return self.r.choice(IGNORED_DIRECTIVES)
        if kind == 15:
            return self.r.choice([".align", ".rel +3", ".rel +$10", ".org 600", ".start",
                                  ".lim 60000", ".org{600}"])
        if kind == 16 and self.outputs_named and self.chance(0.3):
            return self.r.choice([".out other.rom", ".binary", ".out x.out"])
        if kind == 17:
            # A label nothing can reach, or one defined twice.
            if self.labels and self.chance(0.5):
                return self.cased(self.r.choice(self.labels)) + ":"
            return self.r.choice([" spaced:", "odd{1}:", "x:y:"])
        return "\t" + self.r.choice(ONE_WORD)

    def label_line(self, name):
        return self.r.choice([name + ":", name + ": ; here", name + "x", name + ":\t{1}"])

    def define_label(self, out, name=None):
        if name is None:
            name = self.planned.pop(self.r.randrange(len(self.planned))) if (
                self.planned and self.chance(0.6)) else self.fresh(
                    self.r.choice(["lab", "lab", "@top"]))
        out.append(self.label_line(name))
        if not self.unread:
            self.labels.append(name)

    def constant_line(self, out, name=None, value=None):
        """.c NAME=... with a number or an expression; returns nothing, records the value."""
        if name is None:
            name = self.fresh("K")
        if value is not None:
            text = self.number_text(value) if self.chance(0.5) else self.braces(
                Expr(self.number_text(value), value, PRIMARY_LEVEL))
            out.append(f".c {name}={text}")
            self.define_constant(name, value)
            return
        if self.plain_only or self.chance(0.3):
            value = self.r.choice([self.small(), self.any_value()])
            out.append(f".c {name}={self.number_text(value)}")
            self.define_constant(name, value)
            return
        expr = self.expression(3, word=True)
        gap = self.r.choice(["", "", " ", "  ", "\t"])
        out.append(f".c {name}={gap}{self.braces(expr)}{self.comment_after()}")
        # Named only earlier and known values: known here; anything else only in words.
        self.define_constant(name, expr.value)

    def word_line(self):
        expr = self.expression(3, word=True)
        if self.chance(0.15):
            # A sole reference stays a reference in the plain source.
            expr = Expr(self.reference(), None, PRIMARY_LEVEL)
        if self.chance(0.5):
            return "\t" + self.cased(self.r.choice(TWO_WORD)) + self.r.choice(
                [" ", "\t", ";", "\t  ", " \t"]) + self.braces(expr) + self.comment_after()
        # The third character is skipped whatever it is.
        return self.r.choice([".d ", ".d ", ".dw"]) + self.braces(expr) + self.comment_after()

    def layout_line(self, out):
        """.org, .rel or .lim with an expression over what is known here, kept small."""
        kind = self.r.randrange(6)
        if self.unread:
            out.append(self.plain_line())
        elif kind == 0 and self.labels:
            label = self.cased(self.r.choice(self.labels))
            # The character after ".org" is skipped whatever it is.
            org = self.r.choice([".org ", ".org ", ".org\t", ".orgx", ".org="])
            out.append(self.r.choice([f"{org}{{/{label} + {self.r.randrange(64)}}}",
                                      f"{org}{{hi(/{label}) * 256 + lo(/{label}) + 8}}"]))
        elif kind == 1:
            out.append(f".org {{* + {self.r.randrange(40)}}}")
        elif kind == 2 and self.known_constants():
            name = self.cased(self.r.choice(self.known_constants()))
            out.append(self.r.choice([f".org {{(\\{name} & $ff) * 4 + 512}}",
                                      f".rel +{{\\{name} & 15}}",
                                      f".rel +{{(\\{name} | 1) % 7}}",
                                      f".lim {{\\{name} % 100 + 60000}}"]))
        elif kind == 3:
            # Back by no more than the string just placed.
            text = "abcdefgh"[:self.r.randrange(3, 9)]
            out.append(f".s '{text}'")
            out.append(f".rel -{{{self.r.randrange(1, len(text) + 1)} * 1}}")
        else:
            out.append(self.r.choice([f".rel +{{{self.r.randrange(10)}}}", ".align",
                                      f".lim {{65000 - {self.r.randrange(100)}}}"]))

    # Conditions.

    def condition(self):
        """A condition text and whether it holds."""
        if self.case.defines or self.chance(0.3):
            name = self.r.choice(["LEVEL", "FAST", "SIZE", "DEBUG"])
            key = name.lower()
            bound = self.r.randrange(4)
            text = f"defined(\\{self.cased(name)}) && \\{name} > {bound}"
            value = int(key in self.constants and self.constants[key] is not None and
                        self.constants[key] > bound)
            if key in self.constants and self.constants[key] is None:
                return self.condition_of_numbers()
            return text, value
        return self.condition_of_numbers()

    def condition_of_numbers(self):
        expr = self.known_expression()
        return expr.text, int(expr.value != 0)

    def if_block(self, out, active, depth, include_depth, path="main.asm", last_two_word=False):
        branches = 1 + self.r.randrange(3)
        has_else = self.chance(0.5)
        taken = None
        for index in range(branches + (1 if has_else else 0)):
            if index == branches:
                out.append(self.r.choice([".else", ".else ; otherwise", ".else\t"]))
                holds = True
            else:
                if active and taken is None:
                    text, holds = self.condition()
                    text = "{" + text + "}"
                else:
                    # Never evaluated: it may name anything.
                    text, holds = self.r.choice(["{\\NOCONST}", "{1 / 0}", "{/later}",
                                                 "{1}"]), False
                directive = ".if" if index == 0 else ".elif"
                gap = self.r.choice([" ", "\t"])
                out.append(f"{directive}{gap}{text}{self.r.choice(['', ' ; why', ';x'])}")
            here = active and taken is None and holds
            if here:
                taken = index
            self.items(out, self.r.randrange(0, 5), here, depth + 1, include_depth, path)
            if last_two_word and index == branches + (1 if has_else else 0) - 1:
                out.append("\tlda 7")
        out.append(self.r.choice([".fi", ".fi ; done", ".fi\t"]))

    # Includes.

    def include_line(self, path, from_path):
        """.include of `path` in the file `from_path`: beside it, or through -I."""
        from_lib = from_path.startswith("lib/")
        name = os.path.basename(path)
        if path.startswith("lib/"):
            written = self.r.choice([name, "./" + name]) if from_lib else self.r.choice(
                [name, "lib/" + name])
        elif from_lib:
            beside = "../src" not in self.case.include_folders or self.chance(0.5)
            written = "../" + name if beside else name
        else:
            written = self.r.choice([name, name, "./" + name])
        gap = self.r.choice([" ", "\t"])
        return f".include{gap}\"{written}\"{self.comment_after()}"

    def include(self, out, from_path, include_depth):
        path = self.free_files.pop(0)
        out.append(self.include_line(path, from_path))
        self.expanded = True
        lines = []
        self.case.files[path] = lines
        self.items(lines, self.r.randrange(0, 10), True, 0, include_depth + 1, path)
        if self.chance(0.3):
            lines.append("\tlda 1")  # a two-word instruction at the end of an included file
        if self.chance(0.2):
            self.case.unterminated.add(path)
        if self.chance(0.2):
            self.case.crlf.add(path)
        return lines

    # Macros.

    def macro_argument(self, kind):
        """An argument for a parameter of that kind: "value", a number known here (for the
        body's .if); "ref", a number or a symbol; "expr", an expression in braces; "text"."""
        if kind == "value":
            if self.known_constants() and self.chance(0.3):
                return "\\" + self.cased(self.r.choice(self.known_constants()))
            value = self.small()
            return "-" + str(value) if self.chance(0.2) else self.number_text(value)
        if kind == "ref":
            return self.reference()
        if kind == "expr":
            return self.braces(self.expression(2, word=True))
        return self.r.choice(["abc", "\"a,b\"", "'x;y'", "(1, 2)", "{}", "hello world"])

    def macro_body(self, parameters, path):
        body = []
        local = self.r.choice(["@lp", "@Next", "@x_1"]) if self.chance(0.6) else None
        if local:
            self.local_lines(body, local, before=True)
        for _ in range(self.r.randrange(1, 6)):
            kind = self.r.randrange(9)
            usable = [(p, k) for p, k in parameters if k != "text"]
            if kind < 3 and usable:
                p, k = self.r.choice(usable)
                ref = "{" + self.cased(p) + "}"
                if k == "expr" or self.chance(0.4):
                    body.append(self.r.choice(["\t" + self.r.choice(TWO_WORD) + " " + ref,
                                               ".d " + ref]))
                else:
                    body.append(self.r.choice([
                        f"\tldx {{({ref}) + {self.small()}}}", f".d {{{ref} * 2 + 1}}",
                        f"\tlda {{lo({ref}) | {self.small()}}} ; {ref}"]))
            elif kind == 3 and any(k == "text" for _, k in parameters):
                p = self.r.choice([p for p, k in parameters if k == "text"])
                ref = "{" + self.cased(p) + "}"
                body.append(self.r.choice([f".s '{ref}'", f".z \"<{ref}>\"", f"; {ref} said",
                                           f".mess {ref}"]))
            elif kind == 4 and any(k == "value" for _, k in parameters):
                p = self.r.choice([p for p, k in parameters if k == "value"])
                body.append(f".if {{{{{self.cased(p)}}} > {self.small()}}}")
                body.append("\tinc")
                if self.chance(0.5):
                    body.append(".else")
                    body.append("\tldb {" + self.cased(p) + "}")
                body.append(".fi")
            elif kind == 5 and self.macros:
                body.append(self.macro_use(self.r.choice(self.macros), parameters))
            elif kind == 6:
                body.append(self.word_line())
            elif kind == 7 and self.chance(0.3):
                self.layout_line(body)
            elif kind == 7 and self.free_files and self.chance(0.3):
                # A file included by every expansion: plain lines and expressions only.
                included = self.free_files.pop(0)
                body.append(self.include_line(included, path))
                lines = [self.plain_line() if self.chance(0.5) else self.word_line()
                         for _ in range(self.r.randrange(4))]
                self.case.files[included] = [line for line in lines if ":" not in line]
            else:
                body.append(self.plain_line() if self.chance(0.5) else "\tnop")
        if local:
            self.local_lines(body, local, before=False)
        return body

    def local_lines(self, body, local, before):
        """A local label of the expansion and references to it, before or after it."""
        references = [f"\tbne /{self.cased(local)}", f".d /{self.cased(local)}",
                      f"\tjmp {{/{self.cased(local)} + 1}}", f".d {{/{self.cased(local)} - *}}"]
        if before:
            body.append(self.r.choice(references))
            body.append(self.r.choice([local + ":", local + ": ; loop"]))
        else:
            body.append("\tdex")
            body.append(self.r.choice(references))

    def define_macro(self, out, path):
        name = self.fresh(self.r.choice(["put", "Emit_", "mk", "_twice"]))
        parameters = []
        for _ in range(self.r.randrange(4)):
            parameters.append((self.fresh(self.r.choice(["a", "count", "Port", "x_"])),
                               self.r.choice(["value", "value", "ref", "expr", "text"])))
        names = self.r.choice([", ", ",", " , "]).join(p for p, _ in parameters)
        gap = self.r.choice([" ", "\t"])
        names = (self.r.choice([" ", "\t"]) + names) if names else ""
        out.append(f".macro{gap}{name}{names}{self.r.choice(['', ' ; doc'])}")
        out.extend(self.macro_body(parameters, path))
        out.append(self.r.choice([".mend", ".mend ; end"]))
        self.macros.append((name, parameters))

    def macro_use(self, macro, outer_parameters=(), count=None):
        name, parameters = macro
        arguments = []
        for _, kind in parameters:
            outer = [p for p, k in outer_parameters if k == kind]
            if outer and self.chance(0.5):
                arguments.append("{" + self.r.choice(outer) + "}")
            else:
                arguments.append(self.macro_argument(kind))
        if count is not None:
            while len(arguments) < count:
                arguments.append("1")
            arguments = arguments[:count]
        separator = self.r.choice([" ", " ", "\t", ";"]) if arguments else self.r.choice(
            ["", " ", "\t"])
        text = "\t" + self.cased(name) + separator + self.r.choice([", ", ",", " ,  "]).join(
            arguments)
        if self.chance(0.3):
            # Right after the name, ";" would be the separator and the rest the arguments.
            text += self.r.choice([" ; use", "\t; use, twice", " ;(1, 'x"])
        return text

    # Blocks of lines.

    def items(self, out, count, active, depth, include_depth, path="main.asm"):
        for _ in range(count):
            self.item(out, active, depth, include_depth, path)

    def item(self, out, active, depth, include_depth, path):
        if not active:
            kind = self.r.randrange(8)
            if kind == 0 and depth < 3:
                self.if_block(out, False, depth, include_depth, path)
            elif kind == 1:
                out.extend([".macro " + self.r.choice(["lda", "x", "ok_name"]) + " a, a",
                            "\tlda {a}", ".mend"])
            elif kind < 5:
                out.append(self.r.choice(UNREAD))
            else:
                out.append(self.plain_line())
            return
        choices = ["plain"] * 8 + ["label"] * 3 + ["word"] * 5
        if not self.plain_only:
            choices += ["constant"] * 2 + ["layout"] * 2 + ["macro"]
            if depth < 3:
                choices += ["if"] * 2
            if self.free_files and include_depth < 3:
                choices += ["include"] * 2
            if self.macros:
                choices += ["use"] * 3
        else:
            choices += ["constant"]
        kind = self.r.choice(choices)
        if kind == "plain":
            out.append(self.plain_line())
        elif kind == "label":
            self.define_label(out)
        elif kind == "word":
            if self.plain_only:
                out.append("\t" + self.r.choice(TWO_WORD) + " " + self.reference())
            else:
                out.append(self.word_line())
        elif kind == "constant":
            if self.planned_constants and self.chance(0.5):
                key = self.r.choice(list(self.planned_constants))
                name, value = self.planned_constants.pop(key)
                self.constant_line(out, name, value)
            else:
                self.constant_line(out)
        elif kind == "layout":
            self.layout_line(out)
        elif kind == "if":
            self.if_block(out, True, depth, include_depth, path)
        elif kind == "include":
            self.include(out, path, include_depth)
        elif kind == "macro":
            self.define_macro(out, path)
        elif kind == "use":
            out.append(self.macro_use(self.r.choice(self.macros)))
            self.expanded = True

    def flush(self, out):
        """Defines every label and constant named ahead of its line."""
        while self.planned:
            self.define_label(out, self.planned.pop())
        for name, value in list(self.planned_constants.values()):
            self.constant_line(out, name, value)
        self.planned_constants.clear()

    def plan(self):
        for _ in range(self.r.randrange(4)):
            self.planned.append(self.fresh(self.r.choice(["fwd", "fwd", "@fwd"])))
        if not self.plain_only:
            for _ in range(self.r.randrange(3)):
                name = self.fresh("KF")
                self.planned_constants[name.lower()] = (name, self.any_value())


def make_case(seed):
    r = random.Random(seed)
    case = Case()
    g = Generator(r, case)
    roll = r.random()
    case.expect = "plain" if roll < 0.15 else "valid" if roll < 0.85 else "error"
    g.plain_only = case.expect == "plain"
    case.bin = r.random() < 0.2
    main = []
    case.files["main.asm"] = main
    if not g.plain_only:
        for _ in range(r.randrange(4)):
            folder = "lib/" if r.random() < 0.5 else ""
            g.free_files.append(f"{folder}{g.fresh('part')}.inc")
        if any(path.startswith("lib/") for path in g.free_files) or r.random() < 0.3:
            if r.random() < 0.3:
                case.include_folders.append("../nowhere")
            case.include_folders.append(r.choice(["../src/lib", "../src/lib/"]))
            if r.random() < 0.5:
                case.include_folders.append("../src")
        for name in r.sample(["LEVEL", "FAST", "SIZE"], r.randrange(3)):
            value = r.choice([None, "0", "2", "$10", "4*8", "1<<2", "-1", "(3 + 4) * 2"])
            case.defines.append(name if value is None else f"{name}={value}")
            known = 1 if value is None else eval_define(value)
            g.define_constant(name, known)
        if r.random() < 0.4:
            main.extend([".if {!defined(\\LEVEL)}", ".c LEVEL=0", ".fi"])
            g.define_constant("LEVEL", 0)
    g.plan()
    count = r.choice([r.randrange(3)] + [r.randrange(6, 30)] * 5)
    error_at = r.randrange(count + 1) if case.expect == "error" else -1
    error = r.choice(list(FRONT_ERRORS) + list(ASSEMBLY_ERRORS) + OTHER_ERRORS) if (
        error_at >= 0) else ""
    case.error = error
    if error:
        case.expect = "assembly-error" if error in ASSEMBLY_ERRORS else "front-error"
    g.outputs_named = error != "unwritable output"
    for index in range(count + 1):
        if index == error_at and error != "unclosed":
            plant_error(g, main, error)
        if index < count:
            g.item(main, True, 0, 0, "main.asm")
    ending = r.choice(["none", "none", "two-word", "two-word-expression", "use", "fi-after",
                       "end", "end-in-include", "end-in-if", "end-in-macro", "word-limit"])
    if g.plain_only:
        ending = r.choice(["none", "two-word", "end"])
    if error == "unclosed":
        ending = "unclosed"
    if ending in ("end-in-include", "end-in-macro") and not g.free_files:
        ending = "end"
    if ending != "end-in-macro":
        g.flush(main)
    finish(g, main, ending)
    if r.random() < 0.15:
        case.unterminated.add("main.asm")
    if r.random() < 0.15:
        case.crlf.add("main.asm")
        if "main.asm" in case.unterminated and r.random() < 0.5:
            main.append("; the last line keeps its carriage return\r")
    case.flat = not g.expanded
    return case


def eval_define(value):
    """The value of a -D as the generator writes them, as zoltas keeps it."""
    numbers = {"0": 0, "2": 2, "$10": 16, "4*8": 32, "1<<2": 4, "-1": -1, "(3 + 4) * 2": 14}
    return numbers[value] & 0xFFFF


def finish(g, main, ending):
    r = g.r
    if ending == "two-word":
        main.append("\t" + r.choice(TWO_WORD) + " " + g.reference())
    elif ending == "two-word-expression":
        main.append("\t" + r.choice(TWO_WORD) + " " + g.braces(g.expression(2, word=True)))
    elif ending == "use" and g.macros:
        main.append(g.macro_use(r.choice(g.macros)))
        g.expanded = True
    elif ending == "fi-after":
        g.if_block(main, True, 0, 0, "main.asm", last_two_word=True)
    elif ending == "end":
        main.append(r.choice(END_LINES))
        main.extend(r.sample(JUNK, 3))
    elif ending == "end-in-include":
        lines = g.include(main, "main.asm", 0)
        lines.append(r.choice(END_LINES))
        lines.extend(r.sample(JUNK, 2))
        main.extend(r.sample(JUNK, 2))
    elif ending == "end-in-if":
        main.append(".if {1}")
        g.items(main, r.randrange(3), True, 1, 0)
        main.append(r.choice(END_LINES))
        main.append(".fi")
        main.extend(r.sample(JUNK, 2))
    elif ending == "end-in-macro":
        name = g.fresh("stop")
        main.extend([f".macro {name}", "\tnop", r.choice(END_LINES), "\tjmp {/nowhere}", ".mend"])
        g.flush(main)
        main.append("\t" + name)
        g.expanded = True
        main.extend(r.sample(JUNK, 2))
    elif ending == "word-limit":
        # zoltas stops before the next line of three characters or more.
        main.append(r.choice([".lim 2", ".lim {1 + 1}", ".lim {2 * !0}"]))
        g.unread = True
        g.items(main, r.randrange(1, 8), True, 0, 0)
    elif ending == "unclosed":
        main.extend(r.choice([[".if {1}", "\tnop"], [".if {0}", "\tnop"], [".macro open", "\tnop"],
                              [".if {1}", ".macro open", "\tnop"]]))


# Errors to plant, each a few lines: those of the front end make zolt pp fail; those of zoltas
# let pp write the plain source, and then zoltas and zolt build fail.
FRONT_ERRORS = {
    "undefined name": [["\tlda {/nowhere + 1}"], [".d {\\NOPE * 2}"], [".c BAD={/nowhere}"],
                       ["\tjmp {defined(/x) + /nothere}"]],
    "division by zero": [[".d {5 / (2 - 2)}"], [".c Z={7 % 0}"], ["\tlda {* / 0}"],
                         [".if {1 % (3 - 3)}", "\tnop", ".fi"], [".org {8 / 0}"]],
    "malformed expression": [["\tlda {1 + 2"], [".d {1 + }"], [".d {99999999999}"],
                             ["\tlda {1}x"], [".d {(1}"], [".c M={hi 3}"], [".org {}"],
                             [".d {$}"], [".if {1} 2", ".fi"]],
    "conditions": [[".if {0}", "\tnop", ".else", "\tinc", ".elif {1}", ".fi"],
                   [".if {1}", ".else", ".else", ".fi"], [".fi"], [".else"], [".elif {1}"],
                   [".if 1", ".fi"]],
    "macro definitions": [[".macro lda x", ".mend"], [".macro m", ".mend"],
                          [".macro twin a, A", ".mend"], [".mend"],
                          [".macro outer", ".macro inner", ".mend"],
                          [".macro dup", ".mend", ".macro DUP", ".mend"]],
    "macro recursion": [[".macro again n", "\tagain {n}", ".mend", "\tagain 1"],
                        [".macro ping", "\tpong", ".mend", ".macro pong", "\tnop", "\tping",
                         ".mend", "\tping"]],
    "bad include": [[".include \"missing.inc\""], [".include missing.inc"], [".include \"\""]],
}
ASSEMBLY_ERRORS = {
    "undefined reference": [["\tjmp /nowhere"], [".d \\NOPE"], ["\tldb \\Nope"],
                            ["\tjmp {/nowhere}"]],
    "invalid instruction": [["\tfoo 5"], ["\ttoolongop"], ["\t\tnop"]],
    "missing operand": [["\tlda"], ["\tlda ; {1}"]],
    "invalid number": [[".d $g"], ["\tlda $"], [".d 99999999999"]],
    "directive": [[".org"], [".rel *5"], [".ab"], [".lim"]],
    "unwritable output": [[".out nofolder/image.rom"]],
}
# Errors planted with what the source holds, and an .if or .macro left open at the end.
OTHER_ERRORS = ["macro arguments", "later name in the layout", "include cycle", "unclosed"]


def plant_error(g, out, kind):
    r = g.r
    if kind == "macro arguments":
        if not g.macros:
            g.define_macro(out, "main.asm")
        macro = r.choice(g.macros)
        wrong = r.choice([n for n in range(5) if n != len(macro[1])])
        out.append(g.macro_use(macro, count=wrong))
    elif kind == "later name in the layout":
        name = g.fresh("fwd")
        g.planned.append(name)
        out.extend(r.choice([[f".org {{/{name}}}"], [f".rel +{{/{name} & 3}}"],
                             [f".if {{/{name}}}", ".fi"], [f".lim {{/{name} + 60000}}"],
                             [f".c EARLY={{/{name}}}", ".org {\\EARLY}"]]))
    elif kind == "include cycle":
        first, second = g.fresh("cycle") + ".inc", g.fresh("cycle") + ".inc"
        g.case.files[first] = ["\tnop", f".include \"{second}\""]
        g.case.files[second] = [f".include \"{r.choice([first, second])}\""]
        out.append(f".include \"{first}\"")
    else:
        out.extend(r.choice(FRONT_ERRORS.get(kind) or ASSEMBLY_ERRORS[kind]))


# Running the programs.

class Failure(Exception):
    pass


def run(command, folder):
    try:
        done = subprocess.run(command, cwd=folder, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=20)
    except subprocess.TimeoutExpired:
        raise Failure(f"{' '.join(command)} did not end within 20 seconds")
    if done.returncode not in (0, 1):
        raise Failure(f"{' '.join(command)} exited with {done.returncode}\n"
                      f"{done.stderr.decode('latin-1')[-2000:]}")
    return done


def outputs(folder, leave=()):
    """The files a run left in `folder`, by name, with their bytes."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.relpath(os.path.join(root, name), folder)
            if path not in leave:
                with open(os.path.join(folder, path), "rb") as f:
                    found[path] = f.read()
    return found


def check(case, zolt, zoltas, folder):
    case.write(os.path.join(folder, "src"))
    for side in ("build", "pp"):
        os.mkdir(os.path.join(folder, side))
    options = []
    for include in case.include_folders:
        options += ["-I", include]
    for define in case.defines:
        options += ["-D", define]
    source = "../src/main.asm"
    build_folder = os.path.join(folder, "build")
    pp_folder = os.path.join(folder, "pp")
    build = run([zolt, "build", source, "-o", "out.rom"] +
                (["--format", "bin"] if case.bin else []) + options, build_folder)
    pp = run([zolt, "pp", source, "-o", "plain.asm"] + options, pp_folder)
    built = outputs(build_folder)
    if pp.returncode != 0:
        if os.path.exists(os.path.join(pp_folder, "plain.asm")):
            raise Failure("zolt pp failed and still wrote plain.asm")
        if build.returncode != 1 or built:
            raise Failure("zolt pp failed but zolt build did not")
        if case.expect != "front-error":
            raise Failure(f"zolt pp failed on a source made {case.expect}:\n"
                          f"{pp.stderr.decode('latin-1')}")
        return
    if case.expect == "front-error":
        raise Failure(f"zolt pp took a source with an error planted ({case.error})")
    assembled = run([zoltas, "plain.asm", "out.rom"] + ([] if case.bin else ["rom"]), pp_folder)
    if assembled.returncode != build.returncode:
        raise Failure(f"zoltas on the plain source exited with {assembled.returncode}, "
                      f"zolt build with {build.returncode}:\n{build.stderr.decode('latin-1')}")
    made = outputs(pp_folder, leave=("plain.asm",))
    if made != built:
        differ = sorted(name for name in set(made) | set(built)
                        if made.get(name) != built.get(name))
        raise Failure(f"zolt build and zoltas on the plain source wrote different files: "
                      f"{', '.join(differ)}")
    expected = 1 if case.expect == "assembly-error" else 0
    if build.returncode != expected:
        raise Failure(f"zolt build exited with {build.returncode} on a source made "
                      f"{case.expect} ({case.error or 'no error'}):\n"
                      f"{build.stderr.decode('latin-1')}")
    with open(os.path.join(pp_folder, "plain.asm"), "rb") as f:
        plain = f.read()
    with open(os.path.join(folder, "src", "main.asm"), "rb") as f:
        original = f.read().replace(b"\r\n", b"\n")
    # Line ends aside: CR LF may come back as LF.
    plain_lines = plain.replace(b"\r\n", b"\n")
    if case.expect == "plain" and plain_lines != original:
        raise Failure("zolt pp did not write a source without extensions back as it was")
    if case.flat:
        # Each line at its number, after one line for each -D: as it was, or as a comment
        # (a line with a brace may hold an expression).
        written = plain_lines.split(b"\n")[len(case.defines):]
        lines = original.split(b"\n")
        if len(written) != len(lines):
            raise Failure(f"zolt pp wrote {len(written)} lines after the -D lines for a main "
                          f"file of {len(lines)} without includes or macro uses")
        for number, (line, out) in enumerate(zip(lines, written), 1):
            if b"{" not in line and out not in (line, b";" + line):
                raise Failure(f"zolt pp wrote line {number} of main.asm as {out!r}")
    again = run([zolt, "pp", "plain.asm", "-o", "again.asm"], pp_folder)
    with open(os.path.join(pp_folder, "again.asm"), "rb") as f:
        if again.returncode != 0 or f.read() != plain:
            raise Failure("zolt pp did not write its own plain source back as it was")


def one(seed, zolt, zoltas, keep):
    """What went wrong with the source of `seed`, or nothing."""
    folder = tempfile.mkdtemp(prefix=f"zolt-property-{seed}-")
    case = make_case(seed)
    try:
        check(case, zolt, zoltas, folder)
    except Failure as failure:
        return f"seed {seed} ({case.expect}{', ' + case.error if case.error else ''}): " \
               f"{failure}\n  the source is kept in {folder}/src"
    if not keep:
        shutil.rmtree(folder)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("zolt")
    parser.add_argument("zoltas")
    parser.add_argument("--count", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=None,
                        help="the first source's seed (default: from the clock); source i "
                             "has SEED + i")
    parser.add_argument("--keep", action="store_true", help="keep every source's folder")
    args = parser.parse_args()
    zolt = os.path.abspath(args.zolt)
    zoltas = os.path.abspath(args.zoltas)
    first = args.seed if args.seed is not None else int(time.time()) % 1000000 * 1000
    print(f"seeds {first} to {first + args.count - 1}", flush=True)
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        seeds = range(first, first + args.count)
        for seed, failure in zip(seeds, pool.map(lambda s: one(s, zolt, zoltas, args.keep),
                                                 seeds)):
            if failure:
                print(failure)
                print(f"again: {sys.argv[0]} {args.zolt} {args.zoltas} --seed {seed} "
                      f"--count 1")
                pool.shutdown(wait=True, cancel_futures=True)
                sys.exit(1)
    print(f"{args.count} sources in {time.monotonic() - started:.1f} s: zolt pp then zoltas "
          f"wrote what zolt build wrote")


if __name__ == "__main__":
    main()
