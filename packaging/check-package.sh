#!/bin/sh
# check-package.sh BUILD_DIR: makes the Debian package in BUILD_DIR and checks
# it as an operator's machine would see it:
#   - the control fields (name, version, architecture, section, maintainer) and
#     a Depends that names the package of every library the program links,
#     those of the Qt the build chose (MORVANE_QT) and none of the other's;
#   - the file list holds the program, the desktop entry, the metainfo, the
#     manual page and the icon in every size, and no development tool;
#   - unpacked, the desktop entry passes desktop-file-validate, the metainfo
#     passes appstreamcli, and entry, metainfo, program and icon agree; the
#     manual page renders without warnings, carries the package's version and
#     describes every option the program's --help lists;
#   - Debian's lintian finds no error in it;
#   - dpkg installs it into a scratch root and removes it cleanly;
#   - `cmake --install BUILD_DIR --prefix P` puts the same files under P.
# Exits non-zero with a message for each failed check.
set -eu

app_id=org.vantorel.Morvane
package=morvane
section=hamradio
icon_sizes="16 32 48 64 128 256"
# Built by the node simulator's folder; a development tool, never shipped.
dev_tool=morvane-nodesim

me=check-package
failures=0
fail() {
  echo "$me: FAIL: $*" >&2
  failures=$((failures + 1))
}
die() {
  echo "$me: FAIL: $*" >&2
  exit 1
}
note() { echo "$me: $*"; }

[ $# -eq 1 ] || die "usage: check-package.sh BUILD_DIR"
[ -f "$1/CMakeCache.txt" ] || die "$1 is not a configured build folder (no CMakeCache.txt)"
build=$(cd "$1" && pwd)
[ -f "$build/CPackConfig.cmake" ] || die "$build has no CPackConfig.cmake: cmake/Install.cmake is not included"

need() {
  command -v "$1" >/dev/null 2>&1 || die "needs $1 (Debian package $2)"
}
need cmake cmake
need cpack cmake
need dpkg dpkg
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need file file
need objdump binutils
need ldd libc-bin
need gzip gzip
need groff groff-base
need lintian lintian

tmp=$(mktemp -d "${TMPDIR:-/tmp}/morvane-package.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# The validators may keep caches; they stay in the scratch folder.
export HOME="$tmp/home" XDG_CACHE_HOME="$tmp/cache"
mkdir -p "$HOME" "$XDG_CACHE_HOME"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || die "no CPACK_PACKAGE_VERSION in $build/CPackConfig.cmake"
# The package's architecture: this machine's, or that of a cross build,
# whose programs run here through its emulator (qemu-user).
arch=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake" | head -n 1)
[ -n "$arch" ] || arch=$(dpkg --print-architecture)
emulator=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build/CMakeCache.txt")
foreign=""
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
  foreign=yes
  [ -n "$emulator" ] && [ -x "$emulator" ] ||
    die "the package is for $arch and $build names no emulator to run its program (CMAKE_CROSSCOMPILING_EMULATOR)"
fi
# run_program PROGRAM ARGS...: runs a program of the package on this machine.
run_program() {
  if [ -n "$foreign" ]; then
    "$emulator" "$@"
  else
    "$@"
  fi
}
# list_libraries PROGRAM: ldd's lines for a program of the package; a foreign
# program's own loader lists them under the emulator.
list_libraries() {
  if [ -n "$foreign" ]; then
    interpreter=$(file -L "$1" | sed -n 's/.*, interpreter \([^,]*\),.*/\1/p')
    "$emulator" "$interpreter" --list "$1"
  else
    ldd "$1"
  fi
}

# --- Build the program, then the package from it ---------------------------
if ! cmake --build "$build" --target morvane morvane_manpage morvane_changelog >"$tmp/build.log" 2>&1; then
  tail -n 40 "$tmp/build.log" >&2
  die "the program or its manual page (targets morvane, morvane_manpage) does not build in $build"
fi
rm -f "$build/${package}_"*.deb
if ! (cd "$build" && cpack -G DEB) >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  die "cpack -G DEB failed in $build"
fi
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$tmp/cpack.log" | head -n 1)
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  cat "$tmp/cpack.log" >&2
  die "cpack named no .deb it made"
fi
expected_name="${package}_${version}_${arch}.deb"
[ "$(basename "$deb")" = "$expected_name" ] ||
  fail "the package is called $(basename "$deb"), expected $expected_name"
note "package: $deb"

# --- Control fields --------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1" 2>/dev/null || true; }
[ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)', expected $package"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', expected $arch"
[ "$(field Section)" = "$section" ] || fail "Section is '$(field Section)', expected $section"
field Maintainer | grep -Eq '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' ||
  fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[ -n "$(field Description)" ] || fail "the package has no Description"
depends=$(field Depends)
[ -n "$depends" ] || fail "the package declares no Depends (dpkg-shlibdeps did not run?)"

# The Qt the build chose, and its packages' names.
qt=$(sed -n 's/^MORVANE_QT:[A-Z]*=//p' "$build/CMakeCache.txt")
case $qt in
  5) qt_core=libqt5core5a other_qt=libqt6 ;;
  6) qt_core=libqt6core6 other_qt=libqt5 ;;
  *) die "$build/CMakeCache.txt names no Qt major version (MORVANE_QT is '$qt')" ;;
esac
depends_names=$(echo "$depends" | tr ',|' '\n' | sed 's/^ *//; s/[ (].*//')
echo "$depends_names" | grep -qx "$qt_core" || fail "Depends does not name $qt_core (Qt $qt): $depends"
echo "$depends_names" | grep -qx "libqt${qt}keychain1" ||
  fail "Depends does not name libqt${qt}keychain1 (Qt $qt's keychain): $depends"
if echo "$depends_names" | grep -q "^$other_qt"; then
  fail "a Qt $qt package depends on the other Qt: $depends"
fi

# --- lintian -----------------------------------------------------------------
if ! lintian --fail-on error --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1; then
  grep -v 'running with root privileges' "$tmp/lintian.log" >&2
  fail "lintian finds errors in the package"
elif grep -q '^[WE]: ' "$tmp/lintian.log"; then
  note "lintian says:"
  grep '^[WE]: ' "$tmp/lintian.log"
fi

# --- File list -------------------------------------------------------------
dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$tmp/list"
shipped="/usr/bin/morvane
/usr/share/applications/$app_id.desktop
/usr/share/metainfo/$app_id.metainfo.xml
/usr/share/man/man1/morvane.1.gz
/usr/share/doc/$package/changelog.gz
/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
for s in $icon_sizes; do
  shipped="$shipped
/usr/share/icons/hicolor/${s}x${s}/apps/$app_id.png"
done
for f in $shipped; do
  grep -qxF "$f" "$tmp/list" || fail "the package's file list lacks $f"
done
if grep -q "$dev_tool" "$tmp/list"; then
  fail "the package ships the development tool $dev_tool"
fi

# --- The unpacked files ----------------------------------------------------
root="$tmp/unpacked"
dpkg-deb -x "$deb" "$root" || die "dpkg-deb -x could not unpack $deb"

# check_tree ROOT PREFIX WHAT: the installed files under ROOT/PREFIX.
check_tree() {
  r=$1
  p=$2
  what=$3
  bin="$r$p/bin/morvane"
  desktop="$r$p/share/applications/$app_id.desktop"
  metainfo="$r$p/share/metainfo/$app_id.metainfo.xml"
  icons="$r$p/share/icons/hicolor"
  manpage="$r$p/share/man/man1/morvane.1.gz"
  if [ ! -x "$bin" ]; then
    fail "$what: no executable $p/bin/morvane"
  elif ! file -L "$bin" | grep -q 'ELF'; then
    fail "$what: $p/bin/morvane is not an ELF program: $(file -L "$bin")"
  fi
  for s in $icon_sizes; do
    png="$icons/${s}x${s}/apps/$app_id.png"
    if [ ! -f "$png" ]; then
      fail "$what: no icon $p/share/icons/hicolor/${s}x${s}/apps/$app_id.png"
    elif ! file "$png" | grep -q "PNG image data, $s x $s,"; then
      fail "$what: the ${s}x${s} icon is not a $s x $s PNG: $(file "$png")"
    fi
  done
  svg="$icons/scalable/apps/$app_id.svg"
  if [ ! -f "$svg" ]; then
    fail "$what: no icon $p/share/icons/hicolor/scalable/apps/$app_id.svg"
  elif ! grep -q '<svg' "$svg"; then
    fail "$what: the scalable icon is not an SVG drawing"
  fi
  if [ ! -f "$desktop" ]; then
    fail "$what: no desktop entry $p/share/applications/$app_id.desktop"
  else
    if ! desktop-file-validate "$desktop" >"$tmp/dfv.log" 2>&1; then
      cat "$tmp/dfv.log" >&2
      fail "$what: desktop-file-validate rejects the desktop entry"
    elif [ -s "$tmp/dfv.log" ]; then
      note "$what: desktop-file-validate says:"
      cat "$tmp/dfv.log"
    fi
    # The entry must start the installed program and name the installed icon.
    grep -qx 'Exec=morvane' "$desktop" || fail "$what: the desktop entry does not run 'morvane'"
    grep -qx "Icon=$app_id" "$desktop" || fail "$what: the desktop entry's icon is not $app_id"
    grep -qx 'Terminal=false' "$desktop" || fail "$what: the desktop entry does not say Terminal=false"
    grep -Eqx 'Categories=(.*;)?Network;(.*;)?' "$desktop" || fail "$what: the desktop entry lacks the Network category"
    grep -Eqx 'Categories=(.*;)?HamRadio;(.*;)?' "$desktop" || fail "$what: the desktop entry lacks the HamRadio category"
  fi
  if [ ! -f "$metainfo" ]; then
    fail "$what: no metainfo $p/share/metainfo/$app_id.metainfo.xml"
  else
    if ! appstreamcli validate --no-net "$metainfo" >"$tmp/as.log" 2>&1; then
      cat "$tmp/as.log" >&2
      fail "$what: appstreamcli validate rejects the metainfo"
    fi
    # The whole tree: metainfo, its launchable desktop entry and the icon together.
    if ! appstreamcli validate-tree --no-net "$r$p" >"$tmp/astree.log" 2>&1; then
      cat "$tmp/astree.log" >&2
      fail "$what: appstreamcli validate-tree rejects the installed tree"
    fi
    grep -q "<id>$app_id</id>" "$metainfo" || fail "$what: the metainfo id is not $app_id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
      fail "$what: the metainfo does not launch $app_id.desktop"
    grep -q "<release version=\"$version\"" "$metainfo" ||
      fail "$what: the metainfo has no release $version"
  fi
  if [ ! -f "$manpage" ]; then
    fail "$what: no manual page $p/share/man/man1/morvane.1.gz"
  elif ! gzip -t "$manpage" 2>/dev/null; then
    fail "$what: the manual page is not gzip-compressed"
  else
    gzip -dc "$manpage" >"$tmp/morvane.1"
    # -ww: every warning groff knows; a warning is a mistake in the page.
    if ! groff -man -Tutf8 -ww -z "$tmp/morvane.1" >"$tmp/groff.log" 2>&1 || [ -s "$tmp/groff.log" ]; then
      cat "$tmp/groff.log" >&2
      fail "$what: the manual page does not render cleanly"
    fi
    grep -q "^\.TH MORVANE 1 .*\"Morvane $version\"" "$tmp/morvane.1" ||
      fail "$what: the manual page's title line does not carry version $version"
    grep -q '^\.SH NAME$' "$tmp/morvane.1" && grep -q '^morvane \\- ' "$tmp/morvane.1" ||
      fail "$what: the manual page has no NAME section 'morvane \\- ...'"
    # The program answers --help without a display.
    if [ -x "$bin" ] && (unset DISPLAY WAYLAND_DISPLAY; run_program "$bin" --help) >"$tmp/help" 2>"$tmp/help.err"; then
      options=$(grep -o -- '--[a-z][a-z-]*' "$tmp/help" | sort -u)
      [ -n "$options" ] || fail "$what: morvane --help lists no options"
      # Plain ASCII text, no overstriking: options read as typed.
      groff -man -Tascii -P-cbou "$tmp/morvane.1" >"$tmp/manual.txt" 2>/dev/null
      for o in $options; do
        grep -qF -- "$o" "$tmp/manual.txt" || fail "$what: the manual page does not describe $o"
      done
    else
      cat "$tmp/help.err" >&2
      fail "$what: $p/bin/morvane --help failed without a display"
    fi
  fi
}
check_tree "$root" /usr "unpacked package"

# Every library the program links must come from a package in Depends.
bin="$root/usr/bin/morvane"
if [ -x "$bin" ]; then
  list_libraries "$bin" >"$tmp/ldd" 2>&1 || true
  for soname in $(objdump -p "$bin" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(awk -v n="$soname" '$1 == n && $2 == "=>" { print $3 }' "$tmp/ldd")
    if [ -z "$path" ] || [ "$path" = "not" ]; then
      fail "the program needs $soname, which is not found on this machine"
      continue
    fi
    owner=""
    for candidate in "$path" "$(readlink -f "$path")" "/usr$path" "${path#/usr}"; do
      owner=$(dpkg -S "$candidate" 2>/dev/null | head -n 1 | sed 's/[:,].*//') && [ -n "$owner" ] && break
      owner=""
    done
    if [ -z "$owner" ]; then
      fail "no installed package owns $path ($soname)"
    elif ! echo "$depends_names" | grep -qx "$owner"; then
      fail "the program links $soname from $owner, which Depends does not name"
    fi
  done
fi

# --- dpkg into a scratch root ----------------------------------------------
# A dpkg database of its own under the scratch root: nothing of this machine's
# package state is read or changed.
droot="$tmp/dpkg-root"
admin="$droot/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: >"$admin/status"
: >"$admin/available"
dpkg_root() {
  dpkg --root="$droot" --log="$tmp/dpkg.log" --force-not-root --force-depends \
    ${foreign:+--force-architecture} "$@"
}
if ! dpkg_root -i "$deb" >"$tmp/dpkg-i.log" 2>&1; then
  cat "$tmp/dpkg-i.log" >&2
  fail "dpkg could not install the package into a scratch root"
else
  dpkg_root -s "$package" 2>/dev/null | grep -qx 'Status: install ok installed' ||
    fail "dpkg does not list $package as installed in the scratch root"
  for f in $shipped; do
    [ -e "$droot$f" ] || fail "after dpkg -i the scratch root lacks $f"
  done
  if ! dpkg_root -r "$package" >"$tmp/dpkg-r.log" 2>&1; then
    cat "$tmp/dpkg-r.log" >&2
    fail "dpkg could not remove the package from the scratch root"
  else
    for f in $shipped; do
      [ ! -e "$droot$f" ] || fail "after dpkg -r the scratch root still has $f"
    done
  fi
fi

# --- cmake --install into a scratch prefix ---------------------------------
prefix="$tmp/prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  fail "cmake --install $build --prefix $prefix failed"
else
  check_tree "$prefix" "" "cmake --install"
fi

if [ "$failures" -ne 0 ]; then
  echo "$me: $failures check(s) failed" >&2
  exit 1
fi
note "all checks passed: $(basename "$deb") ($(field Installed-Size) KiB installed)"
note "Depends: $depends"
