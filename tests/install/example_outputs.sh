# Sourced by the tests of the installed tree, the Debian package and the Windows ZIP, with $root
# set to the repository. A user who ran the README's commands has left zoltas's files in
# examples/ (output.rom, asm.log, the BIN pair, vectors.rom); what is installed or packaged must
# still be the tracked examples only.

added_example_outputs=()

# leave_example_outputs ZOLTAS...: runs the README's commands on a copy of the examples with the
# given zoltas command and puts what they wrote into examples/, skipping any name that is already
# there, so that no file of the user's is overwritten or, later, removed. Fails when zoltas does.
leave_example_outputs() {
    local scratch file assembled=0
    scratch="$(mktemp -d)"
    cp "$root"/examples/*.asm "$scratch"
    (
        cd "$scratch" &&
            "$@" countdown.asm &&
            "$@" message.asm message.bin &&
            "$@" vectors.asm vectors.out rom log
    ) > /dev/null || assembled=1
    for file in "$scratch"/*; do
        [ -e "$root/examples/${file##*/}" ] && continue
        cp "$file" "$root/examples/" && added_example_outputs+=("$root/examples/${file##*/}")
    done
    rm -rf "$scratch"
    return "$assembled"
}

remove_example_outputs() {
    ((${#added_example_outputs[@]})) && rm -f "${added_example_outputs[@]}"
    added_example_outputs=()
}

# The tracked examples, one name a line, sorted.
tracked_examples() {
    git -C "$root" ls-files examples | sed 's|^examples/||' | LC_ALL=C sort
}
