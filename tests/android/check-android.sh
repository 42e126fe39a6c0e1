#!/usr/bin/env bash
# check-android.sh SOURCE_DIR: the Android project that can be checked without an SDK: the
# manifest is well-formed and declares what the game needs, and the Gradle files point at
# folders and files that exist.
set -euo pipefail
src=$1
python3 - "$src" <<'PY'
import os, re, sys
import xml.etree.ElementTree as ET

src = sys.argv[1]
android = os.path.join(src, "android")
ns = "{http://schemas.android.com/apk/res/android}"
problems = []

root = ET.parse(os.path.join(android, "app/src/main/AndroidManifest.xml")).getroot()
features = {f.get(ns + "glEsVersion") for f in root.iter("uses-feature")}
if "0x00030000" not in features:
    problems.append("the manifest does not require GL ES 3.0")
activities = list(root.iter("activity"))
if len(activities) != 1 or activities[0].get(ns + "name") != "org.ironfold.game.IronfoldActivity":
    problems.append("the manifest needs exactly the game's activity")
else:
    a = activities[0]
    if a.get(ns + "exported") != "true":
        problems.append("the launcher activity must be exported")
    actions = {x.get(ns + "name") for x in a.iter("action")}
    categories = {x.get(ns + "name") for x in a.iter("category")}
    if "android.intent.action.MAIN" not in actions or "android.intent.category.LAUNCHER" not in categories:
        problems.append("the activity is not the launcher's")
    if "landscape" not in (a.get(ns + "screenOrientation") or "").lower():
        problems.append("the game plays in landscape")
perms = {p.get(ns + "name") for p in root.iter("uses-permission")}
if "android.permission.INTERNET" not in perms:
    problems.append("ads and links need the internet permission")

java = os.path.join(android, "app/src/main/java/org/ironfold/game/IronfoldActivity.java")
text = open(java).read()
if "extends SDLActivity" not in text or '"main"' not in text:
    problems.append("the activity must be SDL's and load libmain.so")

gradle = open(os.path.join(android, "app/build.gradle")).read()
for rel in re.findall(r"file\('([^']+)'\)", gradle) + re.findall(r"srcDirs = \[([^\]]+)\]", gradle):
    for part in re.findall(r"'([^']+)'", rel) or [rel]:
        if part.startswith("../deps"):
            continue  # brought by the Android build (README)
        if not os.path.exists(os.path.join(android, "app", part)):
            problems.append("app/build.gradle names a missing path: " + part)
if "ndkVersion '26.3.11579264'" not in gradle or "arm64-v8a" not in gradle:
    problems.append("app/build.gradle must name the NDK and the arm64 ABI the README gives")
for res in ("res/values/strings.xml", "res/mipmap-xxxhdpi/ic_launcher.png"):
    if not os.path.exists(os.path.join(android, "app/src/main", res)):
        problems.append("missing resource " + res)

for p in problems:
    print("FAIL:", p)
sys.exit(1 if problems else 0)
PY
echo "android project: manifest and Gradle files check out"
