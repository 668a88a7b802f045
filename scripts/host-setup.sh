#!/bin/bash
# scripts/host-setup.sh: installs what the build and the tests need (Debian, as
# root) and makes sure Wine's 32-bit half can run. Safe to run again: it only
# installs what is missing.
set -euo pipefail

need_packages=(cmake ninja-build g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
               binutils-mingw-w64-i686 wine wine32:i386 xvfb xauth googletest
               clang clang-format libclang-rt-14-dev python3)

missing=()
for package in "${need_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || missing+=("$package")
done

if ((${#missing[@]})); then
    echo "host-setup: installing ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine runs 32-bit Windows programs through 32-bit Linux processes. Where the
# kernel has its 32-bit support switched off, qemu-user runs them instead.
# Bookworm's qemu 7.2 spends most of a minute on every Wine start (it walks
# page flags while Wine reserves its address space); qemu 10 from Debian 13
# does not, so that one is fetched (a static binary without dependencies)
# into /usr/local/bin without touching the system's package sources. It comes
# from the Debian archive the machine already uses, with the suite trixie.
qemu=/usr/local/bin/qemu-i386-10
if ! /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
    if [ ! -x "$qemu" ]; then
        echo "host-setup: this kernel cannot run 32-bit programs; fetching qemu-user from Debian 13"
        # shellcheck source=scripts/debian-archive.sh
        . "$(dirname "${BASH_SOURCE[0]}")/debian-archive.sh"
        archive=$(debian_archive_uri) \
            || { echo "host-setup: no Debian main archive among the package sources in /etc/apt" >&2; exit 1; }
        apt_dir=$(mktemp -d)
        mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
        echo "deb $archive trixie main" > "$apt_dir/sources.list"
        apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
                  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
                  -o APT::Architecture=amd64 -o APT::Architectures=amd64)
        apt-get "${apt_opts[@]}" update -qq
        (cd "$apt_dir" && apt-get "${apt_opts[@]}" download qemu-user >/dev/null)
        dpkg-deb -x "$apt_dir"/qemu-user_*.deb "$apt_dir/root"
        install -m 755 "$apt_dir/root/usr/bin/qemu-i386" "$qemu"
        rm -rf "$apt_dir"
    fi
    binfmt=/proc/sys/fs/binfmt_misc
    [ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
    if [ -e "$binfmt/qemu-i386" ] && ! grep -q "interpreter $qemu" "$binfmt/qemu-i386"; then
        echo -1 > "$binfmt/qemu-i386"
    fi
    if [ ! -e "$binfmt/qemu-i386" ]; then
        echo ":qemu-i386:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:$qemu:F" \
            > "$binfmt/register"
    fi
    /lib/ld-linux.so.2 --version >/dev/null 2>&1 \
        || { echo "host-setup: 32-bit programs still cannot run" >&2; exit 1; }
fi
