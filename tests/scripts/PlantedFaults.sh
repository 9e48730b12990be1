# Sourced by the tests of the check scripts: a scratch copy of the tree, faults planted in it and
# the check's verdicts counted. The sourcing test sets `checker` (the script's name under scripts/)
# and passes on its arguments; it copies what its check reads into "$work/tree" itself.
source_tree=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {
  "$work/tree/scripts/$checker" "$work/tree" >"$work/out" 2>&1
}

passes() {
  local what=$1
  if ! check; then
    echo "FAIL: $checker refused $what:" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

# fails_on <what> <text the report must hold>
fails_on() {
  local what=$1 expected=$2
  if check; then
    echo "FAIL: $checker passed $what" >&2
    failures=$((failures + 1))
  elif ! grep -qF -- "$expected" "$work/out"; then
    echo "FAIL: $checker refused $what without saying \"$expected\":" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

# plant <file under the copy> <text>: the copy with that file holding the text at its end, and
# nothing else planted before.
planted=()
plant() {
  local file
  for file in "${planted[@]}"; do
    if [ -f "$source_tree/$file" ]; then
      cp "$source_tree/$file" "$work/tree/$file"
    else
      rm -f "$work/tree/$file"
    fi
  done
  planted=()
  add "$@"
}

# add <file under the copy> <text>: more planted text at the file's end.
add() {
  mkdir -p "$(dirname "$work/tree/$1")"
  printf '%s\n' "$2" >>"$work/tree/$1"
  planted+=("$1")
}
