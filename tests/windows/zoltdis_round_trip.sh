#!/usr/bin/env bash
# zoltdis.exe's round trips under Wine: each example and the ROM of tests/zoltdis assembled by
# zoltas.exe, disassembled by zoltdis.exe into exactly the expected source (its lines end with
# CR LF there), and that source assembled by zoltas.exe again into the very same files.
# usage: zoltdis_round_trip.sh WINE BUILD-WINDOWS-DIR   (WINEPREFIX set by the caller)
set -uo pipefail
wine="$1"
build="$(realpath "$2")"
root="$(cd "$(dirname "$0")/../.." && pwd)"
expected_dir="$root/tests/zoltdis"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0

# source | zoltas arguments after the source | zoltdis arguments | expected source | image files
rows=(
    "examples/countdown.asm|output.rom rom|output.rom|countdown.dis|output.rom"
    "examples/message.asm|message.bin|HI_message.bin LO_message.bin|message.dis|HI_message.bin LO_message.bin"
    "examples/vectors.asm|vectors.out rom|vectors.rom|vectors.dis|vectors.rom"
    "examples/vectors.asm|vectors.out rom|--info vectors.info vectors.rom|vectors-info.dis|vectors.rom"
    "tests/zoltdis/rom.asm|rom.rom rom|rom.rom|rom.dis|rom.rom"
    "tests/zoltdis/rom.asm|rom.rom rom|rom.rom --symbols rom.sym --info rom.info|rom-named.dis|rom.rom"
)
for row in "${rows[@]}"; do
    IFS='|' read -r source assemble disassemble expected images <<< "$row"
    rm -rf ./*
    cp "$root/$source" prog.asm
    cp "$expected_dir"/vectors.info "$expected_dir"/rom.sym "$expected_dir"/rom.info .
    # shellcheck disable=SC2086
    "$wine" "$build/zoltas.exe" prog.asm $assemble > /dev/null || { echo "FAIL: zoltas.exe $source"; status=1; continue; }
    mkdir first
    for image in $images; do cp "$image" first/; done
    # shellcheck disable=SC2086
    "$wine" "$build/zoltdis.exe" $disassemble > back.asm 2> errors.txt
    if [ $? != 0 ] || [ -s errors.txt ]; then
        echo "FAIL: zoltdis.exe $disassemble ($expected): $(cat errors.txt)"
        status=1
        continue
    fi
    if ! sed 's/\r$//' back.asm | cmp -s - "$expected_dir/$expected"; then
        echo "FAIL: zoltdis.exe $disassemble differs from tests/zoltdis/$expected:"
        sed 's/\r$//' back.asm | diff - "$expected_dir/$expected" | head -n 10
        status=1
    fi
    rm -f $images
    # Under the name the image had: the first image, or the name behind HI_.
    set -- $images
    name="$1"
    [ $# = 2 ] && name="${1#HI_}"
    format=""
    [ $# = 1 ] && format=rom
    # shellcheck disable=SC2086
    "$wine" "$build/zoltas.exe" back.asm "$name" $format > /dev/null || { echo "FAIL: zoltas.exe back.asm ($expected)"; status=1; continue; }
    for image in $images; do
        cmp -s "$image" "first/$image" || { echo "FAIL: $image from $expected differs"; status=1; }
    done
    echo "ok: $expected"
done
exit $status
