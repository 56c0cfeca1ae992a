# Shared by the scripts: where the source and the build folders are, and the
# two build configurations.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${VORN_BUILD:-$ROOT/build}
BUILD_ASAN=${VORN_BUILD_ASAN:-$ROOT/build-asan}
JOBS=${VORN_JOBS:-$(nproc)}

# The configurations are CMakePresets.json's; a VORN_BUILD* variable moves one.
# configure PRESET DIR: configures DIR with the preset's settings.
configure() {
  (cd "$ROOT" && cmake --preset "$1" -B "$2" >/dev/null)
}

# The main build: gcc, Qt programs, warnings as errors.
build_main() {
  configure default "$BUILD"
  cmake --build "$BUILD" -j "$JOBS" "$@"
}

# Library tests under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz targets.
# -O1 as the sanitizers advise: the megabyte-sized hostile inputs of the tests take minutes at -O0.
build_asan() {
  configure sanitizers "$BUILD_ASAN"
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
