#!/usr/bin/env bash
# Removes what `cmake --install` put in place, as its install_manifest.txt lists it: the files and
# links, then the folders they leave empty, up to the install's prefix (which stays). Nothing else
# is touched: the users' own folders (~/.config/kalvendo, their databases and exports) are not in
# the manifest.
#   bash tools/uninstall.sh [BUILD_DIR]      (default: build; as root for a prefix you may not write)
# A staged install (DESTDIR=... cmake --install) is removed with the same DESTDIR: the manifest
# names the files without it.
set -euo pipefail
BUILD=${1:-build}
MANIFEST=$BUILD/install_manifest.txt
[ -f "$MANIFEST" ] || {
  echo "No install to remove: $MANIFEST is missing (cmake --install writes it)." >&2
  exit 1
}
# The prefix is the folder above the commands' bin.
PREFIX=$(sed -n 's#^\(.*\)/bin/kalvendo$#\1#p' "$MANIFEST" | head -n 1)
STAGE=${DESTDIR:-}
STAGE=${STAGE%/}
[ -n "$PREFIX" ] || {
  echo "$MANIFEST does not list bin/kalvendo: not an install of this program." >&2
  exit 1
}
status=0
folders=()
while IFS= read -r f || [ -n "$f" ]; do
  [ -n "$f" ] || continue
  f=$STAGE$f
  case "$f" in "$STAGE$PREFIX"/*) ;; *)
    echo "Skipped, outside $STAGE$PREFIX: $f" >&2
    continue
    ;;
  esac
  if [ -L "$f" ] || [ -f "$f" ]; then
    rm -f -- "$f" || status=1
  fi
  folders+=("$(dirname -- "$f")")
done <"$MANIFEST"
PREFIX=$STAGE$PREFIX
# Deepest first, so that a folder emptied by its subfolders' removal goes too.
printf '%s\n' "${folders[@]}" | sort -u | awk '{ print length, $0 }' | sort -rn | cut -d' ' -f2- |
  while IFS= read -r d; do
    while [ "$d" != "$PREFIX" ] && [ "${d#"$PREFIX"/}" != "$d" ] && rmdir -- "$d" 2>/dev/null; do
      d=$(dirname -- "$d")
    done
  done
echo "Removed the install under $PREFIX."
exit "$status"
