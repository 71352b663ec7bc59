#!/usr/bin/env bash
# cmake --install into a temporary prefix, then everything from there, as a user of the
# installed tree meets it: each program runs, man finds every page, the completion scripts load
# in bash and zsh, and the editor files and the documentation are where they belong, with the
# tracked examples only, though the README's commands have left zoltas's files beside them.
# usage: install_test.sh BUILD-DIRECTORY
set -u
build="$(realpath "$1")"
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/tests/install/example_outputs.sh"
prefix="$(mktemp -d)"
work="$(mktemp -d)"
trap 'rm -rf "$prefix" "$work"; remove_example_outputs' EXIT
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# Installed after the README's example commands have left their files in examples/.
leave_example_outputs "$build/zoltas" || fail "zoltas did not assemble the examples"
cmake --install "$build" --prefix "$prefix" > "$work/install.txt" ||
    { cat "$work/install.txt"; echo "FAIL: cmake --install"; exit 1; }
remove_example_outputs
bin="$prefix/bin"
doc="$prefix/share/doc/zoltas"
zoltdis_built=no
[ -e "$build/zoltdis" ] && zoltdis_built=yes
zolt_built=no
[ -e "$build/zolt" ] && zolt_built=yes

# The programs, on an example from the installed documentation.
cd "$work"
cp "$doc/examples/countdown.asm" .
"$bin/zoltas" countdown.asm > console.txt || fail "zoltas countdown.asm: $(tail -n 1 console.txt)"
head -n 1 output.rom | grep -qx 'M0000=0003' || fail "zoltas wrote no output.rom"
if [ "$zoltdis_built" = yes ]; then
    "$bin/zoltdis" output.rom > back.asm || fail "zoltdis output.rom"
    "$bin/zoltas" back.asm again.rom rom > /dev/null && cmp -s output.rom again.rom ||
        fail "zoltdis's source did not assemble into the same image"
fi
if [ "$zolt_built" = yes ]; then
    "$bin/zolt" --version | grep -q '^zolt 0.76' || fail "zolt --version"
    "$bin/zolt" check countdown.asm || fail "zolt check countdown.asm"
fi

# The manual pages, as man finds them under the prefix.
pages=(zoltas "5 zoltas")
[ "$zoltdis_built" = yes ] && pages+=(zoltdis)
[ "$zolt_built" = yes ] &&
    pages+=(zolt zolt-check zolt-list zolt-symbols zolt-export zolt-lsp zolt-build zolt-pp)
if command -v man > /dev/null; then
    for page in "${pages[@]}"; do
        # shellcheck disable=SC2086
        found="$(man -M "$prefix/share/man" -w $page 2> /dev/null)"
        case "$found" in
            "$prefix"/share/man/man[15]/*.gz) ;;
            *) fail "man -M PREFIX/share/man $page finds \"$found\"" ;;
        esac
    done
    MANPAGER=cat MANWIDTH=80 man -M "$prefix/share/man" zoltas 2> /dev/null |
        grep -q 'zoltas infile' || fail "man zoltas does not show the command line"
else
    echo "note: man is not installed (Debian: man-db): the pages are checked as files only"
    for page in "${pages[@]}"; do
        set -- $page
        [ $# = 2 ] && file="man$1/$2.$1.gz" || file="man1/$1.1.gz"
        [ -f "$prefix/share/man/$file" ] || fail "share/man/$file is missing"
    done
fi

# Shell completion, loaded as the shells load it.
completed=()
[ "$zoltdis_built" = yes ] && completed+=(zoltdis)
[ "$zolt_built" = yes ] && completed+=(zolt)
for program in "${completed[@]}"; do
    bash -c "source '$prefix/share/bash-completion/completions/$program' && complete -p $program" \
        2> "$work/bash.txt" | grep -q "_$program $program\$" ||
        fail "bash does not complete $program: $(cat "$work/bash.txt")"
    if command -v zsh > /dev/null; then
        loaded="$(zsh -f -c "fpath=('$prefix/share/zsh/site-functions' \$fpath)
            autoload -Uz compinit && compinit -u -d '$work/zcompdump' && print -r -- \$_comps[$program]" \
            2> "$work/zsh.txt")"
        [ "$loaded" = "_$program" ] && [ ! -s "$work/zsh.txt" ] ||
            fail "zsh does not complete $program: \"$loaded\" $(cat "$work/zsh.txt")"
    else
        echo "note: zsh is not installed (Debian: zsh): its completion is not loaded"
    fi
done

# The editor files and the documentation.
for file in share/zolt/vim/syntax/zolt.vim share/zolt/vim/ftdetect/zolt.vim \
    share/zolt/vim/compiler/zolt.vim share/doc/zoltas/README.md share/doc/zoltas/copyright \
    share/doc/zoltas/examples/message.asm; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
installed_examples="$(cd "$doc/examples" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)"
[ "$installed_examples" = "$(tracked_examples)" ] ||
    fail "share/doc/zoltas/examples holds ${installed_examples//$'\n'/ }, not the tracked examples only"
if [ -f "$build/zolt.vsix" ]; then
    cmp -s "$build/zolt.vsix" "$prefix/share/zolt/zolt.vsix" || fail "share/zolt/zolt.vsix"
fi

[ "$status" = 0 ] && echo "the installed tree: every check passed"
exit "$status"
