#!/usr/bin/env bash
# Builds what the main job needs (the program, the dictionary tool, the
# default dictionaries in build/dict) and runs it: a batch translation of the
# bundled sample with the default dictionaries. The tests are built by
# scripts/test.sh. Missing Debian packages (the compiler and CMake, and
# edict and wordnet-base for the general dictionary) are installed first
# when run as root, or the command that installs them is shown.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${EJ_BUILD_DIR:-$top/build}
data_packages=(edict wordnet-base)
tool_packages=(g++ cmake libgtest-dev)
missing=()
for package in "${tool_packages[@]}" "${data_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "Installing ${missing[*]}"
    install_missing() {
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
    }
    # A fresh machine may not have read the package lists yet.
    install_missing || { apt-get update -qq && install_missing; }
  else
    echo "Missing packages: ${missing[*]}; install them as root with:" >&2
    echo "    apt-get install ${missing[*]}" >&2
    echo "(without edict and wordnet-base only the core dictionary is built)" >&2
  fi
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$top" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${EJ_JOBS:-2}" --target ej ejdict default_dictionaries
"$top/scripts/sample.sh" "$build"
