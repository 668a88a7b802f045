#!/bin/sh
# tests/system/startup_catalogue/link_test_drive.sh PREFIX FOLDER LETTER
# Gives the Wine prefix a drive letter of its own for the tests (an
# autorun.inf on a drive that is not C:): a link in the prefix's dosdevices
# folder to FOLDER, which is made when missing. ZORVA_WINEPREFIX, when set,
# names the prefix instead of PREFIX.
set -e
prefix=${ZORVA_WINEPREFIX:-$1}
mkdir -p "$2" "$prefix/dosdevices"
ln -sfn "$2" "$prefix/dosdevices/$3"
