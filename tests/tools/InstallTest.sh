#!/usr/bin/env bash
# cmake --install into a temporary prefix (and once more into a staging DESTDIR), then the
# installed commands run from the PATH as a user who may not write there (nobody, when the tests
# run as root), on a display and session bus of that user's own: the stand-in ACT! on a demo
# database, Kalvendo showing this week (its export names the week and holds its activities), a
# settings dialog's OK and an added holiday saved in the user's folder, and nothing written under
# the prefix.
#   InstallTest.sh BUILD_DIR KV_KEYS
set -euo pipefail
source "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/testlib.sh"

if [ "${1:-}" = "--as-user" ]; then
  # ---- The user's part: only what is on the PATH, in the user's own session. ----
  KEYS=$2
  windows() { "$KEYS" windows; }
  shown() { windows | grep -qxF "$1"; }
  not_shown() { ! shown "$1"; }
  count_titled() { windows | grep -cxF "$1" || true; }
  # Alt alone opens the menu bar on File; the arrows reach a menu and its item.
  keys() { "$KEYS" send "$@" || fail "could not type into \"$1\""; }

  command -v kalvendo >/dev/null && command -v actsim >/dev/null || fail "the commands are not on the PATH"
  mkdir -p "$HOME/Documents"
  actsim --make-demo "$HOME/demo.dbf" >/dev/null || fail "the demo database was not made"
  actsim "$HOME/demo.dbf" >"$HOME/actsim.log" 2>&1 &
  ACTSIM=$!
  connected() {
    dbus-send --session --print-reply --reply-timeout=2000 --dest=org.kalvendo.ActSim /App \
      org.kalvendo.ActSim.App.CheckConnection 2>/dev/null | grep -q "int32 1"
  }
  wait_for 60 connected || fail "the stand-in ACT! did not come up"
  kalvendo >"$HOME/kalvendo.log" 2>&1 &
  KALVENDO=$!
  trap 'kill $KALVENDO $ACTSIM 2>/dev/null || true' EXIT
  wait_for 60 shown $'Kalvendo\tKalvendo' || fail "no Kalvendo window"
  sleep 1
  [ "$(count_titled $'Kalvendo\tKalvendo')" -eq 1 ] || {
    windows
    fail "Kalvendo shows a message at start"
  }

  # The printing and workbook libraries come with the export's module, from the program folder.
  mapped() { grep -q "$1" "/proc/$KALVENDO/maps"; }
  ! mapped libcups && ! mapped kalvendo_output.so || fail "Kalvendo loaded the export and printing at start"
  echo "== this week, as the export writes it"
  keys Kalvendo ALT '{DOWN}' '{DOWN 2}' '~' # File, Export to Excel...
  wait_for 20 shown $'Kalvendo\tExport Settings' || fail "no Export Settings dialog"
  keys "Export Settings" '~'
  # The finished workbook goes to the desktop's handler, here one that notes what it was given.
  wait_for 60 test -s "$HOME/opened" || fail "nothing was exported"
  file=$(cat "$HOME/opened")
  echo "exported: $file"
  [ "$(dirname "$file")" = "$HOME/Documents" ] && [ -f "$file" ] || fail "the export is not in the documents folder"
  wait_for 20 not_shown $'Kalvendo\tExport Settings' || fail "the export did not end"
  mapped "$(dirname "$(realpath "$(command -v kalvendo)")")/kalvendo_output.so" ||
    fail "the export's module is not the program folder's"
  read -r from to < <(basename "$file" | sed -n 's/^Kalvendo \([0-9-]*\) to \([0-9-]*\)\.xlsx$/\1 \2/p')
  today=$(date +%F)
  [ -n "${from:-}" ] && [[ ! "$today" < "$from" ]] && [[ ! "$today" > "$to" ]] ||
    fail "the export is not of this week ($today)"
  [ $(($(date -d "$to" +%s) - $(date -d "$from" +%s))) -eq $((6 * 86400)) ] || fail "the export is not of a week"
  if command -v unzip >/dev/null; then
    # The demo's contacts are in the cells; their texts are the workbook's shared strings.
    unzip -p "$file" xl/sharedStrings.xml >"$HOME/strings.xml" || fail "the export is no workbook"
    [ "$(grep -o '<t[ >]' "$HOME/strings.xml" | wc -l)" -gt 10 ] || fail "the exported week is empty"
  fi

  echo "== a settings dialog's OK"
  keys Kalvendo ALT '{RIGHT}' '{DOWN}' '{DOWN 4}' '~' # Options, Default Activity...
  wait_for 20 shown $'Kalvendo\tDefault Activity' || {
    windows
    fail "no Default Activity dialog"
  }
  keys "Default Activity" '~'
  wait_for 20 grep -q "^ActyType=" "$XDG_CONFIG_HOME/kalvendo/Kalvendo.ini" ||
    fail "the settings were not saved in the user's folder"

  echo "== a holiday"
  keys Kalvendo ALT '{RIGHT}' '{DOWN}' '{DOWN 2}' '~' # Options, Days Off...
  wait_for 20 shown $'Kalvendo\tDays Off' || fail "no Days Off dialog"
  keys "Days Off" '^{TAB}' '%a' # the Holidays tab, Add
  wait_for 20 shown $'Kalvendo\tHoliday Description' || fail "no Holiday Description dialog"
  keys "Holiday Description" 'Founders day~'
  sleep 0.5
  keys "Days Off" '%o'
  wait_for 20 grep -q "=Founders day" "$XDG_CONFIG_HOME/kalvendo/holidays.dat" ||
    fail "the holiday was not saved in the user's folder"
  # The restart notice, then File, Exit.
  wait_for 20 test "$(count_titled $'Kalvendo\tKalvendo')" -eq 2 || fail "no restart notice"
  keys Kalvendo '~'
  keys Kalvendo ALT '{DOWN}' '{UP}' '~'
  ended() { ! kill -0 "$KALVENDO" 2>/dev/null; }
  wait_for 30 ended || fail "Kalvendo did not end on File, Exit"
  wait "$KALVENDO" || fail "Kalvendo ended with an error"
  grep -q "" "$HOME/kalvendo.log" && cat "$HOME/kalvendo.log"
  echo "user's folder: $(ls "$XDG_CONFIG_HOME/kalvendo" | tr '\n' ' ')"
  exit 0
fi

# ---- The installer's part. ----
BUILD=$(realpath "$1")
SELF=$(realpath "$0")
UNINSTALL=$(realpath "$(dirname "$SELF")/../../tools/uninstall.sh")
for tool in xvfb-run dbus-run-session setpriv; do
  command -v "$tool" >/dev/null || {
    echo "needs $tool"
    exit 77
  }
done
T=$(mktemp -d)
trap 'chmod -R u+w "$T" 2>/dev/null; rm -rf "$T"' EXIT
chmod 755 "$T"
PREFIX=$T/prefix
# The user's keyboard, where that user can reach it.
KEYS=$T/kv_keys
cp "$2" "$KEYS"
chmod 755 "$KEYS"
# The user's part runs from copies the user can read wherever the checkout lies.
cp "$SELF" "$(dirname "$SELF")/testlib.sh" "$T/"
chmod 755 "$T/$(basename "$SELF")" "$T/testlib.sh"
SELF=$T/$(basename "$SELF")

echo "== cmake --install"
cmake --install "$BUILD" --prefix "$PREFIX" >"$T/install.log" || {
  cat "$T/install.log"
  fail "cmake --install failed"
}
# The manifest of each install, kept where tools/uninstall.sh finds it (the next install
# overwrites the build's own).
mkdir -p "$T/installed" "$T/staged"
cp "$BUILD/install_manifest.txt" "$T/installed/"
# Every installed file and link is in the manifest, and the manifest names nothing else.
diff <(find "$PREFIX" \( -type f -o -type l \) | sort) <(sort "$T/installed/install_manifest.txt") ||
  fail "install_manifest.txt and the installed tree differ"
DESTDIR=$T/stage cmake --install "$BUILD" --prefix /opt/kalvendo --strip >"$T/stage.log" || fail "the staged install failed"
cp "$BUILD/install_manifest.txt" "$T/staged/"
layout() { (cd "$1" && find . \( -type f -o -type l \) -printf '%p %l\n' | sort); }
diff <(layout "$PREFIX") <(layout "$T/stage/opt/kalvendo") || fail "DESTDIR gives another tree"
# --strip leaves no debugging information in the programs; the plain install keeps it.
debug_sections() { readelf -S --wide "$1" | grep -c '\.debug_' || true; }
for f in lib/kalvendo/kalvendo lib/kalvendo/kalvendo_output.so lib/kalvendo/tolvik; do
  [ "$(debug_sections "$T/stage/opt/kalvendo/$f")" -eq 0 ] || fail "--strip left debugging information in $f"
done
[ "$(debug_sections "$PREFIX/lib/kalvendo/kalvendo")" -gt 0 ] || echo "note: this build has no debugging information"
DESTDIR=$T/stage bash "$UNINSTALL" "$T/staged" >/dev/null || fail "uninstall.sh failed on the staged tree"
[ -d "$T/stage/opt/kalvendo" ] && [ -z "$(find "$T/stage/opt/kalvendo" -mindepth 1)" ] || {
  find "$T/stage/opt/kalvendo"
  fail "uninstall.sh left files or folders, or took the prefix"
}
for f in bin/kalvendo bin/actsim lib/kalvendo/kalvendo_output.so lib/kalvendo/tolvik lib/kalvendo/_zorvel lib/kalvendo/kalvendo_manual.pdf \
  lib/kalvendo/kalvendo_template.xltx lib/kalvendo/plus.gif lib/kalvendo/kalvendo.ico \
  share/applications/kalvendo.desktop share/icons/hicolor/32x32/apps/kalvendo.png; do
  [ -e "$PREFIX/$f" ] || fail "not installed: $f"
done
grep -qx "Exec=kalvendo" "$PREFIX/share/applications/kalvendo.desktop" || fail "the desktop entry does not start kalvendo"
grep -qx "Icon=kalvendo" "$PREFIX/share/applications/kalvendo.desktop" || fail "the desktop entry has no icon"

# The user: nobody for root (the prefix stays root's); else the test's own user, who then may
# not write under the prefix either.
if [ "$(id -u)" -eq 0 ]; then
  chown -R root:root "$PREFIX"
  chmod -R go-w "$PREFIX"
  RUN=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  OWNER=65534:65534
else
  chmod -R a-w "$PREFIX"
  RUN=()
  OWNER=$(id -u):$(id -g)
fi
HOME_DIR=$T/home
mkdir -p "$T/desktop"
printf '#!/bin/sh\nprintf "%%s" "$1" >"$HOME/opened"\n' >"$T/desktop/xdg-open"
chmod 755 "$T/desktop" "$T/desktop/xdg-open"
mkdir -p "$HOME_DIR/runtime"
chown -R "$OWNER" "$HOME_DIR"
chmod 700 "$HOME_DIR/runtime"
snapshot() { (cd "$PREFIX" && find . -printf '%p %s %T@ %m %U\n' | sort); }
snapshot >"$T/before"

echo "== the installed programs, as user $OWNER"
status=0
"${RUN[@]}" env -i PATH="$PREFIX/bin:$T/desktop:/usr/bin:/bin" HOME="$HOME_DIR" XDG_RUNTIME_DIR="$HOME_DIR/runtime" \
  XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" LANG=C.UTF-8 \
  xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" dbus-run-session -- bash "$SELF" --as-user "$KEYS" || status=$?
[ "$status" -eq 0 ] || fail "the installed programs did not work for the user"

snapshot >"$T/after"
diff "$T/before" "$T/after" || fail "something was written under the prefix"
for f in Kalvendo.ini holidays.dat registry.sqlite; do
  [ "$(stat -c %u "$HOME_DIR/.config/kalvendo/$f")" = "${OWNER%%:*}" ] || fail "$f is not the user's"
done

echo "== tools/uninstall.sh"
user_files() { (cd "$HOME_DIR" && find . -printf '%p %s %T@\n' | sort); }
user_files >"$T/user-before"
bash "$UNINSTALL" "$T/installed" || fail "uninstall.sh failed"
[ -z "$(find "$PREFIX" -mindepth 1)" ] || {
  find "$PREFIX" -mindepth 1
  fail "uninstall.sh left files, links or folders under the prefix"
}
diff "$T/user-before" <(user_files) || fail "uninstall.sh touched the user's files"
echo "PASS"
