#!/usr/bin/env bash
# scripts/run on a machine where nothing was installed before: the shared
# folder and its projects folder exist when the editor starts. The real script
# runs with stubs for the package check, the build and the editor.
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/bin" "$work/build/bin" "$work/home"
cp "$src/scripts/run" "$src/scripts/common.sh" "$work/root/scripts/"
printf '#!/bin/sh\nexit 0\n' > "$work/root/scripts/deps"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/cmake"
# The editor stub reports what it finds at start.
cat > "$work/build/bin/vornpro" <<'STUB'
#!/bin/sh
if [ -d "$HOME/.local/share/oskvarshared/vornpro/projects" ]; then echo "projects folder there"; fi
STUB
chmod +x "$work/root/scripts/deps" "$work/bin/cmake" "$work/build/bin/vornpro"

out=$(env -u VORN_SHARED -u XDG_DATA_HOME HOME="$work/home" PATH="$work/bin:$PATH" \
  VORN_BUILD="$work/build" "$work/root/scripts/run")
[ "$out" = "projects folder there" ] || { echo "scripts/run started the editor without the projects folder: '$out'"; exit 1; }

# VORN_SHARED names the shared folder, as it does for the programs.
out=$(HOME="$work/home" VORN_SHARED="$work/shared/" PATH="$work/bin:$PATH" \
  VORN_BUILD="$work/build" "$work/root/scripts/run")
[ -d "$work/shared/vornpro/projects" ] || { echo "VORN_SHARED was not used"; exit 1; }
echo ok
