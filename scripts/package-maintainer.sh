#!/usr/bin/env bash
# Prints the maintainer the Debian packages name: the person or team that builds them, found as
# Debian's own packaging tools find it. VX_PACKAGE_MAINTAINER ("Name <address>") comes first, then
# DEBEMAIL (with DEBFULLNAME, or already "Name <address>") and EMAIL, and else the user who
# builds: the name from the account's full-name field (the login without one) and the address
# login@host, with the mail name of /etc/mailname or the host's full name.
set -euo pipefail
if [ -n "${VX_PACKAGE_MAINTAINER:-}" ]; then
    printf '%s\n' "$VX_PACKAGE_MAINTAINER"
    exit 0
fi
login=$(id -un)
name=${DEBFULLNAME:-${NAME:-}}
if [ -z "$name" ]; then
    name=$(getent passwd "$login" | cut -d: -f5 | cut -d, -f1)
fi
[ -n "$name" ] || name=$login
address=${DEBEMAIL:-${EMAIL:-}}
if [[ $address == *"<"*">"* ]]; then
    printf '%s\n' "$address"
    exit 0
fi
if [ -z "$address" ]; then
    host=""
    [ -r /etc/mailname ] && host=$(head -n1 /etc/mailname)
    [ -n "$host" ] || host=$(hostname --fqdn 2>/dev/null || hostname)
    address=$login@$host
fi
printf '%s <%s>\n' "$name" "$address"
