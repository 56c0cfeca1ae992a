#!/usr/bin/env bash
# The desktop entries the install lays down pass desktop-file-validate; hints are reported but allowed (a text editor under Development draws one).
set -euo pipefail
src=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for entry in vornpro pixo; do
  sed "s|@PREFIX@|/opt/vornpro|g" "$src/scripts/desktop/$entry.desktop.in" > "$out/$entry.desktop"
  report=$(desktop-file-validate "$out/$entry.desktop" 2>&1) || { echo "$report"; exit 1; }
  [ -z "$report" ] || echo "$report"
done
grep -q '^Exec=/opt/vornpro/vornpro %f$' "$out/vornpro.desktop"
grep -q '^MimeType=.*text/html;' "$out/vornpro.desktop"
