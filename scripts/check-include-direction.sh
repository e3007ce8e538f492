#!/usr/bin/env bash
# Every include under src/ points down: a file may include its own folder or a folder of a lower level,
# never one above it, and writer and pages (one level) never include each other.
#   platform < platform/gui < storage < writer/model < widgets, cli < writer, pages < shell < app
# (cli, the command line, sits beside widgets: it reads the core and shows nothing; writer/model, the
# pure counting and layout rules of the core library, sits on storage's types and serves both)
# Prints each offending line and fails when there is one.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"

level() {
    case "$1" in
        platform) echo 0 ;;
        platform/gui) echo 1 ;;
        storage) echo 2 ;;
        writer/model) echo 3 ;;
        widgets | cli) echo 4 ;;
        writer | pages) echo 5 ;;
        shell) echo 6 ;;
        app) echo 7 ;;
        *) echo unknown ;;
    esac
}

# The folder a path under src/ belongs to: its first component, platform/gui counted on its own.
folder() {
    case "$1" in
        platform/gui/*) echo platform/gui ;;
        writer/model/*) echo writer/model ;;
        */*) echo "${1%%/*}" ;;
        *) echo "" ;;
    esac
}

bad=0
cd "$src"
while IFS= read -r file; do
    file="${file#./}"
    from=$(folder "$file")
    from_level=$(level "$from")
    if [[ $from_level == unknown ]]; then
        echo "$file: folder '$from' has no level in scripts/check-include-direction.sh"
        bad=1
        continue
    fi
    while IFS= read -r hit; do
        number="${hit%%:*}"
        included=$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/' <<<"$hit")
        to=$(folder "$included")
        [[ -z $to || $to == "$from" ]] && continue
        to_level=$(level "$to")
        if [[ $to_level == unknown || $to_level -ge $from_level ]]; then
            echo "$file:$number: includes \"$included\" ($to) from $from, which is not below it"
            bad=1
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((bad)); then
    echo "Includes must point down: $src"
    exit 1
fi
echo "Every include under $src points down."
