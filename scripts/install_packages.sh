#!/usr/bin/env bash
# Installs what a job needs and is missing, with apt-get (through sudo when
# not root): the Build-Depends of debian/control under the given build
# profiles ("nocheck": without the test tools; "": all of them), the Depends
# of the installed package's tests in debian/tests/control (all of them, or
# those of the tests named), and any packages named besides. Does nothing
# when all are there.
#
#   scripts/install_packages.sh [--build-depends PROFILES] [--test-depends all|TEST,...] [PACKAGE...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build_depends=0
profiles=()
packages=()
while (($#)); do
    case $1 in
        --build-depends)
            build_depends=1
            [ -z "$2" ] || profiles=(-P "$2")
            shift 2 ;;
        --test-depends)
            mapfile -t -O "${#packages[@]}" packages < <("$root/scripts/test_depends.sh" "$2")
            shift 2 ;;
        *) packages+=("$1"); shift ;;
    esac
done

# dpkg-checkbuilddeps comes with dpkg-dev, which the Build-Depends bring.
if ((build_depends)) && command -v dpkg-checkbuilddeps >/dev/null &&
    (cd "$root" && dpkg-checkbuilddeps "${profiles[@]}" 2>/dev/null); then
    build_depends=0
fi
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
((build_depends || ${#missing[@]})) || exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
if ((build_depends)); then
    echo "Installing the Build-Depends of debian/control${profiles[1]:+ (build profile ${profiles[1]})}"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get build-dep -y -qq --no-install-recommends "${profiles[@]}" \
        "$root" >/dev/null
fi
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
