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
unplant() {
  local file
  for file in "${planted[@]}"; do
    if [ -f "$source_tree/$file" ]; then
      cp "$source_tree/$file" "$work/tree/$file"
    else
      rm -f "$work/tree/$file"
    fi
  done
  planted=()
}
plant() {
  unplant
  add "$@"
}

# swap <file under the copy> <text> <new text>: the copy with the first place the file holds that
# text changed to the new text, and nothing else planted before. Sets swapped_line to the number
# of the line changed. A text the file no longer holds fails the test: the plant must follow it.
swap() {
  local file=$1 from=$2 to=$3 content
  unplant
  content=$(<"$work/tree/$file")
  if [[ $content != *"$from"* ]]; then
    echo "FAIL: $file no longer holds the text to plant a fault in: $from" >&2
    failures=$((failures + 1))
    swapped_line=0
    return
  fi
  swapped_line=$(grep -nF -- "${from%%$'\n'*}" "$work/tree/$file" | head -n 1 | cut -d: -f1)
  printf '%s\n' "${content/"$from"/"$to"}" >"$work/tree/$file"
  planted+=("$file")
}

# add <file under the copy> <text>: more planted text at the file's end.
add() {
  mkdir -p "$(dirname "$work/tree/$1")"
  printf '%s\n' "$2" >>"$work/tree/$1"
  planted+=("$1")
}
