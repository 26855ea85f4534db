#!/usr/bin/env bash
# Builds the Debian packages of a build tree, unpacks them into a scratch root and
# checks what an installation gets: the files of each package, the programs'
# version, the settings of a new installation, the systemd units, and the
# maintainer scripts' rule that settings survive an upgrade and a remove and go
# only with a purge; as root, that root never acts through a name the station's
# user controls and that a purge leaves a mounted stick alone. Exit 77 (skipped)
# where the dpkg tools are missing.
#
#   tests/balicky/over_balicky.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "${1:?usage: over_balicky.sh BUILD_DIR VERSION}" && pwd)
verze=${2:?usage: over_balicky.sh BUILD_DIR VERSION}
for n in dpkg-deb cpack; do
  command -v "$n" >/dev/null || { echo "skipped: $n not found"; exit 77; }
done

s=$(mktemp -d /tmp/stanice_balicky_XXXXXX)
trap 'rm -rf "$s"' EXIT
chyby=0
chyba() { echo "FAIL: $*"; chyby=$((chyby + 1)); }
ma() { [ -e "$1" ] || chyba "missing: ${1#"$s"/}"; }
nema() { [ ! -e "$1" ] || chyba "should not be there: ${1#"$s"/}"; }
# Settings files have the line ends of their writer (CR LF).
obsahuje() { tr -d '\r' < "$1" | grep -qxF -- "$2" || chyba "$(basename "$1") lacks the line: $2"; }

if ! (cd "$s" && cpack --config "$build/CPackConfig.cmake" -B "$s/deb" > "$s/cpack.log" 2>&1); then
  cat "$s/cpack.log"
  exit 1
fi
hlavni="$s/deb/horke-vtoky_${verze}_$(dpkg --print-architecture).deb"
sim="$s/deb/horke-vtoky-sim_${verze}_$(dpkg --print-architecture).deb"
ma "$hlavni"
ma "$sim"
((chyby == 0)) || exit 1

# Files: the station in one package, the simulators in the other.
k="$s/koren"
dpkg-deb -x "$hlavni" "$k"
for f in usr/bin/stanice_bez_gui lib/systemd/system/horke-vtoky.service lib/systemd/system/horke-vtoky-kiosk.service \
  lib/udev/rules.d/90-horke-vtoky-usb.rules usr/share/horke-vtoky/vychozi/aplikace.ini \
  usr/share/horke-vtoky/vychozi/regulatory.ini usr/share/doc/horke-vtoky/README.md \
  usr/share/doc/horke-vtoky/copyright usr/share/doc/horke-vtoky/changelog.gz; do
  ma "$k/$f"
done
if [ -d "$build/ui" ]; then ma "$k/usr/bin/operatorska_stanice"; fi
for f in simulator_karet simulator_stroje pty_par demo_soubory; do nema "$k/usr/bin/$f"; done
ks="$s/koren_sim"
dpkg-deb -x "$sim" "$ks"
for f in simulator_karet simulator_stroje pty_par demo_soubory; do ma "$ks/usr/bin/$f"; done
nema "$ks/usr/bin/stanice_bez_gui"
ma "$ks/usr/share/doc/horke-vtoky-sim/copyright"

kontrola=$(dpkg-deb -f "$hlavni" Depends)
for d in cage qt6-wayland fonts-dejavu-core adduser libsodium23 libmosquitto1; do
  [[ "$kontrola" == *"$d"* ]] || chyba "Depends lacks $d: $kontrola"
done

# The programs say the version the packages carry.
[ "$("$k/usr/bin/stanice_bez_gui" --version)" = "stanice_bez_gui $verze" ] || chyba "stanice_bez_gui --version"
if [ -x "$k/usr/bin/operatorska_stanice" ]; then
  [ "$("$k/usr/bin/operatorska_stanice" --version)" = "operatorska_stanice $verze" ] ||
    chyba "operatorska_stanice --version"
fi

# A new installation heats nothing: no port, every zone VYPNUTO, no password.
v="$k/usr/share/horke-vtoky/vychozi"
obsahuje "$v/aplikace.ini" "EUROMAP_COM=0"
obsahuje "$v/aplikace.ini" "REGULATORY_COM=0"
obsahuje "$v/aplikace.ini" "export=/var/lib/horke-vtoky/export"
grep -qi '^\[PASS\]' "$v/aplikace.ini" && chyba "aplikace.ini of a new installation holds passwords"
[ "$(grep -c '^\[REGULATOR_[0-9]*\]' "$v/regulatory.ini")" = 56 ] || chyba "regulatory.ini lacks zones"
[ "$(grep -c '^REZIM=0' "$v/regulatory.ini")" = 56 ] || chyba "a zone of regulatory.ini is not VYPNUTO"
[ "$(grep -c '^REZIM=' "$v/regulatory.ini")" = 56 ] || chyba "regulatory.ini holds other modes"

# Units: the rules the panel relies on, then systemd's own check where it exists.
u="$k/lib/systemd/system"
obsahuje "$u/horke-vtoky.service" "Restart=on-failure"
obsahuje "$u/horke-vtoky.service" "KillSignal=SIGTERM"
obsahuje "$u/horke-vtoky.service" "User=horke-vtoky"
obsahuje "$u/horke-vtoky.service" "SupplementaryGroups=dialout"
obsahuje "$u/horke-vtoky.service" "Conflicts=horke-vtoky-kiosk.service"
obsahuje "$u/horke-vtoky.service" "ExecStart=/usr/bin/stanice_bez_gui --adresar /var/lib/horke-vtoky"
obsahuje "$u/horke-vtoky-kiosk.service" "PAMName=login"
obsahuje "$u/horke-vtoky-kiosk.service" "TTYPath=/dev/tty1"
obsahuje "$u/horke-vtoky-kiosk.service" "Conflicts=getty@tty1.service horke-vtoky.service"
obsahuje "$u/horke-vtoky-kiosk.service" "User=horke-vtoky"
obsahuje "$u/horke-vtoky-kiosk.service" "ExecStart=/usr/bin/cage -d -- /usr/bin/operatorska_stanice"
if command -v systemd-analyze >/dev/null; then
  # Verified against the unpacked programs (a stand-in for cage, which is only a
  # dependency): every complaint counts, also those systemd only warns about.
  mkdir -p "$s/jednotky"
  [ -x "$k/usr/bin/operatorska_stanice" ] || printf '#!/bin/sh\n' > "$k/usr/bin/operatorska_stanice"
  printf '#!/bin/sh\n' > "$k/usr/bin/cage"
  chmod +x "$k/usr/bin/cage" "$k/usr/bin/operatorska_stanice"
  for j in "$u"/*.service; do sed "s#/usr/bin/#$k/usr/bin/#g" "$j" > "$s/jednotky/$(basename "$j")"; done
  if ! vystup=$(SYSTEMD_UNIT_PATH="$s/jednotky:" systemd-analyze verify "$s"/jednotky/*.service 2>&1) ||
    [ -n "$vystup" ]; then
    chyba "systemd-analyze verify: $vystup"
  fi
  # The exposure systemd itself reckons (offline, against the unit files alone).
  if systemd-analyze security --help 2>/dev/null | grep -q -- '--offline'; then
    for j in horke-vtoky:3.0 horke-vtoky-kiosk:4.5; do
      vystup=$(SYSTEMD_UNIT_PATH="$s/jednotky:" systemd-analyze security --offline=yes \
        "$s/jednotky/${j%%:*}.service" 2>&1 | tail -n 1)
      hodnota=$(sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p' <<< "$vystup")
      echo "exposure of ${j%%:*}.service: ${hodnota:-?} (at most ${j#*:})"
      awk -v h="$hodnota" -v m="${j#*:}" 'BEGIN { exit !(h != "" && h + 0 <= m + 0) }' ||
        chyba "${j%%:*}.service is too exposed: $vystup"
    done
  else
    echo "systemd-analyze security --offline missing: exposure not reckoned"
  fi
else
  echo "systemd-analyze not found: units checked by their lines only"
fi
for j in horke-vtoky.service horke-vtoky-kiosk.service; do
  for r in NoNewPrivileges=yes ProtectSystem=strict UMask=0027 CapabilityBoundingSet= DevicePolicy=closed \
    "DeviceAllow=char-ttyS rw" "DeviceAllow=char-ttyUSB rw" SystemCallFilter=@system-service; do
    obsahuje "$u/$j" "$r"
  done
done
# Every USB stick, whatever its file system: nothing on it runs, becomes a device,
# gains rights or leads elsewhere through a link.
pravidlo="$k/lib/udev/rules.d/90-horke-vtoky-usb.rules"
[ "$(grep -c 'systemd-mount' "$pravidlo")" -ge 2 ] || chyba "the USB rule mounts no stick"
while IFS= read -r radek; do
  [[ "$radek" == *"--options=nosuid,nodev,noexec,nosymfollow"* ]] || chyba "USB rule mounts without nosuid,nodev,noexec,nosymfollow: $radek"
done < <(grep 'systemd-mount' "$pravidlo")
grep -q 'ID_FS_TYPE}=="vfat|exfat".*--owner=horke-vtoky.*umask=0027' "$pravidlo" || chyba "FAT sticks lose their owner and mask"

# Maintainer scripts in the scratch root (DPKG_ROOT, as dpkg gives it), with the
# commands that touch the host's users stood in for. As root (CI), the station's
# user is a real unprivileged id (no name for it on the host): chown and setpriv
# act for real with that id, so the scripts' rights are what they would be.
skripty="$s/control"
dpkg-deb -e "$hlavni" "$skripty"
mkdir -p "$s/bin"
for n in adduser getent id udevadm systemctl deb-systemd-invoke; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/volani"\n' "$n" "$s" > "$s/bin/$n"
  chmod +x "$s/bin/$n"
done
echo 'exit 2' >> "$s/bin/getent"  # no such user yet, whatever the host has
echo 'exit 1' >> "$s/bin/id"
jako_root=
if [ "$(/usr/bin/id -u)" = 0 ] && command -v setpriv >/dev/null; then jako_root=1; fi
uid_stanice=64123
chmod 0755 "$s"
# chown: logged; as root done for real with the station's id. setpriv: as root,
# the real one with that id; otherwise the command alone.
cat > "$s/bin/chown" <<EOS
#!/bin/bash
echo "chown \$*" >> "$s/volani"
[ -n "$jako_root" ] || exit 0
[ -x "$s/utocnik" ] && "$s/utocnik"
komu=\$1
shift
exec /bin/chown "\${komu//horke-vtoky/$uid_stanice}" "\$@"
EOS
cat > "$s/bin/setpriv" <<EOS
#!/bin/bash
echo "setpriv \$*" >> "$s/volani"
while [ "\${1#-}" != "\$1" ]; do shift; done
[ -x "$s/utocnik" ] && "$s/utocnik"
if [ -n "$jako_root" ]; then exec $(command -v setpriv) --reuid=$uid_stanice --regid=$uid_stanice --clear-groups "\$@"; fi
exec "\$@"
EOS
chmod +x "$s/bin/chown" "$s/bin/setpriv"
spust() { DPKG_ROOT="$k" PATH="$s/bin:$PATH" sh "$skripty/$1" "${@:2}" || chyba "$1 $* failed"; }
w="$k/var/lib/horke-vtoky"
spust postinst configure ""
cmp -s "$w/aplikace.ini" "$v/aplikace.ini" || chyba "first install: aplikace.ini not laid out"
cmp -s "$w/regulatory/regulatory.ini" "$v/regulatory.ini" || chyba "first install: regulatory.ini not laid out"
ma "$w/export"
grep -q "^adduser --system .*horke-vtoky$" "$s/volani" || chyba "the station's system user is not made"
grep -q "^adduser horke-vtoky dialout$" "$s/volani" || chyba "the station's user is not put into dialout"
# Root gives the station's user the working directory and nothing inside it.
[ "$(grep '^chown' "$s/volani")" = "chown horke-vtoky:horke-vtoky $w" ] ||
  chyba "root changes owners other than the working directory's: $(grep '^chown' "$s/volani" | tr '\n' ' ')"
if [ -n "$jako_root" ]; then
  for f in ":750" "aplikace.ini:640" "regulatory:750" "regulatory/regulatory.ini:640" "export:750"; do
    [ "$(stat -c '%u:%g:%a' "$w/${f%%:*}")" = "$uid_stanice:$uid_stanice:${f#*:}" ] ||
      chyba "$w/${f%%:*} is $(stat -c '%u:%g:%a' "$w/${f%%:*}"), not the station user's with mode ${f#*:}"
  done

  # A race against the first installation: before each step root takes, the
  # station's user puts links to root's files in place of every name of the
  # working directory. No file outside it may change owner or mode.
  kz="$s/koren_zavod"
  mkdir -p "$kz/usr/share/horke-vtoky" "$s/venku/slozka"
  cp -r "$k/usr/share/horke-vtoky/vychozi" "$kz/usr/share/horke-vtoky/"
  echo "root:tajne" > "$s/venku/shadow"
  chmod 0600 "$s/venku/shadow"
  chmod 0700 "$s/venku/slozka"
  chmod 0755 "$s/venku"
  wz="$kz/var/lib/horke-vtoky"
  cat > "$s/utocnik" <<EOS
#!/bin/bash
[ "\$(/usr/bin/id -u)" = 0 ] || exit 0
$(command -v setpriv) --reuid=$uid_stanice --regid=$uid_stanice --clear-groups bash -c '
  for n in aplikace.ini regulatory export regulatory/regulatory.ini; do
    [ -L "$wz/\$n" ] && continue
    [ -e "$wz/\$n" ] && mv "$wz/\$n" "$wz/\$n.puvodni"
    if [ "\${n%.ini}" = "\$n" ]; then ln -s "$s/venku/slozka" "$wz/\$n"; else ln -s "$s/venku/shadow" "$wz/\$n"; fi
  done' 2>/dev/null
exit 0
EOS
  chmod +x "$s/utocnik"
  for n in mkdir chmod cp mv ln install touch; do
    printf '#!/bin/bash\n"%s/utocnik"\nexec %s "$@"\n' "$s" "$(command -v $n)" > "$s/bin/$n"
    chmod +x "$s/bin/$n"
  done
  pred=$(stat -c '%n %u:%g %a' "$s/venku" "$s/venku/shadow" "$s/venku/slozka")
  DPKG_ROOT="$kz" PATH="$s/bin:$PATH" sh "$skripty/postinst" configure "" 2> "$s/zavod.log" || true
  rm -f "$s/utocnik" "$s/bin/"{mkdir,chmod,cp,mv,ln,install,touch}
  [ "$(stat -c '%n %u:%g %a' "$s/venku" "$s/venku/shadow" "$s/venku/slozka")" = "$pred" ] ||
    chyba "a link put into the working directory gave the station's user a file outside it: $(stat -c '%n %u:%g %a' "$s/venku/shadow" "$s/venku/slozka")"
  [ "$(cat "$s/venku/shadow")" = "root:tajne" ] || chyba "a link put into the working directory let root write outside it"
else
  echo "not root: the maintainer scripts' owners and the race against them not checked"
fi

# The installation's own settings from here on.
echo "; nastaveno" >> "$w/aplikace.ini"
echo "; nastaveno" >> "$w/regulatory/regulatory.ini"
echo "[REGULATOR_1]" > "$w/regulatory/forma1.ini"
otisk() { (cd "$w" && find . -type f -exec md5sum {} + | sort); }
pred=$(otisk)
spust prerm upgrade "$verze"
spust postrm upgrade "$verze"
spust postinst configure "$verze"
[ "$(otisk)" = "$pred" ] || chyba "an upgrade changed the settings"
spust prerm remove
spust postrm remove
[ "$(otisk)" = "$pred" ] || chyba "a remove changed the settings"
spust postinst configure "$verze"
[ "$(otisk)" = "$pred" ] || chyba "a reinstallation changed the settings"
# A purge with a USB stick mounted on the export folder (where mounting is
# allowed): it succeeds and leaves the stick's files alone.
flash=
if [ -n "$jako_root" ]; then
  mkdir -p "$s/flash"
  echo "data" > "$s/flash/trendy_20261216_120000.csv"
  if mount --bind "$s/flash" "$w/export" 2>/dev/null; then
    flash="$s/flash"
    trap 'mountpoint -q "$w/export" 2>/dev/null && umount "$w/export"; rm -rf "$s"' EXIT
  else
    echo "no mount allowed here: a purge with a stick plugged in not checked"
  fi
fi
spust postrm purge
nema "$w"
[ -d "$k/usr/share/horke-vtoky" ] || chyba "purge went beyond the working directory"
if [ -n "$flash" ]; then
  [ "$(cat "$flash/trendy_20261216_120000.csv" 2>/dev/null)" = "data" ] || chyba "purge deleted the files of a mounted stick"
fi

# Lintian, where installed: no errors (its warnings are for the release notes). It
# exits 2 on errors and 1 when it could not check at all: either fails, with its words.
if command -v lintian >/dev/null; then
  kod=0
  lintian --tag-display-limit 0 "$hlavni" "$sim" > "$s/lintian.txt" 2>&1 || kod=$?
  if ((kod)) || grep -q '^E:' "$s/lintian.txt"; then
    cat "$s/lintian.txt"
    chyba "lintian reports errors (exit $kod)"
  fi
fi

if ((chyby)); then exit 1; fi
echo "packages $verze: files, version, settings, units and maintainer scripts in order"
