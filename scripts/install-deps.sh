#!/usr/bin/env bash
# Installs what building and every test need on a fresh Debian 12 machine
# (scripts/test.sh), or, given package names, just those (the demo's and the
# bench scripts' tools).
# Safe to run again; it only adds what is missing. apt's own output goes to
# standard error, so a caller's standard output stays its own.
#
# Usage: scripts/install-deps.sh [package...]
set -euo pipefail

packages=("$@")
if [ ${#packages[@]} -eq 0 ]; then
  # clang-14 finds its OpenMP runtime in libomp-14-dev itself; the unversioned
  # libomp-dev would only pull that in again.
  packages=(build-essential cmake libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev libomp-14-dev
    wamerican wamerican-insane wbritish-insane)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_prefix=()
  [ "$(id -u)" -eq 0 ] || sudo_prefix=(sudo)
  "${sudo_prefix[@]}" apt-get update >&2
  DEBIAN_FRONTEND=noninteractive "${sudo_prefix[@]}" apt-get install -y "${missing[@]}" >&2
fi
