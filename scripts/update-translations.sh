#!/usr/bin/env bash
# Gathers the texts the program shows from the sources into the translation files, one per
# language: translations/torvane_<language>.ts, built into the desktop program. The core marks its
# texts with USER_TEXT("torvane", "...") (shell/user_text.h), which lupdate reads as
# QT_TRANSLATE_NOOP, so they all land in the one context "torvane"; the desktop program's own
# texts are tr() of its classes, each class a context. Translations already in the files are kept; texts no source holds any
# more are dropped. Fill in the new ones (Qt Linguist, or by hand: no entry may stay
# "unfinished"), then run the test translations_complete.
#
#   scripts/update-translations.sh            update the files
#   scripts/update-translations.sh --into DIR write them into DIR instead (the test compares)
#
# LUPDATE names the lupdate to run (default: Qt 6's, from PATH or /usr/lib/qt6/bin).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The source folders whose texts go into the files: the Qt-free core and the desktop program (the
# command line and the automation client speak English only).
source_folders=(app cad check commands dxf engine geometry net relays scripted settings shell terminals wires wiring)
languages=(ja en)

out="$root/translations"
if [[ "${1:-}" == "--into" ]]; then
  out="$2"
fi

lupdate="${LUPDATE:-}"
if [[ -z "$lupdate" ]]; then
  lupdate="$(command -v lupdate-qt6 || command -v /usr/lib/qt6/bin/lupdate || true)"
fi
if [[ -z "$lupdate" ]]; then
  echo "update-translations: lupdate (Qt 6, Debian package qt6-l10n-tools) is not installed" >&2
  exit 1
fi

sources=()
for folder in "${source_folders[@]}"; do
  sources+=("$root/src/$folder")
done

mkdir -p "$out"
for language in "${languages[@]}"; do
  file="$out/torvane_$language.ts"
  if [[ "$out" != "$root/translations" && -f "$root/translations/torvane_$language.ts" ]]; then
    cp "$root/translations/torvane_$language.ts" "$file"
  fi
  # lupdate parses C++ loosely and notes the out-of-line members of classes it did not see.
  "$lupdate" -silent -no-obsolete -locations none -extensions cpp,h -I "$root/src" \
    -tr-function-alias QT_TRANSLATE_NOOP+=USER_TEXT -target-language "$language" \
    "${sources[@]}" -ts "$file" 2> >(grep -v 'Ignoring definition of undeclared qualified class' >&2)
done
