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
for context in ET.parse(path).getroot().iter("context"):
    where = context.findtext("name")
    for message in context.iter("message"):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        kind = translation.get("type") if translation is not None else "unfinished"
        what = f"{where}: \"{source[:60]}\""
        if kind in ("unfinished", "vanished", "obsolete"):
            problems.append(f"{kind}: {what}")
            continue
        forms = [f.text or "" for f in translation.iter("numerusform")] or [translation.text or ""]
        wanted = set(re.findall(r"%L?[1-9n]", source))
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
