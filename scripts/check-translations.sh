#!/bin/sh
# check-translations.sh: each translations/morvane_LANG.ts is up to date with
# the sources and complete. lupdate is run into a copy (the tree is left as
# it is); the copy must have no unfinished entry (a text of the program with
# no translation, or one changed since it was translated) and no vanished or
# obsolete one (a translation whose text the program no longer has), and
# every %1 .. %9, %n and %L1 of a source text must stand in its translation
# (every plural form), or the program would show a wrong or missing value.
# morvane_en.ts holds the English plural forms only: it is checked for those.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
lupdate=""
for candidate in /usr/lib/qt5/bin/lupdate /usr/lib/qt6/bin/lupdate "$(command -v lupdate || true)"; do
  [ -x "$candidate" ] && { lupdate=$candidate; break; }
done
[ -n "$lupdate" ] || { echo "check-translations: lupdate not found (qttools5-dev-tools)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$top"
status=0
folders="access agw app ax25 find heard kiss listen monitor session settings stream unproto yapp"
for ts in translations/morvane_*.ts; do
  copy="$work/$(basename "$ts")"
  cp "$ts" "$copy"
  # English translates only the plurals of its own texts ("%n new line(s)").
  only=""
  [ "$(basename "$ts")" = morvane_en.ts ] && only=-pluralonly
  "$lupdate" -silent -locations none -no-ui-lines -I "$top" $only $folders -ts "$copy" >"$work/lupdate.log" 2>&1 \
    || { cat "$work/lupdate.log"; status=1; continue; }
  python3 - "$copy" "$ts" <<'PY' || status=1
import re, sys
import xml.etree.ElementTree as ET
path, name = sys.argv[1], sys.argv[2]
problems = []

def text_of(element):
    # lupdate writes a control character as <byte value="xd"/>
    if element is None:
        return ""
    out = element.text or ""
    for child in element:
        if child.tag == "byte":
            out += chr(int(child.get("value").lstrip("x"), 16))
        out += child.tail or ""
    return out
for context in ET.parse(path).getroot().iter("context"):
    where = context.findtext("name")
    for message in context.iter("message"):
        source = text_of(message.find("source"))
        translation = message.find("translation")
        kind = translation.get("type") if translation is not None else "unfinished"
        what = f"{where}: \"{source[:60]}\""
        if kind in ("unfinished", "vanished", "obsolete"):
            problems.append(f"{kind}: {what}")
            continue
        forms = [text_of(f) for f in translation.iter("numerusform")] or [text_of(translation)]
        wanted = set(re.findall(r"%L?[1-9n]", source))
        for form in forms:
            # A line's end, or a space that joins the text to the next
            # piece, is part of what the program writes.
            if (source.endswith(("\r", "\n")) != form.endswith(("\r", "\n"))
                    or source.startswith(" ") != form.startswith(" ")
                    or source.endswith(" ") != form.endswith(" ")):
                problems.append(f"line end or edge space differs: {what} -> \"{form[:60]}\"")
        for index, form in enumerate(forms):
            missing = wanted - set(re.findall(r"%L?[1-9n]", form))
            # The singular form may say "one" ("eine Zeile") instead of %n.
            if message.get("numerus") == "yes" and index == 0 and len(forms) > 1:
                missing.discard("%n")
            if missing:
                problems.append(f"{', '.join(sorted(missing))} missing: {what} -> \"{form[:60]}\"")
for problem in problems:
    print(f"{name}: {problem}")
print(f"check-translations: {name}: {len(problems)} problem(s)")
sys.exit(1 if problems else 0)
PY
done
exit "$status"
