#!/usr/bin/env bash
# Cross-builds zoltas.exe, zoltdis.exe and zolt.exe with MinGW-w64 and runs them under Wine:
# - every end-to-end case (zoltas's, zoltdis's and zolt's), expecting CR LF line ends in asm.log
#   and the CROM file and the same bytes everywhere else (Wine's console may put a CR before each
#   LF on standard output and standard error; the runner removes exactly that before comparing);
#   cases that need links, file modes or another user (POSIX features) are skipped;
# - the cases of tests/windows/cases: names outside the ANSI code page (1252 here) and inside it;
# - zoltdis.exe's round trips (tests/windows/zoltdis_round_trip.sh), and zolt.exe on a name that
#   begins with "/";
# - the ZIP for Windows (cpack -G ZIP): its files (the tracked examples only, though the README's
#   commands have left zoltas's files beside them), and the programs run from it.
# Needs: g++-mingw-w64-x86-64-posix, wine and wine64 (installed when missing), and the native
# build of the case runner (built here).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
source tests/install/example_outputs.sh

missing=()
for package in g++-mingw-w64-x86-64-posix wine wine64 cmake make g++ libgtest-dev; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DZOLTAS_TESTS=OFF > /dev/null
cmake --build build-windows -j2
cmake -S . -B build > /dev/null
cmake --build build -j2 --target case_runner

wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX="$(mktemp -d /tmp/zoltas-wine-XXXXXX)"
export WINEDEBUG=-all
# Names reach Wine as UTF-8 and the programs as UTF-16; Wine's ANSI code page is then 1252.
export LC_ALL=C.UTF-8
# Wine's server keeps writing into its prefix for a while after the last program ends; it is
# stopped before the prefix is removed, so the status of this script is the suite's.
cleanup() {
    remove_example_outputs
    "$wineserver" -k > /dev/null 2>&1 || true
    "$wineserver" -w > /dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
"$wine" wineboot --init > /dev/null 2>&1 || true

programs=(ZOLTAS_PROGRAM="$root/build-windows/zoltas.exe")
filter_out=()
if [ -f build-windows/zoltdis.exe ]; then
    programs+=(ZOLTDIS_PROGRAM="$root/build-windows/zoltdis.exe")
else
    echo "zoltdis.exe was not built (CLI11 missing): its cases and round trips are left out"
    filter_out+=('WindowsCases/*zoltdis_*')
fi
if [ -f build-windows/zolt.exe ]; then
    programs+=(ZOLT_PROGRAM="$root/build-windows/zolt.exe")
else
    echo "zolt.exe was not built (CLI11 or nlohmann-json missing): its cases are left out"
    filter_out+=('Cases/*zolt_*')
fi
status=0
left_out="$(IFS=:; echo "${filter_out[*]}")"
env ZOLTAS_WINDOWS=1 ZOLTAS_RUNNER="$wine" "${programs[@]}" \
    build/case_runner --gtest_filter="Cases/*:WindowsCases/*${left_out:+:-$left_out}" || status=1
if [ -f build-windows/zoltdis.exe ]; then
    bash tests/windows/zoltdis_round_trip.sh "$wine" build-windows || status=1
fi
# A name that begins with "/" is a file on Windows too, never an option in CLI11's Windows style.
if [ -f build-windows/zolt.exe ]; then
    for command in check list symbols; do
        "$wine" build-windows/zolt.exe "$command" "$root/examples/countdown.asm" > /dev/null ||
            { echo "FAIL: zolt.exe $command did not take a name that begins with /"; status=1; }
    done
fi

# The ZIP for Windows users, as they unpack it, packed after the README's example commands have
# left their files in examples/.
rm -f build-windows/zoltas-*-win64.zip
leave_example_outputs "$wine" "$root/build-windows/zoltas.exe" ||
    { echo "FAIL: zoltas.exe did not assemble the examples"; status=1; }
(cd build-windows && cpack -G ZIP > cpack.txt) || { cat build-windows/cpack.txt; exit 1; }
remove_example_outputs
python3 tests/windows/zip_test.py build-windows/zoltas-0.76-win64.zip "$wine" || status=1
exit "$status"
