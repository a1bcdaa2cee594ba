#!/usr/bin/env bash
# An install into a prefix of the user's choice names the installed program by its absolute path in the
# desktop entry, so that the menu entry starts it before the prefix's bin folder is on the PATH.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)/with space/.local"
trap 'rm -rf "$(dirname "$(dirname "$prefix")")"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
entry="$prefix/share/applications/quanvel.desktop"
grep -qxF "Exec=\"$prefix/bin/quanvel\" %f" "$entry" || { echo "Exec line: $(grep '^Exec=' "$entry")" >&2; exit 1; }
grep -qxF "TryExec=$prefix/bin/quanvel" "$entry" || { echo "TryExec line: $(grep '^TryExec=' "$entry")" >&2; exit 1; }
[ -x "$prefix/bin/quanvel" ]
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi
