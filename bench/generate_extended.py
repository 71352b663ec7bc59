#!/usr/bin/env python3
"""Writes the extended benchmark source: one program in the language `zolt build` and `zolt pp`
read, a main file and the four files it includes, 60,000 lines in all at FRACTION 1 (a macro use
counts as one line, as do the lines of a macro's definition).

usage: generate_extended.py FRACTION DIR

  DIR/main.asm    the vectors (.org {\\VECTORS}), start-up code, the main loop and the interrupt
                  handlers (.org {\\CODE_BASE}); includes the four files below, the tables on
                  the page after the code (.org {(/code_end + $ff) & ~$ff})
  DIR/defs.inc    constants: ports and timings chosen by .if/.elif/.else/.fi on TARGET, limits
                  in the three number forms, buffers and flags computed with .c NAME={...},
                  message lengths over labels defined further on
  DIR/macros.inc  macros with parameters and @local labels: a copy loop, a delay that chooses
                  one or two loops with .if, register saves, a range check that only DEBUG
                  assembles, a port poll, a call, a 16-bit port write (lo() and hi()), and a
                  message that defines its own labels and its length with {/NAME_end - * - 2}
  DIR/code.inc    modules of 16 routines of four kinds, each module at the next 16-word boundary
                  after the last (.org {(/moduleN_end + 15) & ~15}) and ending in a patch area
                  (.rel +{\\PATCH_WORDS}); operands are expressions in braces over constants and
                  over labels further on (the tables); a third of the target-specific lines are
                  for the build's TARGET, FAST picks one of two paths, DEBUG lines are left out
  DIR/tables.inc  the dispatch table of every routine ({/NAME - 1}), data tables, a linked list
                  of records (.d {* + 4}), the module table, the messages

Build it with DEFINES below: `zolt build DIR/main.asm -D TARGET=2 -D FAST`. The generator keeps
its own count of the words every line places with those definitions and stops if the image would
not fit; at FRACTION 1 it ends near $e000. The plain source that `zolt pp` makes of it assembles
with zoltas without errors: every label referenced is defined (zoltas warns about the labels and
constants that only expressions name, which `zolt pp` turns into numbers). Deterministic: a
seeded random generator picks the values, so a FRACTION always writes the same files.
"""
import random
import sys

DEFINES = ("TARGET=2", "FAST")
TARGET = 2
FAST = True
DEBUG = False

# Words placed by the mnemonics the program uses.
WORDS = {name: 1 for name in "nop dex dey inx iny tax txa tay tya tab tba psha pshb pshx pshy "
         "popa popb popx popy rts rti brk hlt clc shl shr add sub jta".split()}
WORDS.update({name: 2 for name in "lda ldb ldx ldy ldan ldai ldaax ldaay sta stb stx sty jmp jsr "
              "beq bne bcs bcc bzs blt bge cpan cpbn cpxn adn sun rcva snda sndb".split()})

MODULE_ROUTINES = 16
WORDS_LIMIT = 64000
NOUNS = ("disk", "tape", "printer", "display", "keyboard", "clock", "modem", "sensor", "motor",
         "lamp", "relay", "buffer", "queue", "timer", "channel", "counter")
VERBS = ("error", "ready", "busy", "retry", "done", "failed", "waiting", "reset", "full",
         "empty", "off line", "on line")


class Program:
    """The lines of each file, and the address and labels of the image they make with DEFINES."""

    def __init__(self, limit):
        self.limit = limit
        self.files = {}
        self.address = 0
        self.highest = 0
        self.labels = {}
        self.expansions = 0

    def lines(self):
        return sum(len(lines) for lines in self.files.values())


class Writer:
    """Appends lines to one file and follows what they place; .if_() to .fi() track whether the
    lines between are assembled (words count only there)."""

    def __init__(self, program, name):
        self.program = program
        self.out = program.files.setdefault(name, [])
        self.branches = []  # (a branch was taken, this branch is taken)

    def taken(self):
        return all(current for _, current in self.branches)

    def place(self, words):
        if self.taken() and words:
            program = self.program
            program.highest = max(program.highest, program.address)
            program.address += words
            if program.address > program.limit:
                sys.exit(f"the program passes {program.limit} words")

    def line(self, text, words=0):
        self.out.append(text)
        self.place(words)

    def comment(self, text=""):
        self.out.append(f"; {text}" if text else ";")

    def blank(self):
        self.out.append("")

    def label(self, name):
        self.out.append(f"{name}:")
        if self.taken():
            self.program.labels[name.lower()] = self.program.address

    def ins(self, mnemonic, operand=None, comment=None):
        text = f"\t{mnemonic}" + (f" {operand}" if operand is not None else "")
        self.line(text + (f"\t; {comment}" if comment else ""), WORDS[mnemonic])

    def data(self, value, comment=None):
        self.line(f".d {value}" + (f"\t; {comment}" if comment else ""), 1)

    def use(self, macro, args, words):
        self.line(f"\t{macro}" + (f" {', '.join(args)}" if args else ""), words)
        if self.taken():
            self.program.expansions += 1

    def org(self, expression, address):
        self.out.append(f".org {expression}")
        if self.taken():
            if address < self.program.address:
                sys.exit(f".org {expression} goes back")
            self.program.address = address

    def rel(self, expression, amount):
        self.out.append(f".rel +{expression}")
        self.place(amount)

    def if_(self, expression, condition):
        self.out.append(f".if {{{expression}}}")
        self.branches.append((condition, condition))

    def elif_(self, expression, condition):
        self.out.append(f".elif {{{expression}}}")
        done, _ = self.branches.pop()
        self.branches.append((done or condition, not done and condition))

    def else_(self):
        self.out.append(".else")
        done, _ = self.branches.pop()
        self.branches.append((True, not done))

    def fi(self):
        self.out.append(".fi")
        self.branches.pop()


class Sizes:
    """How many of each thing a FRACTION of the full program has."""

    def __init__(self, fraction):
        self.limits = max(16, int(3000 * fraction))
        self.buffers = max(8, int(500 * fraction))
        self.flags = max(16, int(1000 * fraction))
        self.delay_groups = max(1, int(40 * fraction))  # 10 delays for each target in a group
        self.delays = self.delay_groups * 10
        self.messages = max(4, int(150 * fraction))
        self.tables = max(4, int(300 * fraction))
        self.records = max(4, int(700 * fraction))
        self.lines = int(60000 * fraction)


def message_text(rng):
    return f"{rng.choice(NOUNS)} {rng.choice(VERBS)}, code {rng.randrange(100)}"


def write_defs(program, picks):
    sizes, rng = picks.sizes, picks.rng
    w = Writer(program, "defs.inc")
    w.comment("defs.inc: the constants of the controller firmware.")
    w.comment("Ports and timings depend on TARGET (0, 1 or 2, given with -D TARGET=N); FAST")
    w.comment("trades size for speed; DEBUG assembles the range checks.")
    w.comment()
    w.line(".c VECTORS=$0000")
    w.line(".c CODE_BASE=$0010")
    w.line(".c PATCH_WORDS=8")
    w.line(".c BLOCK_LEN=%1000\t; words a copy moves")
    w.line(".c STEP=3")
    w.line(".c CMD_COUNT=$40")
    w.line(".c CMD_BASE=$100")
    w.line(".c RAM_BASE=$8000")
    w.line(".c BUF_SIZE=$20")
    w.line(".c MODE_BITS=%10110000")
    w.comment()
    w.comment("I/O: where the ports lie on each target")
    w.if_("\\TARGET == 2", TARGET == 2)
    w.line(".c IO_BASE=$f000")
    w.line(".c IO_ALT=$f800")
    w.line(".c STATUS=$f0ff")
    w.elif_("\\TARGET == 1", TARGET == 1)
    w.line(".c IO_BASE=$e000")
    w.line(".c IO_ALT=$e800")
    w.line(".c STATUS=$e0ff")
    w.else_()
    w.line(".c IO_BASE=$d000")
    w.line(".c IO_ALT=$d800")
    w.line(".c STATUS=$d0ff")
    w.fi()
    w.line(".c PORT_CMD={\\IO_BASE + $40}")
    w.line(".c PORT_DISPLAY={\\IO_BASE + $41}")
    for p in range(16):
        w.line(f".c PORT_{p}={{\\IO_BASE + {p}}}")
    w.comment()
    w.comment("limits of the routines")
    for c in range(sizes.limits):
        value = rng.randrange(1, 4096)
        form = c % 3
        text = (f"${value:04x}", str(value), f"%{value:b}")[form]
        w.line(f".c LIMIT_{c}={text}")
    w.comment()
    w.comment("buffers in RAM, BUF_SIZE words each")
    for b in range(sizes.buffers):
        w.line(f".c BUF_{b}={{\\RAM_BASE + {b} * \\BUF_SIZE}}")
    w.comment()
    w.comment("flag words: one bit of the channel and the mode bits")
    for f in range(sizes.flags):
        w.line(f".c FLAGS_{f}={{1 << {f % 16} | \\MODE_BITS & $f0}}")
    w.comment()
    w.comment("delays in loop turns, for each target's clock")
    for g in range(sizes.delay_groups):
        base = [rng.randrange(16, 1024) for _ in range(10)]
        picks.delays += [(b // 2 + 3, b * 2 // 3, b)[TARGET] for b in base]
        w.if_("\\TARGET == 2", TARGET == 2)
        for i in range(10):
            w.line(f".c DELAY_{g * 10 + i}={base[i]}")
        w.elif_("\\TARGET == 1", TARGET == 1)
        for i in range(10):
            w.line(f".c DELAY_{g * 10 + i}={base[i] * 2 // 3}")
        w.else_()
        for i in range(10):
            w.line(f".c DELAY_{g * 10 + i}={{{base[i]} / 2 + \\STEP}}")
        w.fi()
    w.comment()
    w.comment("message lengths, from the labels the messages define")
    for m in range(sizes.messages):
        w.line(f".c MSGLEN_{m}={{/msg{m}_end - /msg{m} - 2}}")


def write_macros(program):
    w = Writer(program, "macros.inc")
    text = r"""; macros.inc: the macros every module uses.
;
; copy SRC, DST, COUNT: COUNT words from the buffer at SRC to the port DST
.macro copy SRC, DST, COUNT
	ldx {COUNT}
@next:
	ldaax {SRC}
	sta {DST}
	dex
	bne /@next
.mend
;
; delay TICKS: a busy wait; past 255 turns, a loop of loops (TICKS: known where it is used)
.macro delay TICKS
.if {{TICKS} > 255}
	ldy {({TICKS} >> 8) + 1}
@outer:
	ldx 255
@inner:
	dex
	bne /@inner
	dey
	bne /@outer
.else
	ldx {TICKS}
@inner:
	dex
	bne /@inner
.fi
.mend
;
; save, restore: every register on the stack and back
.macro save
	psha
	pshb
	pshx
	pshy
.mend
.macro restore
	popy
	popx
	popb
	popa
.mend
;
; check VALUE, LOW, HIGH: with DEBUG, stops in debug_trap unless LOW <= VALUE <= HIGH
.macro check VALUE, LOW, HIGH
.if {defined(\DEBUG)}
	lda {VALUE}
	cpan {LOW}
	blt /debug_trap
	cpan {{HIGH} + 1}
	bge /debug_trap
.fi
.mend
;
; poll PORT, MASK: waits until a bit of MASK is set in the word read from PORT
.macro poll PORT, MASK
@again:
	rcva {PORT}
	cpan {MASK}
	blt /@again
.mend
;
; call ROUTINE, ARG: the routine with ARG in A
.macro call ROUTINE, ARG
	lda {ARG}
	jsr {ROUTINE}
.mend
;
; out16 VALUE, PORT: the low byte of VALUE to PORT, the high byte to the port after it
.macro out16 VALUE, PORT
	lda {lo({VALUE})}
	sta {PORT}
	lda {hi({VALUE})}
	sta {{PORT} + 1}
.mend
;
; text NAME, STRING: the message NAME, its length in the word before it
.macro text NAME, STRING
{NAME}:
.d {/{NAME}_end - * - 2}
.z {STRING}
{NAME}_end:
.mend"""
    for line in text.split("\n"):
        w.line(line)


def trace(w, name):
    """What a DEBUG build reports as a routine starts."""
    w.if_("defined(\\DEBUG)", DEBUG)
    w.use("out16", [f"/{name}", "\\PORT_15"], 8)
    w.fi()


class Picks:
    """Hands out limits, buffers, flags, delays, tables and messages in turn, so that every one is
    used somewhere."""

    def __init__(self, sizes, rng):
        self.sizes = sizes
        self.rng = rng
        self.counts = {}
        self.delays = []  # the value of each delay constant with TARGET

    def next(self, kind):
        count = self.counts.get(kind, 0)
        self.counts[kind] = count + 1
        return count % getattr(self.sizes, kind)


def routine_send(w, k, picks):
    b, c, t = picks.next("buffers"), picks.next("limits"), picks.next("tables")
    p = k // 4 % 16
    name = f"send_{k}"
    w.blank()
    w.comment("-" * 60)
    w.comment(f"{name}: sends buffer {b} to port {p}, then reads the status back")
    w.comment(f"in: nothing; out: A = the status, below limit {c} when the port is ready")
    w.comment("keeps B, X and Y")
    w.label(name)
    trace(w, name)
    w.use("save", [], 4)
    w.use("copy", [f"\\BUF_{b}", f"{{\\IO_BASE + ${p + 16:02x}}}", f"{{\\BLOCK_LEN + {k % 5 + 1}}}"],
          9)
    w.if_("\\TARGET == 2", TARGET == 2)
    w.ins("rcva", f"{{\\IO_BASE + ${p + 16:02x}}}", "the status")
    w.ins("cpan", f"{{\\LIMIT_{c} - 1}}")
    w.ins("bcc", f"/{name}_done")
    w.elif_("\\TARGET == 1", TARGET == 1)
    w.ins("ldaax", f"{{\\IO_ALT + ${p + 16:02x}}}")
    w.ins("cpan", f"\\LIMIT_{c}")
    w.ins("blt", f"/{name}_done")
    w.else_()
    w.ins("lda", "\\STATUS")
    w.ins("bzs", f"/{name}_done")
    w.fi()
    w.use("check", [f"\\BUF_{b}", "0", f"\\LIMIT_{c}"], 0)
    w.ins("ldai", f"{{/table{t} + {k % 7 + 1}}}", "from the table further on")
    w.ins("sta", "{\\STATUS + 1}")
    w.label(f"{name}_done")
    w.use("restore", [], 4)
    w.ins("rts")


def routine_scan(w, k, picks):
    c, t, d = picks.next("limits"), picks.next("tables"), k % picks.sizes.delays
    name = f"scan_{k}"
    w.blank()
    w.comment(f"{name}: counts the words of table {t} above limit {c}")
    w.comment("in: nothing; out: Y = the count, also in the status word after the next")
    w.label(name)
    trace(w, name)
    w.ins("ldy", "0")
    w.ins("ldx", "7")
    w.label(f"{name}_next")
    w.ins("ldaax", f"/table{t}")
    w.ins("cpan", f"\\LIMIT_{c}")
    w.ins("blt", f"/{name}_skip")
    w.ins("iny")
    w.label(f"{name}_skip")
    w.ins("dex")
    w.ins("bne", f"/{name}_next")
    w.if_("defined(\\FAST)", FAST)
    w.ins("tya")
    w.ins("sta", "{\\STATUS + 2}")
    w.else_()
    w.use("delay", [f"\\DELAY_{d}"], 10)
    w.ins("tya")
    w.ins("sta", "{\\STATUS + 2}")
    w.fi()
    w.ins("rts")


def routine_sum(w, k, picks, routines):
    c1, c2, b, d = (picks.next(kind) for kind in ("limits", "limits", "buffers", "delays"))
    p = k // 4 % 16
    # The next send routine but one, further on; the last ones call the first.
    target = (k // 4 + 2) * 4
    target = target if target < routines else 0
    name = f"sum_{k}"
    w.blank()
    w.comment(f"{name}: adds limits {c1} and {c2}, sends buffer {b}'s address to port {p},")
    w.comment(f"waits for delay {d} and hands on to send_{target}")
    w.comment("in: nothing; out: A, X and Y changed")
    w.label(name)
    trace(w, name)
    w.ins("lda", f"{{(\\LIMIT_{c1} + \\LIMIT_{c2}) & $7fff}}")
    w.ins("adn", "{-\\STEP & $ff}")
    w.use("out16", [f"\\BUF_{b}", f"\\PORT_{p}"], 8)
    w.use("delay", [f"\\DELAY_{d}"], 10 if picks.delays[d] > 255 else 5)
    w.if_("\\TARGET >= 1 && !defined(\\DEBUG)", TARGET >= 1 and not DEBUG)
    w.use("call", [f"/send_{target}", f"{{\\CMD_BASE + {k % 32}}}"], 4)
    w.else_()
    w.use("call", ["/debug_trap", "0"], 4)
    w.fi()
    w.ins("rts")


def routine_show(w, k, picks):
    m, f = picks.next("messages"), picks.next("flags")
    p = k // 4 % 16
    name = f"show_{k}"
    w.blank()
    w.comment(f"{name}: writes message {m} to the display once port {p} shows a bit of flags {f}")
    w.comment("in: nothing; out: A, X and Y changed")
    w.label(name)
    trace(w, name)
    w.use("poll", [f"\\PORT_{p}", f"\\FLAGS_{f}"], 6)
    w.ins("ldx", f"\\MSGLEN_{m}")
    w.ins("ldy", "0")
    w.label(f"{name}_next")
    w.ins("ldaay", f"{{/msg{m} + 1}}", "past the length")
    w.ins("snda", "\\PORT_DISPLAY")
    w.ins("iny")
    w.ins("dex")
    w.ins("bne", f"/{name}_next")
    w.if_("\\TARGET == 2", TARGET == 2)
    w.ins("ldan", f"{{hi(/msg{m})}}")
    w.ins("sta", "\\STATUS")
    w.fi()
    w.ins("rts")


KINDS = ("send", "scan", "sum", "show")


def write_code(program, picks, routines, pad):
    w = Writer(program, "code.inc")
    w.comment("code.inc: the routines, in modules of 16 on 16-word boundaries.")
    for k in range(routines):
        m = k // MODULE_ROUTINES
        if k % MODULE_ROUTINES == 0:
            if m > 0:
                w.label(f"module{m - 1}_end")
            w.blank()
            w.comment("=" * 60)
            w.comment(f"module {m}")
            w.comment("=" * 60)
            if m > 0:
                end = program.labels[f"module{m - 1}_end"]
                w.org(f"{{(/module{m - 1}_end + 15) & ~15}}", (end + 15) & ~15)
            w.label(f"module{m}")
        kind = KINDS[k % 4]
        if kind == "send":
            routine_send(w, k, picks)
        elif kind == "scan":
            routine_scan(w, k, picks)
        elif kind == "sum":
            routine_sum(w, k, picks, routines)
        else:
            routine_show(w, k, picks)
        if k % MODULE_ROUTINES == MODULE_ROUTINES - 1 or k == routines - 1:
            w.blank()
            w.comment(f"patch area of module {m}")
            w.rel("{\\PATCH_WORDS}", 8)
    w.label(f"module{(routines - 1) // MODULE_ROUTINES}_end")
    for i in range(pad):
        w.comment("end of the routines" if i == 0 else "")


def write_tables(program, picks, routines):
    sizes, rng = picks.sizes, picks.rng
    w = Writer(program, "tables.inc")
    w.comment("tables.inc: the tables and messages, on the page after the code.")
    w.comment()
    w.comment("dispatch: each routine's address less one, for a return through the stack")
    w.label("dispatch")
    for k in range(routines):
        w.data(f"{{/{KINDS[k % 4]}_{k} - 1}}")
    w.comment()
    w.comment("module table: where each module starts")
    w.label("modules")
    modules = (routines + MODULE_ROUTINES - 1) // MODULE_ROUTINES
    for m in range(modules):
        w.data(f"/module{m}")
    w.data(f"/module{modules - 1}_end", "where the last one ends")
    for t in range(sizes.tables):
        w.comment()
        w.comment(f"table {t}: eight thresholds")
        w.label(f"table{t}")
        for i in range(8):
            kind = (t + i) % 4
            if kind == 0:
                w.data(f"{{\\LIMIT_{picks.next('limits')} * 2 + 1}}")
            elif kind == 1:
                w.data(f"${rng.randrange(65536):04x}")
            elif kind == 2:
                w.data(f"{{\\FLAGS_{picks.next('flags')} ^ %{rng.randrange(256):08b}}}")
            else:
                w.data(f"\\LIMIT_{picks.next('limits')}")
    w.comment()
    w.comment("records: next record, kind, handler less one, message")
    for r in range(sizes.records):
        k = rng.randrange(routines)
        if r == 0:
            w.label("records")
        w.data("{* + 4}" if r < sizes.records - 1 else "0", "the next record")
        w.data(f"{{\\CMD_BASE + {r % 64}}}")
        w.data(f"{{/{KINDS[k % 4]}_{k} - 1}}")
        w.data(f"/msg{rng.randrange(sizes.messages)}")
    w.comment()
    w.comment("messages: a length word, then the text")
    for m in range(sizes.messages):
        text = message_text(rng)
        w.use("text", [f"msg{m}", f'"{text}"'], 1 + len(text) + 1)


def write_main(program, picks, routines, pad):
    w = Writer(program, "main.asm")
    w.comment("main.asm: firmware of a port controller: reads commands from PORT_CMD and runs")
    w.comment("the routine of each through the dispatch table.")
    w.comment()
    w.comment("Build:  zolt build main.asm -D TARGET=2 -D FAST   (TARGET 0, 1 or 2; -D DEBUG adds")
    w.comment("traces and range checks, which make the image too big for the full program)")
    w.line('.include "defs.inc"')
    write_defs(program, picks)
    w.line('.include "macros.inc"')
    write_macros(program)
    w.comment()
    w.comment("vectors")
    w.org("{\\VECTORS}", 0)
    w.data("/reset")
    w.data("/irq")
    w.data("/nmi")
    w.data("{/debug_trap}")
    w.org("{\\CODE_BASE}", 0x10)
    w.label("reset")
    w.ins("ldan", "{\\RAM_BASE - 1}", "the stack below RAM's buffers")
    w.ins("tax")
    w.if_("\\TARGET >= 1", TARGET >= 1)
    w.ins("sta", "{\\IO_ALT + $ff}", "the second bank on")
    w.fi()
    w.ins("lda", "/records", "the first record")
    w.ins("sta", "{\\STATUS + 3}")
    w.ins("lda", "{/modules + 1}", "module 1's address")
    w.ins("sta", "{\\STATUS + 4}")
    w.label("main_loop")
    w.ins("rcva", "\\PORT_CMD")
    w.ins("cpan", "\\CMD_COUNT")
    w.ins("bge", "/main_loop", "not a command")
    w.ins("ldaax", "{/dispatch + 1}")
    w.ins("psha")
    w.ins("ldaax", "/dispatch")
    w.ins("psha")
    w.ins("rts", comment="to the routine, which returns to main_loop")
    w.ins("jmp", "/main_loop")
    w.label("irq")
    w.use("save", [], 4)
    w.use("poll", ["\\PORT_CMD", "{1 << 15}"], 6)
    w.use("restore", [], 4)
    w.ins("rti")
    w.label("nmi")
    w.ins("rti")
    w.label("debug_trap")
    w.ins("brk")
    w.ins("jmp", "/debug_trap")
    w.line('.include "code.inc"')
    write_code(program, picks, routines, pad)
    w.label("code_end")
    w.comment()
    w.comment("the tables, on the next page")
    w.org("{(/code_end + $ff) & ~$ff}", (program.labels["code_end"] + 0xff) & ~0xff)
    w.line('.include "tables.inc"')
    write_tables(program, picks, routines)
    w.ins("hlt", comment="never reached: the last word of the image")


def build(sizes, routines, pad, limit):
    """The whole program; `limit` stops it when its image would pass that many words."""
    program = Program(limit)
    write_main(program, Picks(sizes, random.Random(1977)), routines, pad)
    return program


def main():
    fraction, directory = float(sys.argv[1]), sys.argv[2]
    sizes = Sizes(fraction)
    # The most routines whose program has at most sizes.lines lines; comment lines make up the rest.
    low, high = 1, sizes.lines // 10
    while low < high:
        middle = (low + high + 1) // 2
        if build(sizes, middle, 0, 1 << 30).lines() <= sizes.lines:
            low = middle
        else:
            high = middle - 1
    pad = sizes.lines - build(sizes, low, 0, 1 << 30).lines()
    program = build(sizes, low, pad, WORDS_LIMIT)
    for name, lines in program.files.items():
        with open(f"{directory}/{name}", "w") as out:
            out.write("\n".join(lines) + "\n")
    assert program.lines() == sizes.lines
    print(f"{program.lines()} lines, {low} routines, {program.expansions} macro expansions;"
          f" the image ends at ${program.highest:04x}", file=sys.stderr)


if __name__ == "__main__":
    main()
