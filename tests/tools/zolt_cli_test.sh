#!/usr/bin/env bash
# zolt as a user runs it, where only a real system shows the fault: an output named by .out (or
# the default output.rom) that is a pipe must not keep check, list, symbols or the language
# server waiting, since they only look the name up; export reads a pipe once and writes into a
# descriptor the shell opened without replacing its file.
# usage: zolt_cli_test.sh ZOLT
set -u
zolt="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

mkfifo pipe output.rom
printf '.out pipe\n\tnop\n\tnop\n' > named.asm
printf '\tnop\n\tnop\n' > default.asm
for command in check list symbols; do
    for source in named.asm default.asm; do
        timeout 10 "$zolt" "$command" "$source" > /dev/null 2>&1
        got=$?
        [ "$got" = 0 ] || fail "zolt $command $source with a pipe as its output: exit $got"
    done
done

frame() { printf 'Content-Length: %d\r\n\r\n%s' "${#1}" "$1"; }
{
    frame '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}'
    frame "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\",\"params\":{\"textDocument\":{\"uri\":\"file://$work/named.asm\",\"version\":1,\"text\":\".out $work/pipe\\n\\tnop\\n\\tnop\\n\"}}}"
    frame '{"jsonrpc":"2.0","id":2,"method":"shutdown"}'
    frame '{"jsonrpc":"2.0","method":"exit"}'
} > session.txt
timeout 10 "$zolt" lsp < session.txt > replies.txt
got=$?
[ "$got" = 0 ] || fail "zolt lsp with a document whose .out names a pipe: exit $got"
grep -q '"id":2' replies.txt || fail "zolt lsp did not answer shutdown"

# same FILE WHAT BYTES: fails unless FILE holds exactly BYTES (printf's escapes).
same() {
    printf "$3" > expected
    cmp -s expected "$1" || fail "$2: $(od -c "$1" | head -5)"
}

# export reads its input once: through a pipe, a FIFO or the shell's <(...), the whole file
# arrives, a source and a CROM file alike.
printf '\tnop\n\tlda $1234\n\thlt\n' > prog.asm
printf 'M0010=0003\nM0011=000a\n' > prog.rom
mkfifo input.fifo
for pair in 'prog.asm|@0000\n0000 0001 1234 00ff\n' 'prog.rom|@0010\n0003 000a\n'; do
    input="${pair%%|*}"
    want="${pair#*|}"
    cat "$input" | timeout 10 "$zolt" export -f readmemh /dev/stdin > got 2>&1
    same got "$input through a pipe to /dev/stdin" "$want"
    timeout 10 "$zolt" export -f readmemh <(cat "$input") > got 2>&1
    same got "$input through <(...)" "$want"
    cat "$input" > input.fifo &
    timeout 10 "$zolt" export -f readmemh input.fifo > got 2>&1
    wait
    same got "$input through a FIFO" "$want"
done

# -o naming a descriptor the shell opened writes through it: >> and 3>> keep what the file held
# and put the export after it, > leaves the export alone.
export_bytes='@0000\n0000 0001 1234 00ff\n'
printf 'earlier\n' > build.log
"$zolt" export -f readmemh -o /dev/stdout prog.asm >> build.log
same build.log "-o /dev/stdout >> build.log" "earlier\n$export_bytes"
printf 'earlier\n' > err.log
"$zolt" export -f readmemh -o /dev/stderr prog.asm 2>> err.log
same err.log "-o /dev/stderr 2>> err.log" "earlier\n$export_bytes"
printf 'earlier\n' > k.txt
"$zolt" export -f readmemh -o /dev/fd/3 prog.asm 3>> k.txt
same k.txt "-o /dev/fd/3 3>> k.txt" "earlier\n$export_bytes"
printf 'earlier\n' > t.txt
"$zolt" export -f readmemh -o /dev/stdout prog.asm > t.txt
same t.txt "-o /dev/stdout > t.txt" "$export_bytes"

# An ordinary -o file is still replaced whole by a new one: a reader that holds the old file open
# goes on reading the old bytes.
printf 'older export\n' > out.mem
exec 4< out.mem
"$zolt" export -f readmemh -o out.mem prog.asm
cat <&4 > held
exec 4<&-
same held "the old out.mem, held open" 'older export\n'
same out.mem "-o out.mem" "$export_bytes"

[ "$status" = 0 ] && echo "zolt on a real system: every case as expected"
exit "$status"
