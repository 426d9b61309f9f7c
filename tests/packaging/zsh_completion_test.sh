#!/usr/bin/env bash
# zsh reads the completion script of folivo-cli and finds an argument description for every flag the bash
# script offers (both come from the same tables; this catches one zsh would choke on).
#   zsh_completion_test.sh ZSH_SCRIPT BASH_SCRIPT
set -uo pipefail
zsh_script=$1 bash_script=$2
if ! command -v zsh >/dev/null; then
  echo "SKIP: zsh is missing; scripts/setup.sh installs it"
  exit 77
fi
out=$(zsh -n "$zsh_script" 2>&1) || { echo "FAIL: zsh -n: $out"; exit 1; }
head -n1 "$zsh_script" | grep -qx '#compdef folivo-cli' || { echo "FAIL: no #compdef line"; exit 1; }
flags=$(grep -o "compgen -W '--[^']*'" "$bash_script" | head -n1 | grep -oE -- '--[a-z0-9-]+')
[ -n "$flags" ] || { echo "FAIL: no flags found in $bash_script"; exit 1; }
failed=0
for flag in $flags; do
  grep -qE -- "(\*$flag[=[]|,$flag[=}])" "$zsh_script" || { echo "FAIL: no zsh description for $flag"; failed=1; }
done
[ $failed -eq 0 ] && echo "zsh reads the completion script and knows every flag"
exit $failed
