#!/usr/bin/env bash
# Checks the generated manual page and bash completion against the program they describe:
# every command of `vellora-cli --help` and every option its own help lists must be in both,
# the page must format without warnings, and completion must offer what fits where it is asked.
#
# Usage: cli_docs_test.sh VELLORA_CLI MAN_PAGE COMPLETION
set -uo pipefail
cli=$1 man_page=$2 completion=$3
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }

warnings="$(groff -man -Tascii -ww -z "$man_page" 2>&1)"
[ -z "$warnings" ] || fail "the manual page formats with warnings: $warnings"
page="$(groff -man -Tascii -P-c -P-b -P-u "$man_page" 2>/dev/null)"

# shellcheck source=/dev/null
source "$completion"
# complete_words WORD...: what completion offers for the last word, one per line.
complete_words() {
  COMP_WORDS=(vellora-cli "$@")
  COMP_CWORD=$(($# ))
  COMPREPLY=()
  _vellora_cli
  printf '%s\n' "${COMPREPLY[@]}"
}
offers() { # offers WORD WORD...: completing after the words offers WORD
  local offered
  offered="$(complete_words "${@:2}")"
  grep -qxF -- "$1" <<<"$offered"
}

mapfile -t commands < <("$cli" --help | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 }')
[ ${#commands[@]} -ge 8 ] || fail "vellora-cli --help lists ${#commands[@]} commands"
for command in "${commands[@]}"; do
  usage="$("$cli" "$command" --help | head -n 1)"
  grep -qF -- "$usage" <<<"$page" || fail "the manual page lacks \"$usage\""
  offers "$command" "${command:0:2}" || fail "completion does not offer $command"
  for option in $("$cli" "$command" --help | grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '--?[a-z-]+'); do
    grep -qF -- "$option" <<<"$page" || fail "the manual page lacks $command $option"
    offers "$option" "$command" "${option:0:2}" || fail "completion does not offer $command $option"
  done
done

# Values: the listed choices after a choice option, files after an output, nothing made up.
[ "$(complete_words flatten --dpi "" | tr '\n' ' ')" = "4 6 8 " ] || fail "flatten --dpi does not offer 4 6 8"
offers all render --page "" || fail "render --page does not offer all"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/report.pdf"
offers "$scratch/report.pdf" info "$scratch/rep" || fail "info does not complete a file name"
offers "$scratch/report.pdf" render in.pdf -o "$scratch/rep" || fail "render -o does not complete a file name"
[ -z "$(complete_words serve --port "")" ] || fail "serve --port offers something for a number"
offers --version "--v" || fail "completion does not offer --version"

[ "$failures" -eq 0 ] && echo "manual page and completion match vellora-cli's help (${#commands[@]} commands)"
exit "$((failures > 0))"
