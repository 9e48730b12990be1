#!/usr/bin/env bash
# KeyNamesInTextsTest.sh <source tree>: the program's own texts (tooltips, labels, messages) name
# the keys as this platform's keyboards do (Alt, Ctrl), never as another platform's ("option key",
# "opt-click", the option sign). Stored key names and the older formats' words are not texts in
# quotes of this kind, so they are not caught.
set -euo pipefail
source_tree=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cd "$source_tree"
# A string literal holding one of the words; comments are left alone.
found=$(grep -rnI -i -E '"[^"]*(opt-click|option-click|option[ -]key|option-drag|⌥)[^"]*"' src app |
  grep -v -E '^[^:]+:[0-9]+:[[:space:]]*//' || true)
if [ -n "$found" ]; then
  echo "FAIL: texts that name another platform's keys (say Alt, as the other texts do):" >&2
  echo "$found" >&2
  exit 1
fi
echo "key names in texts: none of another platform's"
