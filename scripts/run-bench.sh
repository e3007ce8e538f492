#!/usr/bin/env bash
# Runs every benchmark executable and gathers their rows into one table.
set -euo pipefail
build_dir=$1
out=$2
mkdir -p "$(dirname "$out")"
shopt -s nullglob
benches=("$build_dir"/bench/bench_*)
if [ ${#benches[@]} -eq 0 ]; then
  echo "no benchmarks yet"
  exit 0
fi
