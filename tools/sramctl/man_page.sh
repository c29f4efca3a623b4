#!/bin/sh
# Makes sramctl's man page with help2man from the program just built:
#   man_page.sh HELP2MAN SRAMCTL INCLUDE PAGE
# help2man renders `sramctl --help` and `--version` and takes INCLUDE (the
# sections --help does not hold). Added here, from sramctl itself: a
# COMMANDS section with each command's own help (`sramctl help CMD`, every
# command found by walking the Commands lists down from the top), and the
# exit statuses as the EXIT STATUS section instead of a part of OPTIONS.
set -eu
help2man=$1 sramctl=$2 include=$3 page=$4
generated=$page.h2m

# 72 columns: the page indents them by 7.
export COLUMNS=72

# The commands a help text lists, one a line.
commands_of() {
    "$sramctl" help "$@" | awk '/^Commands:$/ { on = 1; next }
                                on && /^  [^ ]/ { print $1; next }
                                on && !/^   / { on = 0 }'
}

# Every command path under the one given, parents first.
walk() {
    for command in $(commands_of "$@"); do
        echo "$* $command" | sed 's/^ //'
        walk "$@" "$command"
    done
}

# Text as roff shows it verbatim: backslashes and minus signs escaped, and
# no line taken for a request.
verbatim() {
    sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

{
    echo "[COMMANDS]"
    printf '%s\n' "Each command's help, as \\fBsramctl help\\fR \\fICOMMAND\\fR tells it."
    walk | while read -r path; do
        echo ".SS \"sramctl $path\""
        echo ".nf"
        # shellcheck disable=SC2086 # a path is words
        "$sramctl" help $path | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' | verbatim
        echo ".fi"
    done
    echo "[EXIT STATUS]"
    "$sramctl" --help | awk '/^Exit status:$/ { on = 1; next } on && /^$/ { exit }
                             on { print }' |
        awk '/^  [^ ]/ { sub(/^ +/, ""); status = $1; sub(/^[^ ]+ +/, "");
                         printf ".TP\n.B %s\n%s\n", status, $0; next }
             { sub(/^ +/, ""); print }' | sed -e 's/\\/\\e/g' -e 's/-/\\-/g'
} >"$generated"

"$help2man" --no-info --name="inspect and change the battery-backed SRAM through razaziz" \
    --include="$include" --include="$generated" --output="$page.full" "$sramctl"
# The exit statuses have their own section: not also a part of OPTIONS.
awk '/^\.SS "Exit status:"$/ { skip = 1; next }
     skip && /^\.(PP|SS|SH)/ { skip = 0 }
     !skip' "$page.full" >"$page"
rm -f "$page.full" "$generated"
