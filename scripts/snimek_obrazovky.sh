#!/usr/bin/env bash
# A picture of the operator's main screen at the panel's design size (1042 x 786).
#
#   scripts/snimek_obrazovky.sh [--demo] [--zalozky] [--sekund N] [--historie Z1,Z2] [build-dir] [out.png]
#
# By default the station runs against the simulated plant: two pseudo-terminal
# pairs stand in for the serial cables, demo_soubory lays out the working
# directory, simulator_karet plays the seven cards (fast profile), and the
# station's own window starts there, puts every zone in manual mode (as the
# operator would) and runs its one-second cycle for N seconds (default 40) before
# the picture. The machine link has nobody on its other end, so after 30 s its
# failure shows on the status line. --demo draws a fixed demonstration plant
# instead, without any other process. --zalozky takes the six pages of the service
# notebook over the demonstration plant instead, one picture per page: out.png
# without its extension, "_" and the page's caption (snimek_zalozky_RS232.png, ...).
#
# Under Xvfb (when installed) the window is shown on a virtual 1042x786 screen and
# the screen is photographed; otherwise the window is rendered off screen.
# --historie: the picture is of the history window with those zones plotted.
set -euo pipefail
koren=$(cd "$(dirname "$0")/.." && pwd)
demo=0
zalozky=0
sekund=40
historie=()
poradi=()
while [ $# -gt 0 ]; do
  case "$1" in
    --demo) demo=1 ;;
    --zalozky) zalozky=1; demo=1 ;;
    --sekund) sekund=$2; shift ;;
    --historie) historie=(--historie "$2"); shift ;;
    *) poradi+=("$1") ;;
  esac
  shift
done
sestaveni=${poradi[0]:-$koren/build-ui}
if [ $zalozky -eq 1 ]; then vychozi=snimek_zalozky.png; else vychozi=snimek_hlavni_obrazovky.png; fi
vystup=${poradi[1]:-$PWD/$vychozi}
case "$vystup" in /*) ;; *) vystup=$PWD/$vystup ;; esac

cmake --build "$sestaveni" --target bench_snimek_obrazovky -j2 >/dev/null
if [ $demo -eq 0 ] && ! cmake --build "$sestaveni" --target pty_par simulator_karet demo_soubory -j2 >/dev/null 2>&1; then
  echo "simulated plant not available, drawing the demonstration plant" >&2
  demo=1
fi

volby=()
[ $zalozky -eq 1 ] && volby+=(--zalozky)
pidy=()
prac=$(mktemp -d)
uklid() {
  for p in "${pidy[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pidy[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$prac"
}
trap uklid EXIT

if [ $demo -eq 0 ]; then
  nastroje="$sestaveni/tools"
  "$nastroje/pty_par" "$prac/karty_stanice" "$prac/karty_simulator" >/dev/null & pidy+=($!)
  "$nastroje/pty_par" "$prac/stroj_stanice" "$prac/stroj_protistrana" >/dev/null & pidy+=($!)
  for _ in $(seq 100); do
    [ -e "$prac/karty_simulator" ] && [ -e "$prac/stroj_stanice" ] && break
    sleep 0.1
  done
  "$nastroje/demo_soubory" --adresar "$prac/stanice" --stroj "$prac/stroj_stanice" \
    --karty "$prac/karty_stanice" --profil rychly
  "$nastroje/simulator_karet" --port "$prac/karty_simulator" --aplikace "$prac/stanice" \
    --profil rychly >"$prac/simulator.log" 2>&1 & pidy+=($!)
  volby+=(--adresar "$prac/stanice" --sekund "$sekund" "${historie[@]}")
fi

program="$sestaveni/bench/obrazovka/bench_snimek_obrazovky"
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1042x786x24" env QT_QPA_PLATFORM=xcb "$program" --okno "${volby[@]}" "$vystup"
else
  QT_QPA_PLATFORM=offscreen "$program" "${volby[@]}" "$vystup"
fi
