# Reads "passed failed" from each test runner's own summary lines.
strip() { sed -E 's/\x1b\[[0-9;]*m//g' "$1"; }
ctest_counts() {
  strip "$1" | awk '/tests passed, [0-9]+ tests? failed out of/ {
    for (i = 1; i <= NF; i++) { if ($i == "failed") f = $(i - 2); if ($i == "of") t = $(i + 1) }
  } END { print (t - f) + 0, f + 0 }'
}
node_counts() {
  strip "$1" | awk '/^(# |ℹ )pass [0-9]+/ { p = $3 } /^(# |ℹ )fail [0-9]+/ { f = $3 } END { print p + 0, f + 0 }'
}
vitest_counts() {
  strip "$1" | awk '/^ *Tests +/ {
    for (i = 1; i <= NF; i++) { if ($i ~ /^passed/) p = $(i - 1); if ($i ~ /^failed/) f = $(i - 1) }
  } END { print p + 0, f + 0 }'
}
