#!/usr/bin/env bash
# Builds the Debian package from a build folder, checks its control fields
# and file list, validates its desktop entry, metainfo and manual pages, then
# unpacks it and starts the unpacked program through the menu entry's command
# on a virtual display until its editor shows.
#
#     check_package.sh BUILD_DIR SOURCE_DIR APP_ID VERSION
#
# Exit 77 (skipped) when a tool that building or unpacking a package needs
# is missing; the validators run when they are installed.
set -euo pipefail
build=$1 source=$2 app_id=$3 version=$4

for tool in cpack dpkg-deb dpkg-shlibdeps readelf Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps)"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velnor-package.XXXXXX")
velnor=""
source "$source/scripts/xsession.sh"
cleanup() {
  [[ -z "$velnor" ]] || kill -KILL "$velnor" 2>/dev/null || true
  xsession_stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- The package, made as the README says, in a folder of its own ----------
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack did not make the package"; }
arch=$(dpkg --print-architecture)
deb="$work/out/velnor_${version}_${arch}.deb"
[[ -f "$deb" ]] || { ls "$work/out"; fail "no $(basename "$deb")"; }

# --- Control fields --------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == velnor ]] || fail "Package is $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version is $(field Version), not $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture is $(field Architecture)"
depends=$(field Depends)
# dpkg-shlibdeps gives the linked libraries; the rest no link shows.
for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libsndfile1 libasound2 \
  qt6-translations-l10n libqt6svg6 qt6-image-formats-plugins fonts-crosextra-carlito; do
  [[ ",$depends," =~ [,\ ]$package[\ ,\(] ]] || fail "Depends lacks $package: $depends"
done

# --- File list: exactly these files, owned by root, with Debian's modes ----
expected=(
  "-rwxr-xr-x root/root ./usr/bin/velnor"
  "-rw-r--r-- root/root ./usr/share/applications/$app_id.desktop"
  "-rw-r--r-- root/root ./usr/share/doc/velnor/changelog.gz"
  "-rw-r--r-- root/root ./usr/share/doc/velnor/copyright"
)
for shot in "$source"/docs/screenshots/*.png; do
  name=$(basename "$shot")
  grep -q "/$name</image>" "$build/src/share/$app_id.metainfo.xml" \
    && expected+=("-rw-r--r-- root/root ./usr/share/doc/velnor/screenshots/$name")
done
expected+=(
  "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  "-rw-r--r-- root/root ./usr/share/man/de/man1/velnor.1.gz"
  "-rw-r--r-- root/root ./usr/share/man/man1/velnor.1.gz"
  "-rw-r--r-- root/root ./usr/share/metainfo/$app_id.metainfo.xml"
)
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
[[ "$actual" == "$wanted" ]] || fail "the package's files differ:
$(diff <(echo "$wanted") <(echo "$actual") || true)"
bad_dirs=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")')
[[ -z "$bad_dirs" ]] || fail "folders not root's 0755: $bad_dirs"

# --- Unpacked, every file checked where it lies ----------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root"
entry="$root/usr/share/applications/$app_id.desktop"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
! readelf -S "$root/usr/bin/velnor" | grep -q '\.symtab' || fail "the program is not stripped"
# Every screenshot the metainfo names ships with the package.
while read -r image; do
  [[ -f "$root/usr/share/doc/velnor/screenshots/$(basename "$image")" ]] || fail "$image is not in the package"
done < <(sed -n 's:.*<image>\(.*\)</image>.*:\1:p' "$metainfo")
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's ID is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "no launchable $app_id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
grep -qx "Icon=$app_id" "$entry" || fail "the menu entry's icon is not $app_id"
grep -qx "StartupWMClass=$app_id" "$entry" || fail "the menu entry's window class is not $app_id"
zcat "$root/usr/share/doc/velnor/changelog.gz" | head -n 1 | grep -q "^velnor ($version) " \
  || fail "the changelog does not start with velnor ($version)"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects the menu entry"
else
  echo "desktop-file-validate is not installed; the menu entry's check is skipped"
fi
if command -v appstreamcli >/dev/null; then
  # --strict: any error, warning or info fails; pedantic notes do not.
  appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli rejects the metainfo"
  appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli rejects the unpacked tree"
else
  echo "appstreamcli is not installed; the metainfo's check is skipped"
fi
if command -v man >/dev/null && command -v groff >/dev/null; then
  for page in man/man1/velnor.1.gz man/de/man1/velnor.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/$page" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "$page: $warnings"
    for needed in Notes.nts .bak .neu konflikt SIGTERM SIGHUP SIGINT XDG_DATA_HOME XDG_CONFIG_HOME QT_QPA_PLATFORM; do
      zcat "$root/usr/share/$page" | grep -q -- "$needed" || fail "$page does not name $needed"
    done
  done
else
  echo "man or groff is not installed; the manual pages' check is skipped"
fi
if command -v lintian >/dev/null; then
  # No warning is kept (docs/packaging.md); one that must be would be
  # listed there with its reason and suppressed here by name.
  lintian --fail-on error,warning "$deb" 2> >(grep -v "root privileges" >&2) \
    || fail "lintian finds errors or warnings"
else
  echo "lintian is not installed; its check is skipped"
fi

# --- The unpacked program, started by the menu entry's command -------------
command=$(sed -n 's/^Exec=//p' "$entry")
[[ "$command" == velnor ]] || fail "the menu entry runs '$command'"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
xsession_start
touch "$work/started"
env -i DISPLAY="$DISPLAY" HOME="$work/home" PATH="$root/usr/bin:/usr/bin:/bin" LC_ALL=C.UTF-8 \
  XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" \
  XDG_DATA_DIRS="$root/usr/share:/usr/share" \
  "$command" >"$work/velnor.log" 2>&1 &
velnor=$!
editor=""
for ((i = 0; i < 300; i++)); do
  editor=$(xdotool search --all --onlyvisible --pid "$velnor" --name '^Velnor$' 2>/dev/null | head -n 1 || true)
  [[ -n "$editor" ]] && break
  xsession_alive "$velnor" || { cat "$work/velnor.log"; fail "the unpacked velnor ended before its editor showed"; }
  sleep 0.1
done
[[ -n "$editor" ]] || { cat "$work/velnor.log"; fail "no editor window 'Velnor' within 30 seconds"; }
[[ $(readlink "/proc/$velnor/exe") == "$root/usr/bin/velnor" ]] || fail "not the unpacked program runs"
# The desktop ties the window to the menu entry by its class and application ID.
class=$(xprop -id "$editor" WM_CLASS)
[[ "$class" == "WM_CLASS(STRING) = \"velnor\", \"$app_id\"" ]] || fail "the editor's window class: $class"
# A termination signal ends it with a save, in its own data folder.
kill -TERM "$velnor"
status=0
wait "$velnor" || status=$?
velnor=""
[[ $status -eq 0 ]] || { cat "$work/velnor.log"; fail "velnor ended with $status after SIGTERM"; }
# Installed, the notes live under XDG_DATA_HOME, never beside the program.
[[ -d "$work/home/data/velnor" ]] || fail "no notes folder under XDG_DATA_HOME"
[[ -z $(find "$root" -newer "$work/started" -print -quit) ]] || fail "the program wrote into its own folders"
echo "package $(basename "$deb"): $(echo "$actual" | wc -l) files checked; the unpacked program started"
