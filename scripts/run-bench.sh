#!/usr/bin/env bash
# Runs every benchmark executable of a build folder and prints one table of their rows, in a fixed
# order; a metric no benchmark reported shows as n/a and counts as over its target.
# Usage: run-bench.sh BUILD_DIR OUTPUT.tsv
set -euo pipefail
build_dir=$(cd "$1" && pwd)
out=$2
mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")

metrics=(
  "keystroke_10k_ratio ratio 1.15" "keystroke_100k_ratio ratio 1.15" "keystroke_1m_ratio ratio 1.15"
  "keystroke_1m_days_ratio ratio 1.1"
  "enter_1m_ratio ratio 1.5" "count_1m_ratio ratio 3" "stats_1m_ms ms 30" "fill_10k_ms ms 150"
  "lookup_10k_us us 200" "select_100k_ratio ratio 1.2" "update_changed_1m_ms ms 25" "update_idle_us us 20"
  "idle_cpu_pct % 1" "idle_bytes_written bytes 0" "autosave_1m_ms ms 20" "backup_3000_ms ms 2000"
  "startup_ms ms 600" "rss_startup_mb MB 150"
  "typing_cpu_10k_ratio ratio 1.25" "typing_cpu_100k_ratio ratio 1.25" "typing_cpu_1m_ratio ratio 1.5"
  "typing_cpu_10k_over_writes_ratio ratio 1.15" "typing_cpu_100k_over_writes_ratio ratio 1.15"
  "typing_cpu_1m_over_writes_ratio ratio 1.15"
  "key_to_screen_10k_p95_over_bare_ms ms 2" "key_to_screen_100k_p95_over_bare_ms ms 2"
  "key_to_screen_1m_p95_over_bare_ms ms 2"
  "typing_fsync_per_key calls/key 0.05" "autosave_lag_ms ms 100" "x11_startup_delta_ms ms 200"
  "x11_rss_startup_delta_mb MB 40" "x11_idle_cpu_pct % 0.5"
)
# The time machine.
metrics+=("version_take_10k_ms ms 3")
metrics+=("history_open_1000_ms ms 150")
metrics+=("restore_10k_ms ms 50")
metrics+=("history_100_days_mb MB 20")
# Find, search and replace.
metrics+=("search_novel_5m_first_ms ms 300" "search_novel_5m_ms ms 30" "find_chapter_1m_ms ms 10")
metrics+=("replace_novel_1000_hits_ms ms 500")
# Export of 5,000,000 characters in 1,600 chapters.
metrics+=("export_epub_5m_ms ms 3000" "export_docx_5m_ms ms 3000" "export_txt_5m_ms ms 500")
metrics+=("history_1m_chapter_100_versions_mb MB 5")
metrics+=("restore_1m_from_delta_ms ms 100")
# Publishing: 一键排版, 发布前检查 and its word lists.
metrics+=("layout_100k_ms ms 50")
metrics+=("check_novel_5m_20k_terms_ms ms 300")
metrics+=("terms_load_20k_ms ms 50")
# The novel's shape and the 设定 book.
metrics+=("mentions_novel_5m_500_cards_ms ms 300" "move_chapter_1600_ms ms 300")
# 云同步 against rclone serve webdav on this machine.
metrics+=("sync_noop_requests requests 10" "sync_push_5m_ms ms 3000" "sync_merge_1600_ms ms 500")

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 QTWEBENGINE_DISABLE_SANDBOX=1
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/aurvane-bench-runtime}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export AURVANE_BENCH_OUT=$rows

source_dir=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
for bench in "$build_dir"/bench/bench_*; do
  # Only executables whose source still exists: a build folder keeps removed ones.
  [ -x "$bench" ] && [ -f "$bench" ] && [ -f "$source_dir/bench/$(basename "$bench").cpp" ] || continue
  echo "== $(basename "$bench")" >&2
  "$bench" >/dev/null || echo "  # $(basename "$bench") failed with status $?" >&2
done

{
  printf 'metric\tvalue\tunit\ttarget\tverdict\n'
  for entry in "${metrics[@]}"; do
    read -r name unit target <<<"$entry"
    row=$(awk -F'\t' -v m="$name" '$1 == m { line = $0 } END { print line }' "$rows")
    if [ -n "$row" ]; then
      printf '%s\n' "$row"
    else
      printf '%s\tn/a\t%s\t%s\tover\n' "$name" "$unit" "$target"
    fi
  done
} >"$out"
column -t -s $'\t' "$out"
echo "written to $out"
