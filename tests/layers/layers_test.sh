#!/usr/bin/env bash
# Checks the stack of src/: every folder includes only folders below it, the
# window session includes only the C++ standard library besides them, and the
# platform layer nothing of the core.
# Usage: layers_test.sh SRC_DIR
set -euo pipefail
src=$1

# Each folder's place in the stack; a folder may include its own files and
# those of folders with a lower rank. Folders of one rank are siblings and
# include nothing of each other.
declare -A rank=([base]=0 [platform]=1 [archive]=2 [extract]=3 [write]=4 [session]=5
                 [preview]=6 [cli]=6 [app]=7 [win32]=7)

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

for folder in "$src"/*/; do
  name=$(basename "$folder")
  [[ -v rank[$name] ]] || { fail "src/$name has no place in the stack"; continue; }
  while IFS=: read -r file line target; do
    included=${target%%/*}
    [[ $included == "$name" ]] && continue
    if [[ ! -v rank[$included] ]]; then
      fail "${file#"$src"/}:$line includes $target, from no folder of the stack"
    elif ((rank[$included] >= rank[$name])); then
      fail "${file#"$src"/}:$line includes $target, which is not below src/$name"
    fi
  done < <(grep -rnoE '^#include "[^"]+"' "$folder" | sed -E 's/:#include "([^"]+)"$/:\1/')
done

# The session is the window's logic without a toolkit or a system: nothing
# but the standard library (names without ".h" or a folder) from outside src/.
if [[ -d $src/session ]]; then
  while IFS= read -r hit; do
    fail "${hit#"$src"/} is neither the standard library nor a folder below the session"
  done < <(grep -rnE '^#include <' "$src/session" | grep -vE '#include <[a-z_0-9]+>' || true)
fi

if ((failures > 0)); then
  echo "$failures include(s) break the stack"
  exit 1
fi
echo "every include points down"
