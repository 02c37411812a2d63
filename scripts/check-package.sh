#!/usr/bin/env bash
# Checks the Debian package scripts/package.sh built, as a packager would: lintian reports no
# error, its AppStream entry validates, and the package, both programs and the settings files
# carry one version.
#   scripts/check-package.sh [build/kemrulconfig_*.deb]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KEMRUL_BUILD_DIR:-build}
deb=${1:-}
if [ -z "$deb" ]; then
  debs=("$build"/kemrulconfig_*.deb)
  deb=${debs[-1]}
fi
[ -f "$deb" ] || { echo "check-package: no package $deb (run scripts/package.sh)" >&2; exit 1; }

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

echo "check-package: AppStream"
metainfo=("$unpacked"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || { echo "check-package: no AppStream metainfo in $deb" >&2; exit 1; }
appstreamcli validate --no-net --pedantic "${metainfo[@]}"

echo "check-package: one version"
version=$(dpkg-deb -f "$deb" Version)
for program in kemrulctl kemrulconfig; do
  said=$(QT_QPA_PLATFORM=xcb DISPLAY= "$unpacked/usr/bin/$program" --version)
  [ "$said" = "$program $version" ] || { echo "check-package: $program says '$said', the package $version" >&2; exit 1; }
done
grep -q "<release version=\"$version\"" "${metainfo[@]}" ||
  { echo "check-package: the AppStream entry has no release $version" >&2; exit 1; }
zcat "$unpacked/usr/share/doc/kemrulconfig/changelog.gz" | head -1 | grep -qF "kemrulconfig ($version)" ||
  { echo "check-package: the changelog does not begin with $version" >&2; exit 1; }

echo "check-package: lintian"
# Errors fail; warnings and the rest are shown.
lintian --fail-on error --display-info "$deb"
echo "check-package: $deb is fine"
