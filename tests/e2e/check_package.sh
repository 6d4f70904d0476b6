#!/usr/bin/env bash
# The Debian package: built by scripts/package, then checked without installing it
# system-wide: its control fields and contents, lintian (no error, no warning, no binary
# linked without the hardening of dpkg-buildflags), the AppStream metadata and menu entries
# it ships, and, extracted into a folder of the test's own with dpkg-deb -x, its programs
# started from their menu entries with a fresh home by the end-to-end helpers
# (tests/e2e/package_flows): they lay out the prefix and offer the profiles.
# Usage: check_package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir=$1
build_dir=$2
output=$build_dir/package-check
root=$(mktemp -d /tmp/mora-package-root.XXXXXX)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

package=$(MORA_BUILD_DIR=$build_dir "$source_dir/scripts/package" "$output" | tail -1)
echo "package: $package"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ "$(dpkg-deb -f "$package" Package)" = vidmora ] || fail "the package is not named vidmora"
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$package" Version), project version $version"
changelog_version=$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's latest version is $changelog_version, the project's $version"
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
for library in libqt6widgets6 libavcodec59 libavformat59 libswscale6; do
  [[ "$depends" == *"$library"* ]] || fail "the worked-out dependencies lack $library"
done

# Every file the package must hold, and the commands as links into /usr/lib/vidmora.
contents=$(dpkg-deb -c "$package")
expected=(
  ./usr/lib/vidmora/Vidmora ./usr/lib/vidmora/Sonmora ./usr/lib/vidmora/profile.txt ./usr/lib/vidmora/profile2.txt
  ./usr/lib/vidmora/encoder/WMEncEng.dll ./usr/lib/vidmora/encoder/WMProEdt ./usr/lib/vidmora/browser/IEXPLORE.EXE
  ./usr/share/metainfo/org.example.vidmora.metainfo.xml ./usr/share/metainfo/org.example.sonmora.metainfo.xml
  ./usr/share/doc/vidmora/copyright ./usr/share/doc/vidmora/changelog.gz
)
for family in "Rizuru ROR" "Rizoze VOZ"; do
  for level in Low Medium High; do
    for mode in CBR VBR; do expected+=("./usr/lib/vidmora/$family $level $mode.prx"); done
  done
done
for id in vidmora sonmora mora-profile-editor; do
  expected+=("./usr/share/applications/$id.desktop" "./usr/share/man/man1/$id.1.gz"
             "./usr/share/icons/hicolor/scalable/apps/$id.svg")
  for size in 16 22 24 32 48 64 128 256; do expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
done
expected+=(./usr/lib/vidmora/mora-convert ./usr/share/man/man1/mora-convert.1.gz)
listed=$(awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); sub(/ -> .*/, ""); print }' <<<"$contents")
for path in "${expected[@]}"; do
  grep -qxF -- "$path" <<<"$listed" || fail "the package lacks $path"
done
for link in "vidmora -> ../lib/vidmora/Vidmora" "sonmora -> ../lib/vidmora/Sonmora" \
            "mora-profile-editor -> ../lib/vidmora/encoder/WMProEdt" "mora-convert -> ../lib/vidmora/mora-convert"; do
  grep -qF -- "./usr/bin/$link" <<<"$contents" || fail "the package lacks the command link /usr/bin/$link"
done
owners=$(awk '{ print $2 }' <<<"$contents" | sort -u)
suggests=$(dpkg-deb -f "$package" Suggests)
for program in parallel rsync; do
  [[ "$suggests" == *"$program"* ]] || fail "the package does not suggest $program, which converting over several machines takes"
done
[ "$owners" = root/root ] || fail "the package's files belong to $owners, not root/root"

echo "lintian:"
lintian_report=$(lintian --display-info "$package" 2>&1 || true)
echo "${lintian_report:-(no tags)}"
if grep -qE '^[EW]: ' <<<"$lintian_report"; then
  fail "lintian reports errors or warnings"
fi
# Lintian tells a binary linked without Debian's hardening only as information; the package
# is linked with the flags of dpkg-buildflags (scripts/package), which these tags would lose.
if grep -qE ': hardening-no-(relro|bindnow|pie) ' <<<"$lintian_report"; then
  fail "lintian finds binaries linked without Debian's hardening flags (relro, bindnow, pie)"
fi

dpkg-deb -x "$package" "$root"
# The network is not asked: the screenshots' addresses are not fetched.
appstream_report=$(appstreamcli validate --pedantic --no-net "$root"/usr/share/metainfo/*.xml 2>&1) \
  || fail "appstreamcli validate --pedantic: $appstream_report"
for id in vidmora sonmora mora-profile-editor; do
  if ! report=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1) || [ -n "$report" ]; then
    fail "desktop-file-validate $id.desktop: $report"
  fi
done

# The programs from the extracted tree, with a home of their own.
python3 "$source_dir/tests/e2e/run_e2e.py" --source "$source_dir" --build "$build_dir" \
  --work "$build_dir/package-e2e-work" --package-root "$root" \
  || fail "the package's programs from the extracted tree (see above)"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "package: $(basename "$package") holds what it should, lintian and appstreamcli are clean, its programs lay out the prefix and offer the profiles"
