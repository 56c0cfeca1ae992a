#!/bin/bash
# Thumbnails at 10 % of the shared photo set (20 pictures of 12 MP, 50 of 2 MP),
# made by pixo --build and, in the same run, by vipsthumbnail and by ImageMagick's
# convert -thumbnail. Prints pictures per second (median of the rounds) and peak
# memory (largest of the rounds) for each, and pixo's ratios to the others.
#
# usage: bench/gallery/bench.sh [--pixo PATH] [--photos DIR] [--runs N]
#   --pixo    the program (default: $VORN_BUILD/bin/pixo, else ../build-gallery/bin/pixo
#             or ../build/bin/pixo beside the checkout)
#   --photos  the photo set; made there with ../shared/photos/make-photos.sh when it
#             holds fewer than 70 pictures (default: $VORN_PHOTOS, else
#             ${XDG_CACHE_HOME:-~/.cache}/vorn/photos)
#   --runs    rounds, the order of the three tools rotating each round (default 3)
# Missing tools (libvips-tools, imagemagick, time) are installed with apt-get when
# run as root.
set -euo pipefail
export LC_ALL=C
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
SHARED=$(cd "$ROOT/../shared" && pwd)

PIXO=""
PHOTOS=${VORN_PHOTOS:-${XDG_CACHE_HOME:-$HOME/.cache}/vorn/photos}
RUNS=3
while [ $# -gt 0 ]; do
  case $1 in
    --pixo) PIXO=$2; shift 2 ;;
    --photos) PHOTOS=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    *) sed -n '2,17p' "$0" >&2; exit 2 ;;
  esac
done
if [ -z "$PIXO" ]; then
  for p in "${VORN_BUILD:-/nonexistent}/bin/pixo" "$ROOT/../build-gallery/bin/pixo" "$ROOT/../build/bin/pixo" "$ROOT/build/bin/pixo"; do
    if [ -x "$p" ]; then PIXO=$p; break; fi
  done
fi
[ -x "$PIXO" ] || { echo "bench.sh: no pixo program found; give --pixo PATH" >&2; exit 1; }

# The real ImageMagick 6 program, not whatever else is called convert on the PATH.
CONVERT=/usr/bin/convert-im6.q16
missing=()
command -v vipsthumbnail >/dev/null || missing+=(libvips-tools)
[ -x "$CONVERT" ] || missing+=(imagemagick)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  [ "$(id -u)" = 0 ] || { echo "bench.sh: please install ${missing[*]} (or run as root)" >&2; exit 1; }
  echo "installing ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "$(ls "$PHOTOS"/*.jpg 2>/dev/null | wc -l)" -lt 70 ]; then
  echo "making the photo set in $PHOTOS" >&2
  mkdir -p "$PHOTOS"
  "$SHARED/photos/make-photos.sh" "$PHOTOS"
fi
mapfile -t ALL < <(ls "$PHOTOS"/*.jpg)
mapfile -t BIG < <(ls "$PHOTOS"/*-4000x3000-*.jpg)
mapfile -t SMALL < <(ls "$PHOTOS"/*-1920x1080-*.jpg)
N=${#ALL[@]}

WORK=$(mktemp -d /tmp/vorn-bench-gallery.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# Each tool writes its 10 % thumbnails into $out; pixo also writes its pages
# and copies the pictures, as a gallery build does.
run_pixo() {
  "$PIXO" --build "$PHOTOS" "$1" --zoom 10 2>/dev/null
}
run_vips() {
  # 10 % of 4000 x 3000 and of 1920 x 1080.
  vipsthumbnail -s 400x300 -o "$1/tn_%s.jpg[Q=90]" "${BIG[@]}"
  vipsthumbnail -s 192x108 -o "$1/tn_%s.jpg[Q=90]" "${SMALL[@]}"
}
run_magick() {
  local f
  for f in "${ALL[@]}"; do
    "$CONVERT" "$f" -thumbnail 10% -quality 90 "$1/tn_$(basename "$f")"
  done
}
export -f run_pixo run_vips run_magick
export PIXO PHOTOS CONVERT
BIG_LIST=$(printf '%q ' "${BIG[@]}")
SMALL_LIST=$(printf '%q ' "${SMALL[@]}")
ALL_LIST=$(printf '%q ' "${ALL[@]}")

# One timed run: prints "seconds peak_kb"; the peak is the largest process of the run.
timed() { # tool
  local out="$WORK/out-$1"
  rm -rf "$out"; mkdir -p "$out"
  sync
  /usr/bin/time -f "%e %M" -o "$WORK/time" bash -c "
    BIG=($BIG_LIST); SMALL=($SMALL_LIST); ALL=($ALL_LIST)
    run_$1 '$out'" >/dev/null
  local made
  made=$(find "$out" -name 'tn_*' -type f | wc -l)
  [ "$made" = "$N" ] || { echo "bench.sh: $1 made $made thumbnails, not $N" >&2; exit 1; }
  cat "$WORK/time"
}

TOOLS=(pixo vips magick)
declare -A SECS PEAK
for t in "${TOOLS[@]}"; do SECS[$t]=""; PEAK[$t]=0; done
for ((r = 0; r < RUNS; r++)); do
  for ((i = 0; i < 3; i++)); do
    t=${TOOLS[$(( (i + r) % 3 ))]}
    read -r s kb < <(timed "$t")
    echo "round $((r + 1)) $t: ${s} s, ${kb} KB" >&2
    SECS[$t]+="$s "
    [ "$kb" -gt "${PEAK[$t]}" ] && PEAK[$t]=$kb
  done
done

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
echo
echo "10 % thumbnails of $N photos ($PHOTOS), median of $RUNS rounds, $(nproc) cores"
printf '%-34s %9s %12s %14s\n' tool seconds pictures/s "peak memory"
declare -A RATE
for t in "${TOOLS[@]}"; do
  s=$(median "${SECS[$t]}")
  RATE[$t]=$(awk -v n="$N" -v s="$s" 'BEGIN {printf "%.1f", n / s}')
  case $t in
    pixo) name="pixo --build" ;;
    vips) name="vipsthumbnail $(vipsthumbnail --vips-version 2>/dev/null | head -1 | awk '{print $2}')" ;;
    magick) name="convert -thumbnail (ImageMagick 6)" ;;
  esac
  printf '%-34s %9s %12s %11s MB\n' "$name" "$s" "${RATE[$t]}" "$(awk -v k="${PEAK[$t]}" 'BEGIN {printf "%.0f", k / 1024}')"
done
echo
awk -v p="${RATE[pixo]}" -v v="${RATE[vips]}" -v m="${RATE[magick]}" -v mem="${PEAK[pixo]}" 'BEGIN {
  printf "pixo / vipsthumbnail: %.2f (bar: at least 1)    %s\n", p / v, (p >= v) ? "met" : "NOT MET"
  printf "pixo / ImageMagick:   %.2f (bar: at least 5)    %s\n", p / m, (p >= 5 * m) ? "met" : "NOT MET"
  printf "pixo peak memory:     %.0f MB (bar: below 200)  %s\n", mem / 1024, (mem < 200 * 1024) ? "met" : "NOT MET"
}'
