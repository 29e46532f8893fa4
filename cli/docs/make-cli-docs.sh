#!/usr/bin/env bash
# Writes the manual page and the bash completion of vellora-cli from the program's own help:
# `vellora-cli --help` lists the commands, `vellora-cli COMMAND --help` gives each command's
# usage and options. Run at build time, so that both follow every command added or changed.
#
# Usage: make-cli-docs.sh VELLORA_CLI MAN_PAGE COMPLETION
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 VELLORA_CLI MAN_PAGE COMPLETION" >&2; exit 2; }
cli=$1 man_page=$2 completion=$3

version="$("$cli" --version | awk '{ print $NF }')"
# The command table, as the program prints it: "  NAME  summary" under "Commands:".
mapfile -t command_lines < <("$cli" --help | awk '/^Commands:/ { listing = 1; next } listing && /^  [a-z]/ { print } listing && /^$/ { exit }')
[ ${#command_lines[@]} -gt 0 ] || { echo "$0: $cli --help lists no commands" >&2; exit 1; }
commands=()
for line in "${command_lines[@]}"; do commands+=("$(awk '{ print $1 }' <<<"$line")"); done

# Text for roff: backslashes doubled, a line starting with "." or "'" protected.
roff_text() { sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/" -e 's/-/\\-/g'; }

# OPTION lines of a command's help ("  -o, --output OUT   what it is"): "NAMES<TAB>VALUE", the names
# space-separated, VALUE empty for a flag. Options shown in the usage line only are added too.
options_of() {
  awk '
    function add(names, value) { if (!(names in seen)) { seen[names] = 1; order[++n] = names; values[names] = value } else if (values[names] == "" || (value ~ /\|/ && values[names] !~ /\|/)) values[names] = value }
    /^Usage:/ {
      for (i = 1; i <= NF; i++) {
        word = $i; gsub(/[][]/, "", word)
        if (word ~ /^--?[a-z]/) { value = (i < NF && $(i + 1) !~ /^[[-]/) ? $(i + 1) : ""; gsub(/[][]/, "", value); usage[word] = value }
      }
      next
    }
    /^ +-/ {
      spec = $0; sub(/^ +/, "", spec); sub(/  .*$/, "", spec)
      count = split(spec, words, /[ ,]+/); names = ""; value = ""
      for (i = 1; i <= count; i++) { if (words[i] ~ /^-/) names = names (names == "" ? "" : " ") words[i]; else if (words[i] != "") value = words[i] }
      add(names, value)
    }
    END {
      for (word in usage) { known = 0; for (k = 1; k <= n; k++) if ((" " order[k] " ") ~ (" " word " ")) { known = 1; if (usage[word] ~ /\|/ && values[order[k]] !~ /\|/) values[order[k]] = usage[word] } if (!known) add(word, usage[word]) }
      for (k = 1; k <= n; k++) printf "%s\t%s\n", order[k], values[order[k]]
    }'
}

# --- The manual page.
{
  printf '.TH VELLORA\\-CLI 1 "" "Vellora %s" "User Commands"\n' "$version"
  printf '.SH NAME\nvellora\\-cli \\- edit PDF documents from the command line with the Vellora engine\n'
  printf '.SH SYNOPSIS\n.B vellora\\-cli\n.I COMMAND\n.RI [ ARGUMENTS ]\n.br\n.B vellora\\-cli \\-\\-version\n.br\n.B vellora\\-cli \\-\\-help\n'
  printf '.SH DESCRIPTION\n'
  printf 'Vellora edits PDF documents entirely on this machine. Its command line runs the same engine as the desktop program. Input files are never changed; outputs are written completely or not at all, and never over one of the inputs.\n'
  printf '.SH COMMANDS\n'
  for i in "${!commands[@]}"; do
    name=${commands[$i]}
    summary="$(sed -E 's/^ +[^ ]+ +//' <<<"${command_lines[$i]}")"
    printf '.SS %s\n' "$name"
    printf '%s.\n' "${summary^}" | roff_text
    printf '.PP\n.nf\n'
    "$cli" "$name" --help | roff_text
    printf '.fi\n'
  done
  printf '.SH OPTIONS\n.TP\n.B \\-\\-version\nPrint the version and exit.\n.TP\n.B \\-\\-help\nList the commands; after a command, describe its arguments.\n'
  printf '.SH EXIT STATUS\n.TP\n.B 0\nSuccess.\n.TP\n.B 1\nThe operation failed; the reason is on standard error and nothing was written.\n.TP\n.B 2\nWrong arguments.\n'
  printf '.SH OUTPUT\nResults are printed as JSON on standard output. Progress is shown on standard error when it is a terminal.\n'
} >"$man_page.tmp"
mv "$man_page.tmp" "$man_page"

# --- The bash completion.
{
  printf '# bash completion for vellora-cli %s, generated from its --help output.\n\n' "$version"
  printf '_vellora_cli_files() {\n'
  printf '  local IFS=$'"'"'\\n'"'"'\n'
  printf '  compopt -o filenames 2>/dev/null\n'
  printf '  COMPREPLY=($(compgen -f -- "$1"))\n'
  printf '}\n\n'
  printf '_vellora_cli() {\n'
  printf '  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} options=\n'
  printf '  COMPREPLY=()\n'
  printf '  if [ "$COMP_CWORD" -eq 1 ]; then\n'
  printf '    COMPREPLY=($(compgen -W "%s --help --version" -- "$cur"))\n' "${commands[*]}"
  printf '    return\n'
  printf '  fi\n'
  printf '  case ${COMP_WORDS[1]} in\n'
  for name in "${commands[@]}"; do
    all_names=() value_cases=()
    while IFS=$'\t' read -r names value; do
      [ -n "$names" ] || continue
      read -ra split_names <<<"$names"
      all_names+=("${split_names[@]}")
      [ -n "$value" ] || continue
      pattern="$(tr ' ' '|' <<<"$names")"
      # "4|6|8", "N|all": the words offered; a file-like placeholder: files; anything else
      # (a number) has nothing to offer.
      if [[ "$value" == *"|"* ]]; then
        choices="$(tr '|' '\n' <<<"$value" | grep -vE '^[A-Z]' | tr '\n' ' ' | sed 's/ $//')"
        value_cases+=("      $pattern) COMPREPLY=(\$(compgen -W \"$choices\" -- \"\$cur\")); return ;;")
      elif [[ "$value" =~ ^(OUT|FILE|CONFIG|DIR|PATH)|\.[a-z]+$ ]]; then
        value_cases+=("      $pattern) _vellora_cli_files \"\$cur\"; return ;;")
      else
        value_cases+=("      $pattern) return ;;")
      fi
    done < <("$cli" "$name" --help | options_of)
    printf '    %s)\n' "$name"
    printf '      options="%s"\n' "$(printf '%s\n' "${all_names[@]}" --help | awk '!seen[$0]++' | tr '\n' ' ' | sed 's/ $//')"
    if [ ${#value_cases[@]} -gt 0 ]; then
      printf '      case $prev in\n'
      printf '  %s\n' "${value_cases[@]}"
      printf '      esac\n'
    fi
    printf '      ;;\n'
  done
  printf '  esac\n'
  printf '  if [[ $cur == -* ]]; then\n'
  printf '    COMPREPLY=($(compgen -W "$options" -- "$cur"))\n'
  printf '  else\n'
  printf '    _vellora_cli_files "$cur"\n'
  printf '  fi\n'
  printf '}\n'
  printf 'complete -F _vellora_cli vellora-cli\n'
} >"$completion.tmp"
mv "$completion.tmp" "$completion"
