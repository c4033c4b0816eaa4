#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need,
# only when one of them is missing.
set -euo pipefail
# clang and its runtime (libFuzzer, the sanitizers) build the fuzz harnesses;
# clang-format and clang-tidy are the gates of make lint.
packages=(g++ cmake make libgtest-dev libbenchmark-dev python3 clang libclang-rt-14-dev
          clang-format clang-tidy)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y "${missing[@]}"
