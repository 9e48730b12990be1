#!/usr/bin/env bash
# CheckTestMacrosTest.sh <source tree>: scripts/check-test-macros passes on the tree's tests and on
# sound test code, and fails on each kind of fault planted in a test file of a scratch tree.
set -euo pipefail
source_tree=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/tree/scripts" "$work/tree/tests/area"
cp "$source_tree/scripts/check-test-macros" "$work/tree/scripts/"

# verdict <pass|fail> <what> <body of a test function>
verdict() {
  local expected=$1 what=$2 body=$3 got=pass
  printf '#include <gtest/gtest.h>\n\nTEST(Area, Case)\n{\n%s\n}\n' "$body" >"$work/tree/tests/area/AreaTest.cpp"
  "$work/tree/scripts/check-test-macros" >"$work/out" 2>&1 || got=fail
  if [ "$got" != "$expected" ]; then
    echo "FAIL: check-test-macros should $expected $what, but did $got:" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

verdict pass "an assertion in braces" $'    if (ready) {\n        EXPECT_TRUE(done);\n    }'
verdict pass "an if with an else" $'    if (ready)\n        EXPECT_TRUE(done);\n    else\n        EXPECT_FALSE(done);'
verdict pass "a loop over an assertion" $'    for (int i = 0; i < 3; ++i)\n        EXPECT_EQ(i, i);'
verdict pass "an if whose body is no assertion" $'    if (ready)\n        done = true;'
verdict pass "a braced if with a comment" $'    if (ready) { // the usual case\n        EXPECT_TRUE(done);\n    }'
verdict fail "an assertion as the body of an if" $'    if (ready)\n        EXPECT_TRUE(done);'
verdict fail "an ASSERT after a condition over two lines" $'    if (ready &&\n        other)\n        ASSERT_EQ(a,\n                  b);'
verdict fail "an assertion as the body of an else if" $'    if (a) {\n    } else if (b)\n        EXPECT_TRUE(c);'
# (The name is cut in two so that this file does not plant it in the tree itself.)
verdict fail "a Qt Test macro" "    QVER""IFY(done);"

if ! "$source_tree/scripts/check-test-macros" >"$work/out" 2>&1; then
  echo "FAIL: check-test-macros refuses the tree's own tests:" >&2
  cat "$work/out" >&2
  failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "check-test-macros: every case passed"
