#!/usr/bin/env bash
# The include checks must fail on what they forbid: each case builds a small source tree with the build's
# lists and one include, runs the check on it, and compares the verdict.
# Usage: tests/scripts/checks_fail_test.sh <scripts folder>
set -uo pipefail
scripts="$1"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
failed=0; passed=0

# Three features top first; a's uses stand on one line and are followed by b's, as in the real lists.
tree() {
  local root="$tmp/$1"; rm -rf "$root"; mkdir -p "$root/src"/{platform,core,ui,alpha,beta,gamma}
  cat >"$root/src/CMakeLists.txt" <<'LISTS'
set(_features alpha beta
    gamma)
set(_uses_alpha beta)
set(_uses_beta gamma)
set(_uses_gamma)
set(_face_alpha alpha.h)
set(_face_beta beta.h
    BetaService.h)
set(_face_gamma gamma.h)
LISTS
  for d in platform core ui alpha beta gamma; do echo '#include <QString>' >"$root/src/$d/$d.h"; done
  mkdir -p "$root/src/shell"
  printf '%s\n' 'void registerAppFeatures() {' '    registerGammaFeature();' '    registerBetaFeature();' \
    '    registerAlphaFeature();' '}' >"$root/src/shell/AppFeatures.cpp"
  echo "$root"
}
# case name | check | file | include line | expected exit (0 passes, 1 fails) [| other file=its lines, \n between]
cases=(
  "a feature includes one it names and that lies below|check-features|alpha/a.cpp|#include \"beta/beta.h\"|0"
  "a feature includes a header of one below that its face names on a later line|check-features|alpha/a.cpp|#include \"beta/BetaService.h\"|0|beta/BetaService.h=#pragma once"
  "a feature includes a screen of one below that its face does not name|check-features|alpha/a.cpp|#include \"beta/BetaScreen.h\"|1|beta/BetaScreen.h=#pragma once"
  "a feature includes a header in a folder of one below|check-features|alpha/a.h|#include <beta/cells/beta.h>|1|beta/cells/beta.h=#pragma once"
  "a feature includes a header of one below it that has no face|check-features|beta/b.cpp|#include \"gamma/GammaCell.h\"|1|gamma/GammaCell.h=#pragma once"
  "a feature builds a screen of one below declared past its face, without its header|check-features|alpha/a.cpp|auto* screen = new BetaScreen;|1|beta/BetaScreen.h=#pragma once\nclass BetaScreen : public QWidget {};"
  "a feature calls a class method of a helper of one above|check-features|gamma/g.cpp|AlphaHelper::open(nullptr);|1|alpha/AlphaHelper.h=#pragma once\nstruct AlphaHelper {\n    static void open(void*);\n};"
  "a feature names a record of another's face|check-features|alpha/a.cpp|BetaRecord record;|0|beta/BetaService.h=#pragma once\nstruct BetaRecord {};"
  "a feature names a class of another only in a comment and a string|check-features|alpha/a.cpp|auto s = \"BetaScreen\"; // not a BetaScreen|0|beta/BetaScreen.h=#pragma once\nclass BetaScreen {};"
  "a feature declares a class of the same name as another's own|check-features|alpha/a.cpp|struct BetaScreen { int x; }; BetaScreen screen;|0|beta/BetaScreen.h=#pragma once\nclass BetaScreen {};"
  "a type nested in another's class is not a name of its own|check-features|alpha/a.cpp|Row row;|0|beta/BetaCell.h=#pragma once\nclass BetaCell {\n    struct Row {};\n};"
  "a feature includes one above it|check-features|beta/b.cpp|#include \"alpha/alpha.h\"|1"
  "a feature includes one below it that it does not name|check-features|alpha/a.cpp|#include \"gamma/gamma.h\"|1"
  "a feature with no uses includes one|check-features|gamma/g.cpp|#include \"beta/beta.h\"|1"
  "a feature includes the routes header of one above it|check-features|gamma/g.cpp|#include \"alpha/AlphaRoutes.h\"|1|alpha/AlphaRoutes.h=#pragma once\\nstruct AlphaRoute {};"
  "a feature includes a header above even when it only forwards to the core's routes|check-features|gamma/g.cpp|#include \"alpha/AlphaRoutes.h\"|1|alpha/AlphaRoutes.h=#pragma once\\n#include \"core/route/AlphaRoutes.h\""
  "a forwarding header that also declares something|check-features|gamma/g.cpp|#include \"alpha/AlphaRoutes.h\"|1|alpha/AlphaRoutes.h=#pragma once\\n#include \"core/route/AlphaRoutes.h\"\\nvoid registerAlphaRoutes();"
  "a feature includes the core's routes of one above it|check-features|gamma/g.cpp|#include \"core/route/AlphaRoutes.h\"|0"
  "a routes header includes a feature header|check-features|gamma/GammaRoutes.h|#include \"gamma/gamma.h\"|1"
  "the ui layer includes a feature named only in the build's list|check-layers|ui/u.cpp|#include \"gamma/gamma.h\"|1"
  "core includes ui|check-layers|core/c.cpp|#include \"ui/ui.h\"|1"
  "a feature includes ui|check-layers|beta/b.cpp|#include \"ui/ui.h\"|0"
  "core defines a widget|check-layers|core/c.h|class Hairline : public QWidget {};|1"
  "core defines a screen among other bases|check-layers|core/c.h|class Tag final : public QObject, public platform::ViewController {|1"
  "core implements an interface of the platform|check-layers|core/c.h|class Loader : public QObject, public platform::ImageLoading {|0"
  "ui defines a widget|check-layers|ui/u.h|class Hairline : public QWidget {};|0"
  "the app calls the entry points top first|check-features|shell/AppFeatures.cpp|registerAlphaFeature(); registerBetaFeature(); registerGammaFeature();|1"
  "the app leaves an entry point out|check-features|shell/AppFeatures.cpp|registerGammaFeature(); registerAlphaFeature();|1"
  "the app calls the entry points lowest first|check-features|shell/AppFeatures.cpp|registerGammaFeature(); registerBetaFeature(); registerAlphaFeature();|0"
  "a feature adds a screen to the dispatch table|check-features|beta/b.cpp|CKDispatcherCenter::registerScreen(QStringLiteral(\"BetaScreen\"), {});|1"
  "a screen registers itself at load time|check-features|beta/b.cpp|KESTOVA_REGISTER_SCREEN(BetaScreen)|1"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name check file line want other <<<"$c"
  root=$(tree case)
  echo "$line" >"$root/src/$file"
  [ -n "$other" ] && mkdir -p "$(dirname "$root/src/${other%%=*}")" && printf '%b\n' "${other#*=}" >"$root/src/${other%%=*}"
  out=$("$scripts/$check" "$root" 2>&1); got=$?
  [ "$got" -ne 0 ] && got=1
  if [ "$got" = "$want" ]; then passed=$((passed + 1)); else
    failed=$((failed + 1)); echo "FAILED: $name ($check exited $got, expected $want)"; echo "$out"
  fi
done
echo "checks: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
