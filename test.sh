#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built for the
# panel, once under AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzz
# targets for a short while and the threads under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/zavislosti.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" -LE e2e)

# The end-to-end scenarios spend minutes waiting on a plant that runs in real time,
# not on the CPU: they run side by side, and beside everything below, whose builds
# and sanitizer suites are niced so that the station and the simulators keep their
# pace. Each runs once: a scenario that fails on a busy machine has a timing fault
# to mend. Their log is shown when they end, also when a later step fails first.
e2e_log=$(mktemp /tmp/stanice_e2e_XXXXXX)
(cd build && ctest --output-on-failure -j4 -L e2e) >"$e2e_log" 2>&1 &
e2e=$!
konec_e2e() {
  local stav=0
  wait "$e2e" || stav=$?
  e2e=
  cat "$e2e_log"
  rm -f "$e2e_log"
  return "$stav"
}
trap 'stav=$?; if [ -n "$e2e" ]; then konec_e2e || true; fi; exit "$stav"' EXIT

# The library suites again under the sanitizers; the widgets and the end-to-end
# processes have their run above. The sanitizer, fuzz and thread builds exist only
# to run tests: they compile a folder's files together (a unity build, a third of
# the compile time); the plain build above keeps each file compiling on its own.
spolu=-DCMAKE_UNITY_BUILD=ON
cmake -S . -B build-san "$spolu" -DCMAKE_BUILD_TYPE=Debug -DSTANICE_SANITIZE=ON -DSTANICE_GUI=OFF -DSTANICE_BENCH=OFF -DSTANICE_E2E=OFF >/dev/null
nice -n 19 cmake --build build-san -j"$jobs"
(cd build-san && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 nice -n 19 ctest --output-on-failure -j"$jobs")

# Fuzz smoke: every fuzz target for 20 s, all at once, under ASan + UBSan
# (fuzz/README.md says how to run them for hours). libFuzzer is there when clang
# links a one-line target with it, wherever its version keeps the runtime. A CI
# run (CI=true) fails without it rather than pass having fuzzed nothing.
zkouska_fuzz=$(mktemp -d /tmp/stanice_fuzz_zkouska_XXXXXX)
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$zkouska_fuzz/f.cpp"
if command -v clang++ >/dev/null &&
  clang++ -fsanitize=fuzzer,address,undefined "$zkouska_fuzz/f.cpp" -o "$zkouska_fuzz/f" >"$zkouska_fuzz/chyby" 2>&1; then
  rm -rf "$zkouska_fuzz"
  cmake -S . -B build-fuzz "$spolu" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTANICE_FUZZ=ON \
    -DSTANICE_GUI=OFF -DSTANICE_BENCH=OFF -DSTANICE_E2E=OFF >/dev/null
  nice -n 19 cmake --build build-fuzz -j"$jobs" --target fuzz
  ./scripts/fuzz.sh build-fuzz 20
else
  cat "$zkouska_fuzz/chyby" 2>/dev/null || true
  rm -rf "$zkouska_fuzz"
  if [ "${CI:-}" = true ]; then
    echo "test.sh: no clang++ here that links a libFuzzer target: the fuzz targets cannot run" >&2
    exit 1
  fi
  echo "test.sh: no clang++ here that links a libFuzzer target: fuzz smoke skipped"
fi

# ThreadSanitizer: the library suites, then a live run of the headless station
# with both simulators. Any report, in a test that passes or fails, fails the run,
# and so does any test that fails. (The kill test is left out: its writer is a
# forked child, killed before it can finish a save at TSan's pace, and it has no
# threads to check.)
tsan_log=$(mktemp -d /tmp/stanice_tsan_XXXXXX)
# libmosquitto is not instrumented: its own lock order is left out, nothing broader.
export TSAN_OPTIONS="log_path=$tsan_log/zprava second_deadlock_stack=1 suppressions=$PWD/tests/mqtt/tsan_potlaceni.txt"
cmake -S . -B build-tsan "$spolu" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTANICE_TSAN=ON -DSTANICE_GUI=OFF -DSTANICE_BENCH=OFF >/dev/null
nice -n 19 cmake --build build-tsan -j"$jobs" --target testy_knihovny pty_par simulator_karet simulator_stroje stanice_bez_gui demo_soubory
# The live run waits on its processes most of the time: it runs beside the suites.
./scripts/zivy_beh.sh build-tsan 30 > "$tsan_log/zivy_beh.txt" 2>&1 &
zivy_beh=$!
stav_testu=0
(cd build-tsan && ctest --output-on-failure -j"$jobs" -E 'NOT_BUILT|^balicky|^ZabitiPriZapisu\.') || stav_testu=$?
stav_behu=0
wait "$zivy_beh" || stav_behu=$?
cat "$tsan_log/zivy_beh.txt"
if ((stav_testu || stav_behu)); then exit 1; fi
if compgen -G "$tsan_log/zprava*" >/dev/null; then
  cat "$tsan_log"/zprava* >&2
  echo "test.sh: ThreadSanitizer reported (above)" >&2
  exit 1
fi
rm -rf "$tsan_log"
unset TSAN_OPTIONS

konec_e2e || exit 1
