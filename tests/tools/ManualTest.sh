#!/bin/bash
# The built manual holds every chapter and section heading of its source, as text, and no page
# ends with a heading whose text is on the next one.
# Usage: ManualTest.sh SOURCE.md MANUAL.pdf
set -u
source_md=$1 pdf=$2
[ -s "$pdf" ] || { echo "no manual at $pdf"; exit 1; }
# One line of text, ligatures spelt out: a heading may wrap, and "fi" may be set as one glyph.
as_text() { pdftotext "$@" - | sed 's/\xef\xac\x80/ff/g; s/\xef\xac\x81/fi/g; s/\xef\xac\x82/fl/g' | tr '\n\f' '  ' | tr -s ' '; }
text=$(as_text "$pdf") || { echo "pdftotext failed"; exit 1; }
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "${pages:-0}" -ge 2 ] || { echo "only ${pages:-0} page(s)"; exit 1; }
missing=0 headings=0
while IFS= read -r heading; do
  headings=$((headings + 1))
  if ! grep -qF -- "$heading" <<<"$text"; then
    echo "missing heading: $heading"
    missing=$((missing + 1))
  fi
done < <(sed -n 's/^##* //p' "$source_md")
[ "$headings" -ge 10 ] || { echo "only $headings headings in the source"; exit 1; }
# A page's text without its number at the foot.
stranded=0
for ((p = 1; p < pages; p++)); do
  page=$(as_text -f "$p" -l "$p" "$pdf" | sed 's/ *$//; s/ *[0-9]*$//')
  while IFS= read -r heading; do
    if [[ "$page" == *"$heading" ]]; then
      echo "heading at the foot of page $p: $heading"
      stranded=$((stranded + 1))
    fi
  done < <(sed -n 's/^##* //p' "$source_md")
done
echo "$headings headings, $pages pages, $missing missing, $stranded at the foot of a page"
[ "$missing" -eq 0 ] && [ "$stranded" -eq 0 ]
