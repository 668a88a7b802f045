#!/bin/bash
# scripts/check-format.sh [PATH...]: checks the tracked C/C++ files (*.h, *.c, *.cpp)
# among PATH (files or folders; all of them when none is given) against .clang-format.
# Lists the files that deviate and exits 1 if there are any; exits 2 when the check
# itself cannot run (no clang-format, clang-format failing, a PATH that does not exist).
# `clang-format -i FILE` rewrites a file; `clang-format --dry-run FILE` shows where it deviates.
# Without PATH, the files named in scripts/format-pending.txt (written before the style
# file and not yet formatted) are left out; a file leaves that list once it is formatted,
# and every other file, new ones included, must match.
set -euo pipefail

clang_format=${CLANG_FORMAT:-clang-format}
# The style was tuned against this release; other releases break some lines differently.
expected_major=14

if ! command -v "$clang_format" >/dev/null 2>&1; then
    echo "check-format: $clang_format not found; scripts/host-setup.sh installs it" >&2
    exit 2
fi
version=$("$clang_format" --version)
if [[ ! $version =~ version\ $expected_major\. ]]; then
    echo "check-format: warning: $version is not release $expected_major, results may differ" >&2
fi

root=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)

# Root-relative paths of the tracked files, taken from PATH arguments as the caller wrote them.
listed=()
if (($# == 0)); then
    while IFS= read -r -d '' file; do listed+=("$file"); done < <(git -C "$root" ls-files -z)
else
    for path in "$@"; do
        if [[ ! -e $path ]]; then
            echo "check-format: $path does not exist" >&2
            exit 2
        fi
        before=${#listed[@]}
        while IFS= read -r -d '' file; do listed+=("$file"); done \
            < <(git ls-files -z --full-name -- "$path")
        if ((${#listed[@]} == before)); then
            echo "check-format: skipped $path: not tracked" >&2
        fi
    done
fi

declare -A pending=()
if (($# == 0)) && [[ -f $root/scripts/format-pending.txt ]]; then
    while IFS= read -r file; do
        [[ -n $file && $file != \#* ]] && pending[$file]=1
    done < "$root/scripts/format-pending.txt"
fi

files=()
for file in "${listed[@]}"; do
    [[ -n ${pending[$file]:-} ]] && continue
    case $file in
        build/*) ;;  # generated trees, never ours to format
        *.h | *.c | *.cpp) [[ -f $root/$file ]] && files+=("$file") ;;  # not if deleted and not yet committed
    esac
done

cd "$root"
if ((${#files[@]} == 0)); then
    echo "check-format: no C/C++ files to check"
    exit 0
fi

status=0
report=$(printf '%s\0' "${files[@]}" | xargs -0 "$clang_format" --style=file --dry-run -Werror 2>&1) || status=$?
offending=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: error: .*\[-Wclang-format-violations\]$' <<<"$report" \
    | cut -d: -f1 | uniq -c || true)

if [[ -z $offending ]]; then
    if ((status != 0)); then
        # clang-format failed without naming a deviation: a bad .clang-format, a crash, ...
        echo "$report" >&2
        echo "check-format: $clang_format failed (status $status)" >&2
        exit 2
    fi
    echo "check-format: ${#files[@]} files match .clang-format"
    exit 0
fi

count=$(wc -l <<<"$offending")
echo "check-format: $count of ${#files[@]} files deviate from .clang-format (places, file):"
echo "$offending"
# xargs reports 123 when clang-format only found deviations; anything else is a failure of its own.
if ((status != 123)); then
    echo "check-format: $clang_format failed (status $status)" >&2
    exit 2
fi
exit 1
