#!/usr/bin/env bash
# Installs the Debian packages the station needs to build, run and test,
# and only those that are missing.
set -euo pipefail

# libsqlite3-dev: historie.db, the trends and the event log (SQLite, public domain).
# libmosquitto-dev: the plant-data link (MQTT client, EPL/EDL); mosquitto and
# mosquitto-clients: the broker its tests and the demo run, and mosquitto_sub.
# clang and libclang-rt-dev: the fuzz targets (libFuzzer and its sanitizer runtimes).
# lintian: the package test's check of the built packages.
balicky=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev libsqlite3-dev qt6-base-dev
  libmosquitto-dev mosquitto mosquitto-clients clang libclang-rt-dev lintian)
# systemd: systemd-analyze, with which the package test checks the units and their
# exposure (installing it in a container starts nothing).
balicky+=(systemd)
chybi=()
for b in "${balicky[@]}"; do
  dpkg-query -W -f='${Status}' "$b" 2>/dev/null | grep -q "install ok installed" || chybi+=("$b")
done
if ((${#chybi[@]})); then
  echo "Installing: ${chybi[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${chybi[@]}"
fi
