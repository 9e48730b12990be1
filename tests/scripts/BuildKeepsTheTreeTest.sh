#!/usr/bin/env bash
# BuildKeepsTheTreeTest.sh <source tree>: `scripts/build release` after the test run's
# `VERBEXA_WERROR=ON scripts/build release` reuses the program it built, with nothing to build
# again; VERBEXA_WERROR=OFF still takes the setting back. Tried with the real cmake and ninja on
# a one-file project in a scratch tree, built by a copy of the script.
set -euo pipefail
source_tree=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/tree/scripts"
cp "$source_tree/scripts/build" "$work/tree/scripts/"
cat >"$work/tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(BuildKeepsTheTree CXX)
option(VERBEXA_WERROR "Treat warnings as errors" OFF)
option(VERBEXA_TESTS "" ON)
option(VERBEXA_BENCH "" ON)
add_executable(verbexa main.cpp)
if(VERBEXA_WERROR)
  target_compile_options(verbexa PRIVATE -Werror)
endif()
CMAKE
printf 'int main() { return 0; }\n' >"$work/tree/main.cpp"
cd "$work/tree"

# step <what> <expected "work" or "none"> [VAR=value...]: runs scripts/build release with the
# given environment and says whether ninja had anything left to do afterwards.
werror_of() { sed -n 's/^VERBEXA_WERROR:BOOL=//p' build/release/CMakeCache.txt; }
build() {
  env -u VERBEXA_WERROR VERBEXA_JOBS=2 "$@" scripts/build release >"$work/out" 2>&1 || {
    echo "FAIL: scripts/build release ($*) failed:" >&2
    cat "$work/out" >&2
    exit 1
  }
}
expect() {
  local what=$1 want_werror=$2 want_work=$3 got_work=work
  grep -q "no work to do" "$work/out" && got_work=none
  if [ "$(werror_of)" != "$want_werror" ] || [ "$got_work" != "$want_work" ]; then
    echo "FAIL: $what: VERBEXA_WERROR is $(werror_of) (expected $want_werror), build work: $got_work" \
      "(expected $want_work)" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

build
expect "a new tree" OFF work
build VERBEXA_WERROR=ON
expect "the test run's build" ON work
build
expect "scripts/run after the test run" ON none
build VERBEXA_WERROR=OFF
expect "asked for without warnings as errors" OFF work
build
expect "once more" OFF none

if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "scripts/build release: the tree keeps its setting and its program"
