#!/usr/bin/env bash
# A picture of the operator's main screen at the panel's design size (1042 x 786):
# the station's own widgets, start-up and cycle, with a demonstration plant.
#
#   scripts/snimek_obrazovky.sh [build-dir] [out.png]
#
# Under Xvfb (when installed) the window is shown on a virtual 1042x786 screen and
# the screen is photographed; otherwise the window is rendered off screen.
set -euo pipefail
koren=$(cd "$(dirname "$0")/.." && pwd)
sestaveni=${1:-$koren/build-ui}
vystup=${2:-$PWD/snimek_hlavni_obrazovky.png}

cmake --build "$sestaveni" --target snimek_obrazovky -j2 >/dev/null
program="$sestaveni/ui/snimek_obrazovky"

if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1042x786x24" env QT_QPA_PLATFORM=xcb "$program" --okno "$vystup"
else
  QT_QPA_PLATFORM=offscreen "$program" "$vystup"
fi
