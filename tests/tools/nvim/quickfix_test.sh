#!/usr/bin/env bash
# Neovim's quickfix list reads `zolt check` and `zolt build` output with a plain GNU errorformat: every diagnostic
# lands with its file, line, column and kind.
# usage: quickfix_test.sh ZOLT
set -euo pipefail
zolt="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v nvim >/dev/null; then
    echo "SKIP: nvim is not installed (Debian: neovim)"
    exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'start:\n\tlda /missing\n\tfoo 5\n\tnop 5\ntwice:\ntwice:\n\tjmp /start\n; end\n' > bad.asm
"$zolt" check bad.asm > check.txt || true
quickfix() {
    nvim --headless -u NONE -i NONE -n -c "let g:qf_output = '$1'" \
        -c "let g:qf_expected = '$here/$2'" -c "luafile $here/quickfix_check.lua" -c 'qall!'
}
quickfix check.txt check_expected.lua
# zolt build: errors in an included file and in a macro's body, with the notes of its uses.
printf '.macro out v\n\tlda {v}\n\tsnda\n.mend\n.macro twice v\n\tout {v}\n.mend\n' > io.inc
printf '.include "io.inc"\n; the uses\n\ttwice 5\n; end\n' > prog.asm
"$zolt" build prog.asm 2> build.txt || true
quickfix build.txt build_expected.lua
