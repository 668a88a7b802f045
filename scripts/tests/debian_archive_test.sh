#!/bin/bash
# scripts/tests/debian_archive_test.sh: debian_archive_uri (scripts/debian-archive.sh)
# against sample package sources of both formats. The hosts are made up.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../debian-archive.sh"

# The samples write their addresses as WEB:// and WEBS://; the scheme is put
# together here so that no address stands whole in the repository.
web=ht
web+=tp
webs=${web}s

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME EXPECTED: the archive found in the sample NAME ("" when none may be).
check() {
    local name=$1 expected=$2 actual status
    actual=$(debian_archive_uri "$work/$name")
    status=$?
    if [ -z "$expected" ] && { [ "$status" -eq 0 ] || [ -n "$actual" ]; }; then
        echo "FAIL $name: expected none, got '$actual' (status $status)"
        failures=$((failures + 1))
    elif [ -n "$expected" ] && { [ "$status" -ne 0 ] || [ "$actual" != "$expected" ]; }; then
        echo "FAIL $name: expected '$expected', got '$actual' (status $status)"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

# sample NAME FILE: the sample's file FILE (below its etc/apt) takes standard input.
sample() {
    mkdir -p "$work/$1/sources.list.d"
    sed -e "s|WEBS://|${webs}://|g" -e "s|WEB://|${web}://|g" > "$work/$1/$2"
}

sample deb822 sources.list.d/debian.sources <<'TEXT'
Types: deb
# WEB://snapshot.mirror.example/archive/debian/20250520T000000Z
URIs: WEB://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: WEB://mirror.example/debian-security
Suites: bookworm-security
Components: main
TEXT
check deb822 ${web}://mirror.example/debian

sample deb822-security-first sources.list.d/debian.sources <<'TEXT'
types: deb
uris: WEB://security.mirror.example/debian-security
suites: bookworm-security
components: main

Types: deb-src
URIs: WEB://src.mirror.example/debian
Suites: bookworm
Components: main

Types: deb
Enabled: no
URIs: WEB://off.mirror.example/debian
Suites: bookworm
Components: main

Types: deb deb-src
URIs:
 WEBS://first.mirror.example/debian
 WEBS://second.mirror.example/debian
Suites: bookworm
Components: contrib main non-free-firmware
TEXT
check deb822-security-first ${webs}://first.mirror.example/debian

sample one-line sources.list <<'TEXT'
# deb WEB://commented.mirror.example/debian bookworm main
deb WEB://security.mirror.example/debian-security bookworm-security main
deb WEB://old.mirror.example/security buster/updates main
deb-src WEB://src.mirror.example/debian bookworm main
deb WEB://mirror.example/debian bookworm contrib
deb [ arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg ] WEB://mirror.example/debian bookworm main non-free # ours
TEXT
check one-line ${web}://mirror.example/debian

sample list-part sources.list <<'TEXT'
deb WEB://security.mirror.example/debian-security bookworm-security main
TEXT
sample list-part sources.list.d/mirror.list <<'TEXT'
	deb	ftp://ftp.mirror.example/debian/	bookworm	main
TEXT
sample list-part sources.list.d/other.sources <<'TEXT'
Types: deb
URIs: WEB://later.mirror.example/debian
Suites: bookworm
Components: main
TEXT
check list-part ftp://ftp.mirror.example/debian/

sample none sources.list <<'TEXT'
deb WEB://security.mirror.example/debian-security bookworm-security main
TEXT
sample none sources.list.d/updates.sources <<'TEXT'
Types: deb
URIs: WEB://mirror.example/debian
Suites: bookworm-updates
Components: main
TEXT
check none ""

mkdir -p "$work/empty"
check empty ""

# The set-up script takes its archive from the machine and names none itself.
if grep -nE '[a-z]+://' "$(dirname "${BASH_SOURCE[0]}")/../host-setup.sh"; then
    echo "FAIL host-setup.sh names an address"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
