#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 (run as root or with sudo).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

pkgs=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
      clang libclang-rt-14-dev python3-aiosmtpd poppler-utils)
missing=()
for p in "${pkgs[@]}"; do installed "$p" || missing+=("$p"); done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  updated=1
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The news server the online tests run their own private instances of.  Its
# package does not finish configuring on a host whose name does not resolve
# unless inn.conf names a domain, and its own innd must not be left running:
# the tests start theirs on other ports with their own files.
if ! installed inn2; then
  [ $updated -eq 1 ] || $SUDO apt-get update
  made_policy=0
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
    $SUDO chmod 755 /usr/sbin/policy-rc.d
    made_policy=1
  fi
  $SUDO apt-get install -y --no-install-recommends \
      -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold inn2 || true
  if ! installed inn2; then
    if [ -f /etc/news/inn.conf ] && ! grep -q '^domain:' /etc/news/inn.conf; then
      echo 'domain: localdomain' | $SUDO tee -a /etc/news/inn.conf >/dev/null
    fi
    $SUDO dpkg --configure -a
  fi
  [ $made_policy -eq 0 ] || $SUDO rm -f /usr/sbin/policy-rc.d
  installed inn2 || { echo "deps.sh: inn2 did not install" >&2; exit 1; }
fi
# Whatever started the system's innd during an install, stop it by its pid.
for pidfile in /run/news/innd.pid /var/run/news/innd.pid; do
  if [ -s "$pidfile" ]; then
    pid=$(cat "$pidfile")
    if [ -r "/proc/$pid/comm" ] && grep -q innd "/proc/$pid/comm"; then
      $SUDO kill "$pid" || true
    fi
  fi
done
