#!/usr/bin/env bash
# Sets up, builds and runs ovix from a clean clone.
#
#   ./build.sh example          install what is missing, build, solve examples/diet.mps
#   ./build.sh test             install what is missing, build (Release), run every test
#   ./build.sh test --sanitize  the same with AddressSanitizer + UndefinedBehaviorSanitizer
#   ./build.sh build            build only
#
# Settings: BUILD_DIR (default build, build-asan with --sanitize), JOBS,
# OVIX_TEST_DATA (public test sets; default ../shared/data).
set -euo pipefail
cd "$(dirname "$0")"
exec 3>&2

cmd=${1:-test}
shift || true
sanitize=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "build.sh: unknown option '$arg'" >&2; exit 2 ;;
  esac
done

# Debian packages the build and the tests need.
PACKAGES=(cmake make g++ binutils libgtest-dev libgmock-dev libbenchmark-dev
          libcli11-dev nlohmann-json3-dev default-jdk-headless junit5
          clang libclang-rt-dev
          zlib1g-dev pkgconf dpkg-dev file)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "build.sh: installing ${missing[*]}" >&2
  apt_get update -qq
  apt_get install -y -qq "${missing[@]}"
}

# apt-get as root that waits while another package manager holds its locks
# (a fresh machine may still be installing in the background), for up to
# APT_WAIT seconds (default 1800), instead of failing at once.
apt_get() {
  local sudo="" log start=$SECONDS limit=${APT_WAIT:-1800} told=0
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  log=$(mktemp)
  until $sudo env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=60 "$@" >/dev/null 2>"$log"; do
    if ! grep -qE "Could not get lock|Unable to lock (directory|the download)|is another process using it" "$log" ||
       [ $((SECONDS - start)) -ge "$limit" ]; then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    # to the terminal even while `example` sends the build's output to its log
    [ $told -eq 1 ] || echo "build.sh: another package manager is running; waiting for it" >&3
    told=1
    sleep 10
  done
  rm -f "$log"
}

jobs=${JOBS:-$(nproc)}
if [ $sanitize -eq 1 ]; then
  build_dir=${BUILD_DIR:-build-asan}
  cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVIX_SANITIZE=ON)
else
  build_dir=${BUILD_DIR:-build}
  cmake_args=(-DCMAKE_BUILD_TYPE=Release)
fi
[ -n "${OVIX_TEST_DATA:-}" ] && cmake_args+=("-DOVIX_TEST_DATA=$OVIX_TEST_DATA")

build() {
  install_missing
  cmake -S . -B "$build_dir" "${cmake_args[@]}" >/dev/null
  cmake --build "$build_dir" -j "$jobs"
}

case "$cmd" in
  build) build ;;
  test)
    build
    if [ $sanitize -eq 1 ]; then
      export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
      export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    fi
    ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
    ;;
  example)
    # the build's own output goes to a log, shown only when the build fails
    mkdir -p "$build_dir"
    echo "build.sh: building in $build_dir (log: $build_dir/build.log)" >&2
    if ! build >"$build_dir/build.log" 2>&1; then
      tail -n 40 "$build_dir/build.log" >&2
      echo "build.sh: the build failed; see $build_dir/build.log" >&2
      exit 1
    fi
    "$build_dir/cli/ovix" solve examples/diet.mps
    ;;
  *) echo "usage: ./build.sh example|test [--sanitize]|build" >&2; exit 2 ;;
esac
