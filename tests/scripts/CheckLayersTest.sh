#!/usr/bin/env bash
# CheckLayersTest.sh <source tree>: scripts/check-layers passes on the tree and fails on each kind
# of fault planted in a copy of it.
set -euo pipefail
checker=check-layers
source "$(dirname "$0")/PlantedFaults.sh" "$@"

copy_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp -r "$source_tree/CMakeLists.txt" "$source_tree/scripts" "$source_tree/src" "$work/tree/"
}

copy_tree
passes "the tree as it is"

plant src/core/Planted.cpp '#include "document/TranscriptDocument.h"'
fails_on "an upward include" 'src/core must not use document, which lies above it'

plant src/settings/Planted.h '#include "migration/VXPreferences.h"'
fails_on "settings including its migration, which lies above timecode" \
  'src/settings must not use migration'

plant src/migration/Planted.cpp '#include "timecode/TimeCode.h"'
passes "the migration including timecodes"

plant src/migration/Planted.cpp '#include "legacyinput/InputElement.h"'
passes "the migration including the version-2 input mapping"

plant src/legacyinput/Planted.cpp '#include "migration/VXPreferences.h"'
fails_on "the version-2 input mapping including the migration above it" \
  'src/legacyinput must not use migration'

# A layer inside another layer's folder: its path does not tell its layer.
plant src/settings/nested/Planted.cpp '#include "timecode/TimeCode.h"'
sed -i 's|^  system core settings timecode |  system core settings timecode settings/nested |' "$work/tree/CMakeLists.txt"
planted+=(CMakeLists.txt)
fails_on "a listed folder inside another listed folder" \
  'settings/nested is listed in VERBEXA_FOLDERS inside another folder'

plant src/media/Planted.cpp '#include "document/ui/BackupWindow.h"'
fails_on "a model including a window layer" 'must not use a window layer (document/ui)'

plant src/timecode/ui/Planted.cpp '#include "controls/PBCanvas.h"'
passes "a window layer including the controls"

plant src/timecode/ui/Planted.cpp '#include "menus/MenuModel.h"'
fails_on "a window layer including the menus above the controls" 'src/timecode/ui must not use menus'

os_headers=(unistd.h sys/stat.h linux/input.h cxxabi.h malloc.h dlfcn.h pthread.h)
library_headers=(mpv/client.h libavformat/avformat.h libavcodec/avcodec.h libavutil/frame.h
  libevdev/libevdev.h xkbcommon/xkbcommon.h)
headers=("${os_headers[@]}" "${library_headers[@]}")
plant src/platform/Planted.cpp "#include <${headers[0]}>"
for header in "${headers[@]:1}"; do
  add src/platform/Planted.cpp "#include <$header>"
done
passes "operating-system and media headers in src/platform/"
plant src/system/Planted.cpp "#include <${os_headers[0]}>"
for header in "${os_headers[@]:1}"; do
  add src/system/Planted.cpp "#include <$header>"
done
passes "operating-system headers in src/system/"
plant src/system/Planted0.cpp '// nothing yet'
for i in "${!library_headers[@]}"; do
  add "src/system/Planted$i.cpp" "#include <${library_headers[i]}>"
done
fails_on "media and device library headers in src/system/" "src/system/ may include operating-system headers only"
for i in "${!library_headers[@]}"; do
  if ! grep -qF "src/system/Planted$i.cpp:" "$work/out"; then
    echo "FAIL: check-layers passed <${library_headers[i]}> in src/system/" >&2
    failures=$((failures + 1))
  fi
done
plant src/transcript/Planted0.cpp '// nothing yet'
for i in "${!headers[@]}"; do
  add "src/transcript/Planted$i.cpp" "#include <${headers[i]}>"
done
fails_on "operating-system and media headers outside src/system/ and src/platform/" "only src/platform/ may include"
for i in "${!headers[@]}"; do
  if ! grep -qF "src/transcript/Planted$i.cpp:" "$work/out"; then
    echo "FAIL: check-layers passed <${headers[i]}> outside src/platform/" >&2
    failures=$((failures + 1))
  fi
done

plant src/document/Planted.h '#include <QWidget>'
fails_on "Qt Widgets below the user interface" 'src/document is below the user interface and must not use Qt Widgets'

plant src/document/ui/Planted.h '#include <QWidget>'
passes "Qt Widgets in a window layer"

plant src/core/CMakeLists.txt 'target_link_libraries(verbexa_core PRIVATE Qt6::Widgets)'
fails_on "a Widgets library linked below the user interface" 'must not link Qt6::Widgets'

plant src/timecode/CMakeLists.txt 'target_link_libraries(verbexa_timecode PUBLIC
  verbexa_core verbexa_transcript)'
fails_on "an upward link" 'src/timecode/CMakeLists.txt links verbexa_transcript'

plant src/gadgets/Planted.cpp '// in no listed folder'
fails_on "a folder missing from the list" 'src/gadgets/Planted.cpp is in no folder of VERBEXA_FOLDERS'

# The order is read from CMakeLists.txt, not kept in the script: with settings listed below the
# core, the settings' includes of the core point upward.
plant src/core/Planted.cpp '// nothing'
sed -i 's/^  system core settings /  system settings core /' "$work/tree/CMakeLists.txt"
planted+=(CMakeLists.txt)
fails_on "the tree under a changed folder order" 'src/settings must not use core'

if [ $failures -ne 0 ]; then
  echo "$failures check(s) of check-layers failed" >&2
  exit 1
fi
echo "check-layers passes the tree and refuses every planted fault"
