#!/usr/bin/env bash
# Runs the station against the simulated plant and machine, without any hardware.
#
#   ./run.sh [--rychly] [--novy] [--bez-gui]
#
#   --rychly   fast plant (time constants of tens of seconds) and matching parameters
#   --novy     lay out the demo working directory ./demo afresh
#   --bez-gui  the headless station host even when the operator program can be shown
#
# Installs what is missing, builds, joins two pseudo-terminal pairs (card bus and
# machine link), starts the card simulator and the machine simulator on their ends,
# a local MQTT broker when mosquitto is installed,
# and the station on the others, and stops everything when the station ends.
# BUILD_DIR chooses the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")"
koren=$(pwd)

rychly=0; novy=0; bez_gui=0
for a in "$@"; do
  case "$a" in
    --rychly) rychly=1 ;;
    --novy) novy=1 ;;
    --bez-gui) bez_gui=1 ;;
    *) echo "usage: ./run.sh [--rychly] [--novy] [--bez-gui]" >&2; exit 2 ;;
  esac
done

./scripts/zavislosti.sh

build=${BUILD_DIR:-build}
[[ "$build" = /* ]] || build="$koren/$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTANICE_E2E=ON >/dev/null
nastroje=(pty_par simulator_karet simulator_stroje stanice_bez_gui demo_soubory)
gui=0
# The operator program exists in the build when Qt 6 was found.
if [ "$bez_gui" -eq 0 ] && [ -d "$build/ui" ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    gui=1
    nastroje+=(operatorska_stanice)
  else
    echo "run.sh: no display; running the headless station (--bez-gui)"
  fi
fi
cmake --build "$build" -j"$(nproc)" --target "${nastroje[@]}"
t="$build/tools"

demo="$koren/demo"
profil=bezny; [ "$rychly" -eq 1 ] && profil=rychly
if [ "$novy" -eq 1 ]; then rm -rf "$demo"; fi
mkdir -p "$demo/log"
if [ ! -f "$demo/aplikace.ini" ] || [ ! -f "$demo/regulatory/regulatory.ini" ]; then
  "$t/demo_soubory" --adresar "$demo" --stroj "$demo/com1" --karty "$demo/com2" --profil "$profil"
fi
if [ ! -f "$demo/stroj.txt" ]; then
  cat > "$demo/stroj.txt" <<'SKRIPT'
# The machine enables group 1, gives its eight zones their set points and
# polls temperatures, powers and the status word once a second.
cekej 3000
zapis HE 01 01 01 30
zapis SA 01 01 08 230
zapis SB 01 01 08 150
zapis MW 01 01 08 =00000000
opakuj 0
  cti PV 01 01 08
  cti CO 01 01 08
  cti HS 01 01 01
  cekej 1000
konec
SKRIPT
fi

pids=()
uklid() {  # the simulators first, then the lines they hang on
  trap - EXIT INT TERM
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}
trap uklid EXIT INT TERM

cekej_na() {  # waits for the links a pty pair makes
  for _ in $(seq 1 100); do
    if [ -L "$1" ] && [ -L "$2" ]; then return 0; fi
    sleep 0.05
  done
  echo "run.sh: $1 did not appear" >&2
  exit 1
}

# COM1: machine link (station) <-> machine simulator; COM2: card bus <-> cards.
"$t/pty_par" "$demo/com1" "$demo/stroj" >/dev/null 2>"$demo/log/pty_com1.log" & pids+=($!)
"$t/pty_par" "$demo/com2" "$demo/karty" >/dev/null 2>"$demo/log/pty_com2.log" & pids+=($!)
cekej_na "$demo/com1" "$demo/stroj"
cekej_na "$demo/com2" "$demo/karty"

"$t/simulator_karet" --port "$demo/karty" --aplikace "$demo" --profil "$profil" --bez-vstupu \
  --rizeni "$demo/karty.fifo" >"$demo/log/karty.log" 2>&1 & pids+=($!)
"$t/simulator_stroje" --port "$demo/stroj" --skript "$demo/stroj.txt" \
  --log "$demo/log/stroj.log" 2>"$demo/log/stroj_chyby.log" & pids+=($!)

# Plant data: with mosquitto installed, a broker of the demo's own on 127.0.0.1
# and section MQTT in the demo's aplikace.ini (kept once it is there).
mqtt_port=18830
if [ -x /usr/sbin/mosquitto ]; then
  grep -q '^\[MQTT\]' "$demo/aplikace.ini" || printf '\n[MQTT]\nserver=127.0.0.1\nport=%s\nid=demo\n' "$mqtt_port" >> "$demo/aplikace.ini"
  printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\n' "$mqtt_port" > "$demo/mosquitto.conf"
  /usr/sbin/mosquitto -c "$demo/mosquitto.conf" >"$demo/log/mosquitto.log" 2>&1 & pids+=($!)
  echo "run.sh: live plant data: mosquitto_sub -h 127.0.0.1 -p $mqtt_port -t 'horke-vtoky/#' -v"
fi

echo "run.sh: demo passwords 1111, 2222, 3333, 4444, 9999 (levels 1, 2, 3, 4, 9)"
echo "run.sh: faults: echo 'prerus 5' > demo/karty.fifo   (see tools/README.md)"
# The station runs in the background so that a signal to this script reaches the
# clean-up at once; the headless one keeps this terminal as its control channel.
if [ "$gui" -eq 1 ]; then
  (cd "$demo" && exec "$build/ui/operatorska_stanice") & pids+=($!)
else
  echo "run.sh: commands: zapnout program | zapnout vsechny | vypnout | zona N rucne | zona N sp 230 | stav 1 8 | konec"
  "$t/stanice_bez_gui" --adresar "$demo" <&0 & pids+=($!)
fi
wait "${pids[-1]}" || true
