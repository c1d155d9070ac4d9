# Shared by scripts/demo and scripts/test: installs what is missing on a
# Debian machine and configures the builds.
set -euo pipefail

VEYRA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VEYRA_JOBS=${VEYRA_JOBS:-$(nproc)}

# Packages to build and run the plug-in, the simulators and the Linux tests.
VEYRA_LINUX_PACKAGES=(cmake ninja-build g++ make binutils pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libpng-dev
  libegl-dev libgl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgbm1)
# Packages for the fuzz targets: clang with libFuzzer and the sanitizer
# runtimes, and llvm-symbolizer for readable reports.
VEYRA_FUZZ_PACKAGES=(clang libclang-rt-14-dev llvm)
# Packages for xrhost's report check (a headless browser) and for running
# Windows programs that open windows (a virtual X server).
VEYRA_DISPLAY_PACKAGES=(chromium xvfb xauth)
# Packages for the Windows cross-build and its tests under Wine.
VEYRA_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 python3)

veyra_missing() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || echo "$package"
  done
}

veyra_install() {
  local missing
  missing=$(veyra_missing "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" != 0 ]; then
    echo "missing packages (run as root to install): $missing" >&2
    return 1
  fi
  echo "installing: $missing"
  apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

veyra_install_wine() {
  # Wine's 32-bit half comes from the i386 architecture.
  if [ "$(id -u)" = 0 ] && ! dpkg --print-foreign-architectures | grep -q i386; then
    dpkg --add-architecture i386
  fi
  veyra_install "${VEYRA_WINDOWS_PACKAGES[@]}"
  if [ -z "$(veyra_missing wine32:i386)" ]; then return 0; fi
  veyra_install wine32:i386 || echo "wine32 not installed; 64-bit tests run without it" >&2
}

veyra_build() {  # build dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S "$VEYRA_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  ninja -C "$dir" -j "$VEYRA_JOBS"
}
