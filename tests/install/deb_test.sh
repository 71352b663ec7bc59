#!/usr/bin/env bash
# The Debian package, as Debian's own tools see it: built with cpack -G DEB from a dynamically
# linked Release build (Debian refuses static programs), its control fields and file list read by
# dpkg-deb (the examples in it the tracked ones only, though the README's commands have left
# zoltas's files beside them), installed into a scratch root with dpkg -x and run from there, and
# checked by lintian, which must report no error.
# usage: deb_test.sh [BUILD-DIRECTORY]    (build-deb by default; exit status 77: tools missing)
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-deb}"
for tool in dpkg-deb dpkg-shlibdeps lintian; do
    if ! command -v "$tool" > /dev/null; then
        echo "SKIP: $tool is not installed (Debian: dpkg-dev lintian)"
        exit 77
    fi
done
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZOLTAS_TESTS=OFF -DZOLTAS_STATIC=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DZOLTAS_ZSH_COMPLETION_DIR=share/zsh/vendor-completions \
    > /dev/null || exit 1
cmake --build "$build" -j2 || exit 1
rm -f "$build"/zoltas_*.deb
# Packed after the README's example commands have left their files in examples/.
source "$root/tests/install/example_outputs.sh"
trap remove_example_outputs EXIT
leave_example_outputs "$build/zoltas" || fail "zoltas did not assemble the examples"
(cd "$build" && cpack -G DEB > cpack.txt) || { cat "$build/cpack.txt"; exit 1; }
remove_example_outputs
deb="$(ls "$build"/zoltas_0.76_*.deb)"
echo "built $deb"

# The control fields.
[ "$(dpkg-deb -f "$deb" Package)" = zoltas ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = 0.76 ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[[ "$(dpkg-deb -f "$deb" Maintainer)" == *"<"*"@"*">" ]] ||
    fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libstdc++6 libgcc-s1; do
    [[ "$depends" == *"$library"* ]] || fail "Depends: $depends lacks $library"
done

# The files, where Debian wants them.
listing="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for path in ./usr/bin/zoltas ./usr/bin/zoltdis ./usr/bin/zolt ./usr/share/man/man1/zoltas.1.gz \
    ./usr/share/man/man5/zoltas.5.gz ./usr/share/man/man1/zolt-export.1.gz \
    ./usr/share/bash-completion/completions/zolt ./usr/share/zsh/vendor-completions/_zoltdis \
    ./usr/share/zolt/vim/syntax/zolt.vim ./usr/share/doc/zoltas/copyright \
    ./usr/share/doc/zoltas/changelog.gz ./usr/share/doc/zoltas/examples/countdown.asm; do
    grep -qx -- "$path" <<< "$listing" || fail "$path is not in the package"
done
examples="$(sed -n 's|^\./usr/share/doc/zoltas/examples/\(.*[^/]\)$|\1|p' <<< "$listing" | LC_ALL=C sort)"
[ "$examples" = "$(tracked_examples)" ] ||
    fail "the package's examples are ${examples//$'\n'/ }, not the tracked examples only"

# Installed into a scratch root and run from there.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch"
cd "$scratch"
cp usr/share/doc/zoltas/examples/countdown.asm .
usr/bin/zoltas countdown.asm > console.txt || fail "zoltas from the package: $(tail -n 1 console.txt)"
head -n 1 output.rom | grep -qx 'M0000=0003' || fail "zoltas from the package wrote no output.rom"
usr/bin/zoltdis output.rom | head -n 1 | grep -q '^; Disassembled by zoltdis' ||
    fail "zoltdis from the package"
usr/bin/zolt --version | grep -q '^zolt 0.76' || fail "zolt from the package"
usr/bin/zolt check countdown.asm || fail "zolt check from the package"

# lintian: no error (its warnings and notes are shown, not counted).
lintian --fail-on error --tag-display-limit 0 "$deb" > lintian.txt 2>&1
lintian_status=$?
cat lintian.txt
[ "$lintian_status" = 0 ] || fail "lintian reports errors"

[ "$status" = 0 ] && echo "the Debian package: every check passed"
exit "$status"
