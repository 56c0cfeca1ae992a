#!/usr/bin/env bash
# tests/package/package_test.sh DEB
# The Debian package: its file list, lintian, the AppStream data, and the
# programs unpacked into a scratch root, which answer --version and start
# offscreen with the user's files in scratch XDG folders, never in the
# program folder.
set -uo pipefail
deb=$1
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
pid=

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$work/files"
for f in /usr/lib/vornpro/vornpro /usr/lib/vornpro/pixo /usr/lib/vornpro/updater /usr/lib/vornpro/dirnote \
         /usr/lib/vornpro/vornrtf /usr/lib/vornpro/packaged /usr/lib/vornpro/data/vorn.kpv \
         /usr/lib/vornpro/data/index.htm /usr/lib/vornpro/data/frametemp.htm /usr/lib/vornpro/data/help/index.htm \
         /usr/lib/vornpro/data/qcode/html1.qzl /usr/lib/vornpro/data/qcode/html2.qzl \
         /usr/bin/vornpro /usr/bin/pixo /usr/bin/vornrtf \
         /usr/share/applications/vornpro.desktop /usr/share/applications/pixo.desktop \
         /usr/share/icons/hicolor/48x48/apps/vornpro.png /usr/share/icons/hicolor/256x256/apps/vornpro.png \
         /usr/share/man/man1/vornpro.1.gz /usr/share/man/man1/pixo.1.gz /usr/share/man/man1/vornrtf.1.gz \
         /usr/share/man/man1/updater.1.gz /usr/share/man/man1/dirnote.1.gz \
         /usr/share/metainfo/io.github.vorn.vornpro.metainfo.xml /usr/share/metainfo/io.github.vorn.pixo.metainfo.xml \
         /usr/share/vornpro/oskvarshared/vornthumb1_0.tcb /usr/share/vornpro/oskvarshared/vornpro.tcb \
         /usr/share/doc/vornpro/copyright /usr/share/doc/vornpro/changelog.gz; do
  check "the package holds $f" "grep -qx '$f' '$work/files'"
done
check "Depends names the Qt and QScintilla libraries" \
  "dpkg-deb -f '$deb' Depends | grep -q libqscintilla2-qt6 && dpkg-deb -f '$deb' Depends | grep -q libqt6webenginewidgets6"

lintian --fail-on error "$deb" > "$work/lintian" 2>&1
status=$?
cat "$work/lintian"
check "lintian reports no error" "[ $status -eq 0 ]"

root=$work/root
dpkg-deb -x "$deb" "$root"
for m in "$root"/usr/share/metainfo/*.xml; do
  check "appstreamcli validates $(basename "$m")" "appstreamcli validate --no-net '$m' >/dev/null"
done
check "the shipped marker names the program folder" \
  "[ \"\$(cat '$root/usr/share/vornpro/oskvarshared/vornthumb1_0.tcb')\" = \$'/usr/lib/vornpro/\r' ]"
for prog in vornpro pixo updater dirnote; do
  check "$prog --version" "QT_QPA_PLATFORM=offscreen '$root/usr/lib/vornpro/$prog' --version | grep -q '^$prog '"
done
check "vornrtf converts through its link in bin" \
  "printf '<b>x</b>' | '$root/usr/bin/vornrtf' --syntax HTML | grep -q '^{\\\\rtf1'"

# The editor started as a user of the packaged program folder: its settings and
# lists go to the XDG folders, its shared and projects folders are made, and
# nothing is written into the program folder.
home=$work/home
mkdir -p "$home" "$work/run" && chmod 700 "$work/run"
before=$(cd "$root/usr/lib/vornpro" && find . | sort | md5sum)
env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=offscreen \
  QTWEBENGINE_DISABLE_SANDBOX=1 VORN_UNATTENDED=1 VORN_TEMP="$work" \
  "$root/usr/bin/vornpro" > "$work/out" 2>&1 &
pid=$!
# The splash window holds start-up for 6 s before the settings are read.
for _ in $(seq 1 200); do
  [ -d "$home/config/vornpro" ] && break
  sleep 0.1
done
sleep 1
check "the editor is running" "kill -0 $pid 2>/dev/null"
check "its settings folder is in XDG_CONFIG_HOME" "[ -d '$home/config/vornpro' ]"
check "the user's shared and projects folders were made" "[ -d '$home/data/oskvarshared/vornpro/projects' ]"
kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null; pid=
after=$(cd "$root/usr/lib/vornpro" && find . | sort | md5sum)
check "nothing was written into the program folder" "[ '$before' = '$after' ]"
if [ $fail -ne 0 ]; then
  echo "--- editor output"; cat "$work/out"
fi
exit $fail
