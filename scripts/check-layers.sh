#!/bin/sh
# check-layers.sh: checks that Morvane's libraries take from each other only
# what their links allow, so that the layers point one way. It reads the
# CMakeLists.txt of every top folder that builds a library (morvane_library,
# add_library, add_executable, target_sources, target_link_libraries) and
# fails when
#   - a source of a library includes a header another library lists, and the
#     first library does not link the second, directly or through its links;
#   - a header a library includes is in a program folder but no library lists
#     it;
#   - a .h or .cpp of a program folder belongs to no library;
#   - the folders' links run in a circle (a folder reaches itself through the
#     libraries of other folders), so that no folder is below the other.
# Includes are written from the top: #include "stream/ReceiveDemux.h".
# Quick and needs no build: run it from scripts/test.sh before the builds.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

# The program's folders: the top folders whose CMakeLists.txt builds a
# library of the program (tools/, bench/ and tests/ use them from outside).
folders=
for f in */CMakeLists.txt; do
  d=${f%/CMakeLists.txt}
  case $d in tools|bench|tests|build*) continue ;; esac
  if grep -q -E '^[[:space:]]*(morvane_library|add_library)\(' "$f"; then
    folders="$folders $d"
  fi
done

# Every .h and .cpp in them, so that one no library lists is seen.
sources=$(for d in $folders; do find "$d" -name '*.h' -o -name '*.cpp'; done | sort)

{
  for d in $folders; do
    echo "@folder $d"
    # Comments out, parentheses apart, so that each word is one field.
    sed -e 's/#.*//' -e 's/(/ ( /g' -e 's/)/ ) /g' "$d/CMakeLists.txt"
  done
  echo "@sources"
  for s in $sources; do echo "$s"; done
} | awk '
function isfile(w) { return w ~ /\.(h|cpp|ui|qrc)$/ }
function keyword(w) {
  return w == "PUBLIC" || w == "PRIVATE" || w == "INTERFACE" || w == "STATIC" ||
         w == "SHARED" || w == "OBJECT" || w == "FILES" || w == "LIBS"
}
function addfile(t, w) {
  if (!isfile(w) || w ~ /^\$/) return
  owner[folder "/" w] = t
}
function addlink(t, w) {
  if (keyword(w) || w ~ /::/ || w ~ /^\$/) return
  links[t] = links[t] " " w
}
# One CMake command with its words args[1..n].
function command(name, n,    i, t, mode) {
  t = args[1]
  if (name == "morvane_library") {
    target[t] = folder; mode = ""
    for (i = 2; i <= n; i++) {
      if (args[i] == "FILES" || args[i] == "LIBS") { mode = args[i]; continue }
      if (mode == "FILES") addfile(t, args[i])
      else if (mode == "LIBS") addlink(t, args[i])
    }
  } else if (name == "add_library" || name == "add_executable") {
    target[t] = folder
    for (i = 2; i <= n; i++) addfile(t, args[i])
  } else if (name == "target_sources") {
    for (i = 2; i <= n; i++) addfile(t, args[i])
  } else if (name == "target_link_libraries") {
    for (i = 2; i <= n; i++) addlink(t, args[i])
  }
}
# Everything t links, directly or through its links: reach[t, x].
function closure(    t, x, y, n, i, parts, grew) {
  for (t in target) {
    n = split(links[t], parts, " ")
    for (i = 1; i <= n; i++) if (parts[i] in target) reach[t, parts[i]] = 1
  }
  do {
    grew = 0
    for (t in target) for (x in target) if ((t, x) in reach)
      for (y in target) if ((x, y) in reach && !((t, y) in reach)) { reach[t, y] = 1; grew = 1 }
  } while (grew)
}
function complain(text) { print text; failed = 1 }

$1 == "@folder" { folder = $2; name = ""; depth = 0; next }
$1 == "@sources" { reading = 1; next }
reading { sourcelist[++nsources] = $1; next }
{
  for (i = 1; i <= NF; i++) {
    w = $i
    if (w == "(") {
      if (depth == 0) { name = prev; n = 0 }
      depth++
    } else if (w == ")") {
      depth--
      if (depth == 0 && name != "") { command(name, n); name = "" }
    } else if (depth > 0) {
      args[++n] = w
    }
    prev = w
  }
}
END {
  closure()

  for (k = 1; k <= nsources; k++) {
    src = sourcelist[k]
    if (!(src in owner)) { complain(src ": in no library of " substr(src, 1, index(src, "/") - 1) "/CMakeLists.txt"); continue }
    t = owner[src]
    line = 0
    while ((getline text < src) > 0) {
      line++
      if (text !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
      inc = text
      sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
      if (index(inc, "/") == 0) continue   # generated (ui_*.h) or system-like
      if (!(inc in owner)) {
        if ((getline probe < inc) >= 0) { close(inc); complain(src ":" line ": includes " inc ", which no library lists") }
        continue
      }
      u = owner[inc]
      if (u == t || (t, u) in reach) continue
      complain(src ":" line ": " t " includes " inc " of " u ", which it does not link")
    }
    close(src)
  }

  # The folders as layers: a folder is above those its libraries link.
  for (a in target) for (b in target)
    if ((a, b) in reach && target[a] != target[b]) above[target[a], target[b]] = 1
  for (p in above) {
    split(p, f, SUBSEP)
    if ((f[2], f[1]) in above && f[1] < f[2])
      complain(f[1] "/ and " f[2] "/ link each other: no one of them is below the other")
  }

  if (failed) exit 1
  nt = 0; for (t in target) nt++
  print "check-layers: " nsources " sources of " nt " targets include only what their targets link"
}'
