#!/usr/bin/env bash
# Installs the Debian packages the build needs, when some are missing and we are root.
set -euo pipefail
# ninja-build: the generator of every build tree.
# clang and its runtime libraries (libFuzzer, sanitizers) build the clang tree and the fuzz targets.
# lld links the test executables (the default linker where it is missing).
# zlib1g-dev and liblzma-dev: the archives that a static link of libxml2 needs;
# libicu-dev: the declarations of the ICU calls that such a link defines itself.
packages=(cmake ninja-build g++ make bison flex libxml2-dev zlib1g-dev liblzma-dev libicu-dev libgtest-dev pkg-config
          python3 clang lld libclang-rt-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing build packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
