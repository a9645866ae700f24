#!/usr/bin/env bash
# Builds everything (program, tools, the default dictionaries in build/dict)
# and runs the main job: a batch translation of the bundled sample with the
# default dictionaries. The general dictionary is made from Debian's edict
# and wordnet-base; they are installed first when missing (as root), or the
# command that installs them is shown.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${EJ_BUILD_DIR:-$top/build}
data_packages=(edict wordnet-base)
missing=()
for package in "${data_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "Installing ${missing[*]} (the data of the general dictionary)"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      "${missing[@]}" >/dev/null
  else
    echo "The general dictionary needs ${missing[*]}; install them as root with:" >&2
    echo "    apt-get install ${missing[*]}" >&2
    echo "Without them only the core dictionary is built." >&2
  fi
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$top" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${EJ_JOBS:-2}"
"$top/scripts/sample.sh" "$build"
