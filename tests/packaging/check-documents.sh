#!/usr/bin/env bash
# The documents keep up with the program: the readme, the help page and the man page name
# both palette file types, and the man page's ENVIRONMENT section names every variable the
# program reads, its own (found in the sources) and the settings folder's.
#   check-documents.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

man_page="$source_dir/packaging/pigmora.1"
documents=("$source_dir/resources/docs/readme.txt" "$source_dir/resources/docs/Pigmora.html" "$man_page")
for document in "${documents[@]}"; do
    for pattern in '*.plt' '*.gpl'; do
        grep -Fq "$pattern" "$document" || fail "$(basename "$document") does not name $pattern palette files"
    done
    grep -Fq "GIMP" "$document" || fail "$(basename "$document") does not say the *.gpl files are GIMP palettes"
done

environment="$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' "$man_page")"
[ -n "$environment" ] || fail "the man page has no ENVIRONMENT section"
variables="$(grep -rhoE 'q(getenv|EnvironmentVariable[A-Za-z]*)\("[A-Z_]+"' "$source_dir/src" | grep -oE '[A-Z_]{2,}' | sort -u)"
[ -n "$variables" ] || fail "found no environment variable read in the sources; has the way they are read changed?"
for variable in $variables XDG_CONFIG_HOME; do
    grep -Fq "$variable" <<<"$environment" || fail "the man page's ENVIRONMENT section does not name $variable"
done
[ "$failed" -eq 0 ] && echo "ok: palette types in ${#documents[@]} documents; the man page names" $variables XDG_CONFIG_HOME
exit "$failed"
