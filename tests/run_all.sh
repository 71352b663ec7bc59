#!/usr/bin/env bash
# Every test, as CI runs it: the suite built with g++ and with clang++ (warnings are errors in
# both), once more under AddressSanitizer and UndefinedBehaviorSanitizer, the Debian package, the
# Windows build under Wine with its ZIP, the formatting check, and each fuzz target for a short
# while. The slow tests (a source of 2^31 lines, the export formats read by other programs), the
# editor tests and the tests of the installed tree run in the g++ build only.
# usage: tests/run_all.sh            (FUZZ_SECONDS=30 by default; 0 leaves the fuzzers out)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
fuzz_seconds="${FUZZ_SECONDS:-30}"
started=$SECONDS
step() { printf '\n=== %s (%d s so far)\n' "$*" "$((SECONDS - started))"; }

suite() {  # build-dir, then cmake options
    local dir="$1"
    shift
    cmake -S . -B "$dir" "$@" > /dev/null
    cmake --build "$dir" -j2
    ctest --test-dir "$dir" --output-on-failure -j2
}

step "g++, warnings as errors"
suite build -DZOLTAS_WERROR=ON
step "clang++, warnings as errors"
suite build-clang -DCMAKE_CXX_COMPILER=clang++ -DZOLTAS_WERROR=ON -DZOLTAS_SLOW_TESTS=OFF \
    -DZOLTAS_EDITOR_TESTS=OFF -DZOLTAS_INSTALL_TESTS=OFF
step "g++ with AddressSanitizer, UndefinedBehaviorSanitizer and library assertions"
suite build-san -DCMAKE_BUILD_TYPE=Debug -DZOLTAS_SANITIZE=ON -DZOLTAS_SLOW_TESTS=OFF \
    -DZOLTAS_EDITOR_TESTS=OFF -DZOLTAS_INSTALL_TESTS=OFF

step "the Debian package"
deb_status=0
bash tests/install/deb_test.sh || deb_status=$?
[ "$deb_status" = 0 ] || [ "$deb_status" = 77 ] || exit "$deb_status"

step "the Windows build under Wine, and its ZIP"
if command -v x86_64-w64-mingw32-g++-posix > /dev/null &&
    { command -v wine > /dev/null || [ -x /usr/lib/wine/wine64 ]; }; then
    bash tests/windows/run.sh
else
    echo "SKIP: needs MinGW-w64 and Wine (Debian: g++-mingw-w64-x86-64-posix wine wine64)"
fi

step "formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

if [ "$fuzz_seconds" != 0 ]; then
    for target in assembler disassembler lsp front_end; do
        step "fuzzing $target for $fuzz_seconds seconds"
        FUZZ_TARGET="$target" tests/fuzz/run_fuzzer.sh "$fuzz_seconds"
    done
fi
step "all tests passed"
