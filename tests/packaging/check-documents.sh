#!/usr/bin/env bash
# The documents keep up with the program: the readme, the help page and the man page name
# both palette file types, the man page's ENVIRONMENT section names every variable the
# program reads, its own (found in the sources) and the settings folder's, and the command
# line sections of the man page, the README, the help page and the readme name every long
# option that `pigmora --help` lists.
#   check-documents.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir="$1"
program="$2"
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
# The options go one way: every option the parser lists must be documented, while a
# document may describe an option before the parser offers it.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$scratch" \
    timeout 30 "$program" --help >"$scratch/help" || fail "$program --help ended with status $?"
# Qt lists each option's names from the third column, two blanks before its description;
# the descriptions' wrapped lines start further in.
options="$(sed -nE 's/^  (-[^ ].*)$/\1/p' "$scratch/help" | sed -E 's/ {2,}.*//' \
    | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u || true)"
[ -n "$options" ] || fail "found no long option in the output of --help; has its layout changed?"

# The text of a section: the man page's by its .SH name, the README's by its ## title, the help
# page's by its id, the readme's by the title above its line of dashes.
man_section() { sed -n "/^\.SH $1\$/,/^\.SH /p" "$man_page" | sed 's/\\-/-/g'; }
readme_md_section() { awk -v title="## $1" '/^## / { inside = ($0 == title) } inside' "$source_dir/README.md"; }
help_page_section() {
    awk -v start="<h2 id=\"$1\">" 'index($0, "<h2") == 1 { inside = (index($0, start) == 1) } inside' \
        "$source_dir/resources/docs/Pigmora.html"
}
readme_txt_section() {
    awk -v title="$1" '{ line[NR] = $0 }
        END { for (i = 1; i <= NR; i++) { if (line[i + 1] ~ /^-+$/) inside = (line[i] == title); if (inside) print line[i] } }' \
        "$source_dir/resources/docs/readme.txt"
}
names_option() { grep -Eq -- "(^|[^a-z-])$2([^a-z0-9-]|\$)" <<<"$1"; }
check_options() {
    local where="$1" text="$2"
    [ -n "$text" ] || { fail "$where is missing"; return; }
    for option in $options; do
        names_option "$text" "$option" || fail "$where does not name $option"
    done
}
check_options "the man page's OPTIONS section" "$(man_section OPTIONS)"
check_options "the README's \"Command line\" section" "$(readme_md_section "Command line")"
check_options "the help page's \"command-line\" section" "$(help_page_section command-line)"
check_options "the readme's \"Command line\" section" "$(readme_txt_section "Command line")"

[ "$failed" -eq 0 ] && echo "ok: palette types in ${#documents[@]} documents; the man page names" $variables XDG_CONFIG_HOME \
    "and the command line sections name" $options
exit "$failed"
