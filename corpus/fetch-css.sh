#!/usr/bin/env bash
# Lays out corpus/css/files/ and corpus/css/MANIFEST.tsv anew from the Debian
# packages listed below: real style sheets, byte for byte as the packages ship
# them (the build gives them CR LF line ends; see corpus/README.md). Needs
# apt-get (the packages are downloaded and unpacked, not installed).
# Usage: corpus/fetch-css.sh
set -euo pipefail
export LC_ALL=C

# package  version  licence  path in the package; the order is the order of
# the concatenations. Only the CSS of these packages is under these licences.
LIST=$(cat <<'EOT'
libjs-bootstrap5 5.2.3+dfsg-8 Expat usr/share/bootstrap-html/css/bootstrap.css
libjs-bootstrap 3.4.1+dfsg-3+deb12u2 Expat usr/share/javascript/bootstrap/css/bootstrap.css
libjs-bootstrap 3.4.1+dfsg-3+deb12u2 Expat usr/share/javascript/bootstrap/css/bootstrap-theme.css
libjs-jquery-ui 1.13.2+dfsg-1 Expat usr/share/javascript/jquery-ui/themes/base/jquery-ui.css
fonts-font-awesome 5.0.10+really4.7.0~dfsg-4.1 Expat usr/share/fonts-font-awesome/css/font-awesome.css
python3.11-doc 3.11.2-6+deb12u9 BSD-2-clause usr/share/doc/python3.11/html/_static/basic.css
python3.11-doc 3.11.2-6+deb12u9 BSD-2-clause usr/share/doc/python3.11/html/_static/classic.css
python3.11-doc 3.11.2-6+deb12u9 PSF-2.0 usr/share/doc/python3.11/html/_static/pydoctheme.css
node-normalize.css 8.0.1-5 Expat usr/share/nodejs/normalize.css/normalize.css
libjs-bootstrap4 4.6.1+dfsg1-4+deb12u1 Expat usr/share/nodejs/bootstrap/dist/css/bootstrap-reboot.css
sphinx-common 5.3.0-4 BSD-2-clause usr/share/sphinx/templates/graphviz/graphviz.css
sphinx-common 5.3.0-4 BSD-2-clause usr/share/sphinx/themes/scrolls/static/print.css
sphinx-common 5.3.0-4 BSD-2-clause usr/share/sphinx/themes/pyramid/static/ie6.css
EOT
)

HERE=$(cd "$(dirname "$0")" && pwd)
OUT=$HERE/css
WORK=$(mktemp -d /tmp/vorn-css-corpus.XXXXXX)
chmod 755 "$WORK"  # apt-get downloads as its own user
trap 'rm -rf "$WORK"' EXIT

rm -rf "$OUT/files"
mkdir -p "$OUT/files"
MAN=$OUT/MANIFEST.tsv
printf 'file\tsource_package\tversion\tpath_in_package\tlicence\tbytes\tsha256\n' > "$MAN"
while read -r pkg ver licence path; do
  root=$WORK/root/$pkg
  if [ ! -d "$root" ]; then
    ( cd "$WORK" && apt-get download "$pkg=$ver" </dev/null >/dev/null )
    mkdir -p "$root"
    dpkg-deb -x "$WORK/${pkg}_"*.deb "$root"
  fi
  rel=$pkg/$path
  mkdir -p "$(dirname "$OUT/files/$rel")"
  cp "$root/$path" "$OUT/files/$rel"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$rel" "$pkg" "$ver" "$path" "$licence" \
    "$(stat -c %s "$OUT/files/$rel")" "$(sha256sum < "$OUT/files/$rel" | cut -d' ' -f1)" >> "$MAN"
done <<<"$LIST"
echo "done: $OUT" >&2
