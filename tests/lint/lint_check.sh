#!/usr/bin/env bash
# scripts/lint as a contributor meets it: a file formatted the repository's way, a script and a
# page that are sound pass; a misformatted file, a script shellcheck faults and a page with a
# link to nowhere each fail it, named in what it prints.
#   lint_check.sh LINT SCRATCH
set -uo pipefail
lint=$1 scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
for tool in clang-format shellcheck python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done

printf 'int main() {\n    return 0;\n}\n' >good.cpp
printf 'int  main( ){return 0;}\n' >misformatted.cpp
printf '#!/usr/bin/env bash\necho "$1"\n' >good.sh
printf '#!/usr/bin/env bash\nrm -rf $1/*\n' >unquoted.sh
printf '# Page\n\n## A part\n\n[there](#a-part), [also](good.md#page)\n' >good.md
printf '# Page\n\n[nowhere](#no-part), [no file](missing.md)\n' >broken.md

failed=0
expect() {
    local want=$1 file=$2 out rc
    out=$("$lint" "$file" 2>&1)
    rc=$?
    if [ "$rc" -ne "$want" ]; then
        echo "FAIL: scripts/lint $file exited $rc, not $want:" >&2
        echo "$out" >&2
        failed=1
    elif [ "$want" -ne 0 ] && ! grep -q "$file" <<<"$out"; then
        echo "FAIL: scripts/lint $file failed without naming it:" >&2
        echo "$out" >&2
        failed=1
    fi
}
expect 0 good.cpp
expect 1 misformatted.cpp
expect 0 good.sh
expect 1 unquoted.sh
expect 0 good.md
expect 1 broken.md
exit "$failed"
