#!/usr/bin/env bash
# Extracts the user-visible texts of every catalogue family from the C++ and
# QML sources with lupdate.
#
#   scripts/update-translations.sh
#       Updates app/translations/<family>_<language>.ts in place: new texts are
#       added as unfinished, texts gone from the sources are dropped, existing
#       translations are kept. Translate the unfinished entries afterwards
#       (Qt Linguist or an editor); the build compiles the .ts files.
#   scripts/update-translations.sh --fresh DIR
#       Writes one catalogue per family, DIR/<family>.ts, straight from the
#       sources and touches nothing else. The catalogue check compares the
#       committed files with these.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The source folders of each family, relative to the repository root.
families=(vexaPixshrink vexa Agreement Base Feedback GuiQml Quilla SoftwareUpdate)
declare -A folders=(
  [vexaPixshrink]="app"
  [vexa]="vexabase apputils notification"
  [Agreement]="agreement"
  [Base]="base"
  [Feedback]="feedback"
  [GuiQml]="gui"
  [Quilla]="Quilla"
  [SoftwareUpdate]="softwareupdate"
)

lupdate_bin=${LUPDATE:-$(command -v lupdate || true)}
if [[ -z "$lupdate_bin" ]]; then
  echo "lupdate not found (Debian package qttools5-dev-tools)" >&2
  exit 2
fi

extract() { # <output .ts files...>; the family's folders are in $sources
  # shellcheck disable=SC2086
  "$lupdate_bin" -silent -locations none -no-obsolete -extensions cpp,h,qml,js,ui -I "$root" -I "$root/sdk/include" \
    $sources -ts "$@"
}

if [[ "${1:-}" == "--fresh" ]]; then
  out=${2:?"usage: $0 --fresh DIR"}
  mkdir -p "$out"
  for family in "${families[@]}"; do
    sources=${folders[$family]}
    extract "$out/$family.ts" -target-language en
  done
  exit 0
fi

for family in "${families[@]}"; do
  sources=${folders[$family]}
  shopt -s nullglob
  catalogues=(app/translations/"$family"_??.ts app/translations/"$family"_??_??.ts)
  shopt -u nullglob
  if ((${#catalogues[@]} == 0)); then
    echo "no catalogues for $family in app/translations" >&2
    exit 1
  fi
  extract "${catalogues[@]}"
done
