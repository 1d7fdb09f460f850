#!/bin/bash
# A module loaded by a program that resolves its references to the program's own code in the
# program (kalvendo's export and printing module).
#
# module_exports.sh list MODULE PREFIX
#   writes PREFIX.dynlist, the symbols the program exports: every symbol the module takes from
#   outside, and the data both may hold a copy of (inline variables, statics of inline functions,
#   their guards), which must be the program's one copy; and PREFIX.undefined, linker options
#   that make the program hold what the module takes even where its own code does not call it.
#   Each file is rewritten only when it changes.
# module_exports.sh check MODULE PROGRAM
#   fails, naming them, when symbols the module needs are in neither the program's exports nor
#   the libraries the module loads: the module would not load.
set -euo pipefail
mode=$1 module=$2

# Weak references ("w", "v") may stay unresolved.
needed() { nm -D --undefined-only "$module" | awk '$1 == "U" { sub(/@.*/, "", $2); print $2 }' | sort -u; }
defined() { nm -D --defined-only "$@" | awk 'NF == 3 { sub(/@.*/, "", $3); print $3 }'; }

case $mode in
list)
  prefix=$3
  syms=$(needed)
  shared=$(nm -D --defined-only "$module" | awk '$2 ~ /^[uVv]$/ { sub(/@.*/, "", $3); print $3 }' | sort -u)
  { echo "{"; sort -u <<<"$syms"$'\n'"$shared" | sed '/^$/d; s/.*/  &;/'; echo "};"; } >"$prefix.dynlist.new"
  sed 's/^/--undefined=/' <<<"$syms" >"$prefix.undefined.new"
  for kind in dynlist undefined; do
    if cmp -s "$prefix.$kind.new" "$prefix.$kind"; then rm "$prefix.$kind.new"; else mv "$prefix.$kind.new" "$prefix.$kind"; fi
  done
  ;;
check)
  program=$3
  mapfile -t libs < <(ldd "$module" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }')
  missing=$(comm -23 <(needed) <(defined "$program" "${libs[@]}" | sort -u))
  if [ -n "$missing" ]; then
    echo "$program lacks $(wc -l <<<"$missing") symbol(s) that $module needs:" >&2
    sed 's/^/  /' <<<"$missing" >&2
    exit 1
  fi
  ;;
*)
  echo "usage: $0 list MODULE PREFIX | check MODULE PROGRAM" >&2
  exit 2
  ;;
esac
