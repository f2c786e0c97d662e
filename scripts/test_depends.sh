#!/usr/bin/env bash
# Prints, one a line, the packages that the installed package's tests
# (debian/tests/control) depend on: of all of them, or of those named. The
# one list of what each test of the real program needs, for running them
# from the tree as for autopkgtest. "@" (the package itself) and
# "@builddeps@" are left out; of alternatives, the first this machine's apt
# knows is taken; versions and architectures are dropped.
#
#   scripts/test_depends.sh all|TEST,...
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
wanted=${1:?usage: test_depends.sh all|TEST,...}

# Each stanza's Tests (or Test-Command, named by its Features: test-name=)
# and Depends, continuation lines joined, comments left out.
awk -v wanted=",$wanted," '
    function flush() {
        if (depends != "" && (wanted == ",all," || index(wanted, "," name ",") || tests_match)) print depends
        name = ""; depends = ""; tests_match = 0; field = ""
    }
    /^#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]/ { if (field == "depends") depends = depends " " $0; next }
    {
        field = tolower(substr($0, 1, index($0, ":") - 1)); value = substr($0, index($0, ":") + 1)
        if (field == "tests") {
            n = split(value, t, /[ \t,]+/)
            for (i = 1; i <= n; i++) if (t[i] != "" && index(wanted, "," t[i] ",")) tests_match = 1
        } else if (field == "features" && match(value, /test-name=[^ ,]+/)) {
            name = substr(value, RSTART + 10, RLENGTH - 10)
        } else if (field == "depends") depends = value
    }
    END { flush() }
' "$root/debian/tests/control" |
    tr ',' '\n' | sed 's/^[ \t]*//; s/[ \t]*$//' | grep -v -e '^$' -e '^@$' -e '^@builddeps@$' |
    while read -r alternatives; do
        chosen=
        IFS='|' read -r -a options <<<"$alternatives"
        for option in "${options[@]}"; do
            option=$(sed 's/([^)]*)//; s/\[[^]]*\]//; s/<[^>]*>//; s/:any//; s/[ \t]//g' <<<"$option")
            if apt-cache show --no-all-versions "$option" >/dev/null 2>&1; then chosen=$option; break; fi
        done
        echo "${chosen:-$(sed 's/([^)]*)//; s/[ \t]//g' <<<"${options[0]}")}"
    done | sort -u
