#!/bin/bash
# Signs one Windows program in place (Authenticode, SHA-256) with the
# certificate and key in SIGN_PKCS12, unlocked by SIGN_PASSWORD, and has the
# signature timestamped (RFC 3161) by SIGN_TIMESTAMP_URL when that is set:
#   sign.sh FILE
# The password reaches osslsigncode through a pipe, never on a command line.
set -euo pipefail
if [ $# -ne 1 ] || [ -z "${SIGN_PKCS12:-}" ]; then
    echo "usage: SIGN_PKCS12=FILE SIGN_PASSWORD=... [SIGN_TIMESTAMP_URL=URL] $0 FILE" >&2
    exit 2
fi
file=$1
timestamp=()
if [ -n "${SIGN_TIMESTAMP_URL:-}" ]; then
    timestamp=(-ts "$SIGN_TIMESTAMP_URL")
fi
rm -f "$file.signed"
osslsigncode sign -pkcs12 "$SIGN_PKCS12" -readpass <(printf '%s' "${SIGN_PASSWORD:-}") \
    -h sha256 -n "琥柚星截图软件工具V1.0" "${timestamp[@]}" -in "$file" -out "$file.signed" >/dev/null
mv -f "$file.signed" "$file"
