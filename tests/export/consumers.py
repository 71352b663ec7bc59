#!/usr/bin/env python3
"""zolt export's files read back by programs that no one here wrote, for three images: three
words at 0, 256 words that start high ($ff00) and end at the top, and all 65,536 words; and
with --sparse for a source that places stretches of words with gaps between them.

  srec_cat  srecord's srec_cmp reads Intel HEX (bytes, per chip and as words), S-records, MIF
            and the $readmemh text and compares them with the image's bytes; srec_cat itself
            builds the chip and word binaries that bin must equal byte for byte. The sparse
            files hold exactly the placed words, and filled with 0 they are the whole image
  iverilog  Icarus Verilog loads the $readmemh file into a 16-bit memory and prints every word;
            after the sparse file, the placed words and X at every other address
  logisim   Logisim 2.7.1, headless, loads the v2.0 raw file with -load and a small circuit
            reads every address and prints the words with -tty table

Exits 77 (a skipped test for ctest) when the consumer is not installed.
usage: consumers.py srec_cat|iverilog|logisim ZOLT"""
import os
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


def images():
    rng = random.Random(15)

    def words(count):
        # No four equal words in a row: srec_cat misreads MIF ranges (see check_mif).
        out = []
        while len(out) < count:
            word = rng.randrange(0x10000)
            if out[-3:] != [word] * 3:
                out.append(word)
        return out

    return [("three", 0x0000, [0x0001, 0x0002, 0x000F]),
            ("high", 0xFF00, words(256)),
            ("full", 0x0000, words(0x10000))]


def sparse_source():
    """A source whose lines place words in stretches with gaps between them: a jump at 0 to code
    at $0100 and a placed 0 word after it, a table across $8000 (byte address 64 KiB) and vectors
    from $fff0 (up to $fffb: zoltas's word limit stops it before a line at $fffd). Returns the
    source and the placed words by address; everything else in the image is 0."""
    rng = random.Random(16)
    placed = {0x0000: 0x003B, 0x0001: 0x0100, 0x0002: 0x0000}
    lines = ["\tjmp /main", "\tnop"]
    for start, count in ((0x0100, 40), (0x7FF8, 16), (0xFFF0, 12)):
        lines.append(f".org ${start:04x}")
        lines.append("main:" if start == 0x0100 else "; data")
        for address in range(start, start + count):
            # Random words: no four equal in a row, which srec_cat would misread in a MIF.
            placed[address] = rng.randrange(1, 0x10000)
            lines.append(f".d ${placed[address]:04x}")
    return "\n".join(lines) + "\n", placed


def stretches(placed):
    """The placed words as (first address, words) for each stretch without a gap."""
    out = []
    for address in sorted(placed):
        if out and out[-1][0] + len(out[-1][1]) == address:
            out[-1][1].append(placed[address])
        else:
            out.append((address, [placed[address]]))
    return out


def need(*programs):
    missing = [p for p in programs if shutil.which(p) is None]
    if missing:
        print(f"SKIP: {', '.join(missing)} not installed (Debian packages: srecord, iverilog, "
              "logisim)")
        sys.exit(SKIPPED)


class Check:
    def __init__(self, zolt, folder):
        self.zolt = zolt
        self.folder = folder
        self.failures = []

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())
        return self.path(name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def crom(self, name, start, words):
        return self.write(name + ".rom",
                          "".join(f"M{start + k:04x}={w:04x}\n" for k, w in enumerate(words)))

    def export(self, source, out, *options):
        run = subprocess.run([self.zolt, "export", *options, "-o", self.path(out), source],
                             capture_output=True, text=True)
        if run.returncode != 0 or run.stderr:
            self.fail(f"zolt export {' '.join(options)}: status {run.returncode}: {run.stderr}")
            return None
        return self.path(out)

    def tool(self, *args):
        return subprocess.run(args, capture_output=True, text=True)

    def fail(self, text):
        self.failures.append(text)
        print("FAIL:", text)


def big_endian(words):
    return b"".join(w.to_bytes(2, "big") for w in words)


def little_endian(words):
    return b"".join(w.to_bytes(2, "little") for w in words)


def srec_cmp(check, what, ours, our_format, expected, offset):
    """srec_cmp reads our file and the expected bytes placed at `offset`; they must hold the same
    bytes at the same addresses, nothing more or less."""
    if ours is None:
        return
    run = check.tool("srec_cmp", ours, *our_format, expected, "-binary", "-offset", str(offset))
    if run.returncode != 0:
        check.fail(f"{what}: srec_cmp: {run.stdout}{run.stderr}")


def check_srec_cat(check):
    for name, start, words in images():
        source = check.crom(name, start, words)
        be = check.write(name + ".be", big_endian(words))
        le = check.write(name + ".le", little_endian(words))
        hi = check.write(name + ".hi", bytes(w >> 8 for w in words))
        lo = check.write(name + ".lo", bytes(w & 0xFF for w in words))

        srec_cmp(check, f"{name} ihex", check.export(source, name + ".hex", "-f", "ihex"),
                 ["-Intel"], be, 2 * start)
        srec_cmp(check, f"{name} srec", check.export(source, name + ".srec", "-f", "srec"),
                 ["-Motorola"], be, 2 * start)
        for chip, half in (("high", hi), ("low", lo)):
            srec_cmp(check, f"{name} ihex {chip}",
                     check.export(source, f"{name}.{chip}.hex", "-f", "ihex", "--chip", chip),
                     ["-Intel"], half, start)
            srec_cmp(check, f"{name} srec {chip}",
                     check.export(source, f"{name}.{chip}.srec", "-f", "srec", "--chip", chip),
                     ["-Motorola"], half, start)
        srec_cmp(check, f"{name} readmemh",
                 check.export(source, name + ".mem", "-f", "readmemh"), ["-VMem"], be, 2 * start)
        check_ihex_words(check, name, source, start, le)
        check_mif(check, name, source, start, words, le)
        check_bin(check, name, source, start, words, hi, lo)
    check_sparse_srec_cat(check)


def inhx16(check, what, ours):
    """Quartus's word-addressed HEX counts the bytes of a record, srec_cat's INHX16 counts its
    words; the two differ in nothing else. Each record's count and checksum are checked here,
    then the counts are restated in words for srec_cat to read the addresses and words."""
    if ours is None:
        return None
    restated = []
    with open(ours, encoding="ascii") as f:
        for line in f.read().splitlines():
            record = bytes.fromhex(line[1:])
            if sum(record) & 0xFF != 0 or (record[3] == 0 and record[0] != 2):
                check.fail(f"{what}: bad record {line}")
                return None
            if record[3] == 0:
                record = bytes([1]) + record[1:-1]
                record += bytes([-sum(record) & 0xFF])
            restated.append(":" + record.hex().upper())
    return check.write(os.path.basename(ours) + ".inhx16", "\n".join(restated) + "\n")


def check_ihex_words(check, name, source, start, le):
    ours = inhx16(check, f"{name} ihex-words",
                  check.export(source, name + ".words.hex", "-f", "ihex-words"))
    # srec_cat lays each INHX16 word down little-endian.
    if ours is not None:
        srec_cmp(check, f"{name} ihex-words", ours, ["-INtel_HeX_16"], le, 2 * start)


def check_mif(check, name, source, start, words, le):
    """srec_cat 1.64 reads a 16-bit MIF's words little-endian (its manual says big-endian, and it
    writes them big-endian), and reads a range "[a..b]" at byte address a and only when it spans
    fewer than 128 words. So the image is given without runs, and the one range that covers the
    words below a high start is checked here and left out for srec_cat."""
    if check.export(source, name + ".mif", "-f", "mif") is None:
        return
    lines = check.read(name + ".mif").decode().splitlines()
    if lines[0] != f"DEPTH = {start + len(words)};":
        check.fail(f"{name} mif: {lines[0]}")
    if start > 0:
        filler = f"[0000..{start - 1:04x}] : 0000;"
        if filler not in lines:
            check.fail(f"{name} mif: no line {filler}")
            return
        lines.remove(filler)
    readable = check.write(name + ".readable.mif", "\n".join(lines) + "\n")
    srec_cmp(check, f"{name} mif", readable, ["-Memory_Initialization_File"], le, 2 * start)


def check_sparse_srec_cat(check):
    """Each sparse file holds the placed words at their addresses and nothing else: srec_cmp
    finds in it exactly the bytes of each stretch, laid at its address by srec_cat. Filled with
    0 across the image, the Intel HEX and S-record files of whole words are the image."""
    text, placed = sparse_source()
    source = check.write("sparse.asm", text)
    pieces = stretches(placed)
    # Each format's bytes of a word, and the byte address of a word address.
    halves = {"words": (lambda w: w.to_bytes(2, "big"), 2),
              "high": (lambda w: bytes([w >> 8]), 1),
              "low": (lambda w: bytes([w & 0xFF]), 1),
              "little": (lambda w: w.to_bytes(2, "little"), 2)}
    files = [("ihex", [], "-Intel", "words"),
             ("ihex", ["--chip", "high"], "-Intel", "high"),
             ("ihex", ["--chip", "low"], "-Intel", "low"),
             ("srec", [], "-Motorola", "words"),
             ("srec", ["--chip", "high"], "-Motorola", "high"),
             ("srec", ["--chip", "low"], "-Motorola", "low"),
             ("readmemh", [], "-VMem", "words"),
             # srec_cat reads a MIF's and an INHX16 file's words little-endian (see check_mif).
             ("mif", [], "-Memory_Initialization_File", "little"),
             ("ihex-words", [], "-INtel_HeX_16", "little")]
    for number, (form, options, reader, half) in enumerate(files):
        what = f"sparse {form} {' '.join(options)}"
        ours = check.export(source, f"sparse{number}.{form}", "-f", form, "--sparse", *options)
        if form == "ihex-words":
            ours = inhx16(check, what, ours)
        if ours is None:
            continue
        as_bytes, scale = halves[half]
        expected = []
        for k, (first, words) in enumerate(pieces):
            piece = check.write(f"sparse{number}.{k}.bin", b"".join(map(as_bytes, words)))
            expected += [piece, "-binary", "-offset", str(scale * first)]
        run = check.tool("srec_cmp", ours, reader, "(", *expected, ")")
        if run.returncode != 0:
            check.fail(f"{what}: not exactly the placed words: {run.stdout}{run.stderr}")
        if half == "words" and form != "readmemh":
            image = bytearray(2 * 0x10000)
            for address, word in placed.items():
                image[2 * address:2 * address + 2] = word.to_bytes(2, "big")
            whole = check.write(f"sparse{number}.image", bytes(image))
            run = check.tool("srec_cmp", ours, reader, "-fill", "0", "0", str(len(image)), whole,
                             "-binary")
            if run.returncode != 0:
                check.fail(f"{what}: filled with 0, not the image: {run.stdout}{run.stderr}")


def check_bin(check, name, source, start, words, hi, lo):
    """srec_cat builds each chip (the image's byte at its address modulo the chip's size, the
    rest filled) and the interleaved words; bin must give the same files."""
    chip_size = 65536 if name == "full" else 32768
    for chip, half in (("high", hi), ("low", lo)):
        ours = check.export(source, f"{name}.{chip}.bin", "-f", "bin", "--chip", chip,
                            "--size", "27512" if chip_size == 65536 else "28C256")
        expected = check.path(f"{name}.{chip}.expected")
        check.tool("srec_cat", half, "-binary", "-offset", str(start % chip_size),
                   "-fill", "0xFF", "0", str(chip_size), "-o", expected, "-binary")
        if ours is not None and check.read(f"{name}.{chip}.bin") != check.read(
                f"{name}.{chip}.expected"):
            check.fail(f"{name} bin {chip}: not the chip srec_cat builds")
    for endian, swap in (("big", []), ("little", ["-byte-swap", "2"])):
        ours = check.export(source, f"{name}.{endian}.bin", "-f", "bin", "--endian", endian)
        expected = check.path(f"{name}.{endian}.expected")
        if len(words) > 1024:
            # srec_cat takes minutes to interleave 64 KiB; the words' bytes are compared at
            # their addresses instead.
            srec_cmp(check, f"{name} bin {endian}-endian", ours, ["-binary", *swap],
                     check.path(f"{name}.be"), 0)
            continue
        check.tool("srec_cat", "(", hi, "-binary", "-unsplit", "2", "0", lo, "-binary",
                   "-unsplit", "2", "1", ")", *swap, "-offset", str(2 * start), "-fill", "0xFF",
                   "0", str(2 * (start + len(words))), "-o", expected, "-binary")
        if ours is not None and check.read(f"{name}.{endian}.bin") != check.read(
                f"{name}.{endian}.expected"):
            check.fail(f"{name} bin {endian}-endian: not the words srec_cat interleaves")


def check_iverilog(check):
    for name, start, words in images():
        source = check.crom(name, start, words)
        if check.export(source, name + ".mem", "-f", "readmemh") is None:
            continue
        last = start + len(words) - 1
        shown = simulate(check, name, start, last)
        if shown is not None and shown != [f"{w:04x}" for w in words]:
            check.fail(f"{name}: vvp printed other words")
    # $readmemh leaves the addresses a sparse file does not name as they were: X, since nothing
    # set them before.
    text, placed = sparse_source()
    source = check.write("sparse.asm", text)
    if check.export(source, "sparse.mem", "-f", "readmemh", "--sparse") is not None:
        shown = simulate(check, "sparse", 0, 0xFFFF)
        expected = [f"{placed[a]:04x}" if a in placed else "xxxx" for a in range(0x10000)]
        if shown is not None and shown != expected:
            wrong = [a for a in range(0x10000) if shown[a:a + 1] != expected[a:a + 1]][:3]
            check.fail(f"sparse: vvp printed other words, first at {wrong}")


def simulate(check, name, start, last):
    """Every word from `start` to `last` that $readmemh of NAME.mem leaves in a 16-bit memory,
    as %h prints it; None after an error or a warning."""
    bench = check.write(name + ".v", f"""module bench;
  reg [15:0] memory [0:65535];
  integer a;
  initial begin
    $readmemh("{check.path(name + '.mem')}", memory);
    for (a = {start}; a <= {last}; a = a + 1) $display("%h", memory[a]);
    $finish;
  end
endmodule
""")
    compiled = check.path(name + ".vvp")
    run = check.tool("iverilog", "-o", compiled, bench)
    if run.returncode != 0:
        check.fail(f"{name}: iverilog: {run.stderr}")
        return None
    run = check.tool("vvp", "-n", compiled)
    if run.returncode != 0 or "WARNING" in run.stdout + run.stderr:
        check.fail(f"{name}: vvp: {run.stdout[:200]}{run.stderr}")
        return None
    return run.stdout.split()


# The circuit the README's recipe runs (examples/logisim_dump.circ), with the counter's maximum
# set to each image's last address.
CIRCUIT = (pathlib.Path(__file__).resolve().parents[2] / "examples" /
           "logisim_dump.circ").read_text(encoding="utf-8")


def check_logisim(check):
    jar = os.path.realpath(shutil.which("logisim"))
    for name, start, words in images():
        source = check.crom(name, start, words)
        image = check.export(source, name + ".hex", "-f", "logisim")
        if image is None:
            continue
        last = start + len(words) - 1
        circuit = check.write(name + ".circ",
                              CIRCUIT.replace('val="0xffff"', f'val="0x{last:x}"'))
        run = check.tool("java", "-Djava.awt.headless=true", f"-Duser.home={check.folder}",
                         "-jar", jar, circuit, "-tty", "table", "-load", image)
        # Each row: the address and the word, in binary with a blank between nibbles; the last
        # row shown for an address is the word once it has settled.
        seen = {}
        for row in run.stdout.splitlines():
            address, data = (int(field.replace(" ", ""), 2) for field in row.split("\t"))
            seen[address] = data
        expected = {a: (words[a - start] if a >= start else 0) for a in range(last + 1)}
        if run.returncode != 0 or seen != expected:
            wrong = [a for a in expected if seen.get(a) != expected[a]][:3]
            check.fail(f"{name}: Logisim read other words, first at {wrong}: {run.stderr}")


def main():
    consumer, zolt = sys.argv[1], sys.argv[2]
    consumers = {"srec_cat": (("srec_cat", "srec_cmp"), check_srec_cat),
                 "iverilog": (("iverilog", "vvp"), check_iverilog),
                 "logisim": (("logisim", "java"), check_logisim)}
    programs, run = consumers[consumer]
    need(*programs)
    with tempfile.TemporaryDirectory(prefix="zolt-export-") as folder:
        check = Check(zolt, folder)
        run(check)
    if check.failures:
        sys.exit(f"{len(check.failures)} failed")
    print(f"{consumer} read every file as the image")


if __name__ == "__main__":
    main()
