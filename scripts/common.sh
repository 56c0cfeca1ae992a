# Shared by the scripts: where the source and the build folders are, and the
# two build configurations.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${VORN_BUILD:-$ROOT/build}
BUILD_ASAN=${VORN_BUILD_ASAN:-$ROOT/build-asan}
JOBS=${VORN_JOBS:-$(nproc)}

# The main build: gcc, Qt programs, warnings as errors.
build_main() {
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_WERROR=ON >/dev/null
  cmake --build "$BUILD" -j "$JOBS" "$@"
}

# Library tests under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz targets.
# -O1 as the sanitizers advise: the megabyte-sized hostile inputs of the tests take minutes at -O0.
build_asan() {
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD_ASAN" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DVORN_WERROR=ON -DVORN_SANITIZE=ON -DVORN_GUI=OFF -DVORN_FUZZ=ON -DVORN_BENCH=OFF >/dev/null
  cmake --build "$BUILD_ASAN" -j "$JOBS" "$@"
}

# The user's shared folder with its projects folder (the programs never create
# them); prints the shared folder. Harmless when they exist.
make_shared_folders() {
  local shared=${VORN_SHARED:-${XDG_DATA_HOME:-$HOME/.local/share}/oskvarshared}
  shared=${shared%/}
  mkdir -p "$shared/vornpro/projects"
  printf '%s\n' "$shared"
}
