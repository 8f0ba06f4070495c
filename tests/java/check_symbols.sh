#!/usr/bin/env bash
# The game library as a Java VM meets it: the load hook, the seven natives exported under the host
# class's JNI names, the renderer's and the view's natives, and no link to libjvm (the VM loads us, not
# the other way round).
set -uo pipefail
library=$1
class=${2:-org_glintfall_GameHost}
failures=0
exported=$(nm -D --defined-only "$library" | awk '{print $3}')
for symbol in JNI_OnLoad Java_${class}_JNIInit Java_${class}_gotItem Java_${class}_finishFirstLogin \
              Java_${class}_updateRankInfo Java_${class}_finishPostHighestScore Java_${class}_savegetMacAddress \
              Java_${class}_addMoney; do
  grep -qx "$symbol" <<<"$exported" || { echo "FAIL: $symbol is not exported"; failures=$((failures + 1)); }
done
for method in nativeSetPaths nativeSetRankServer nativeSurfaceReady nativeInit nativeOnSurfaceChanged nativeRender nativeOnPause nativeOnResume; do
  grep -qx "Java_org_glintfall_GameRenderer_$method" <<<"$exported" || { echo "FAIL: GameRenderer.$method is not exported"; failures=$((failures + 1)); }
done
for method in nativeTouchesBegin nativeTouchesEnd nativeTouchesMove nativeTouchesCancel nativeKeyDown; do
  grep -qx "Java_org_glintfall_GameView_$method" <<<"$exported" || { echo "FAIL: GameView.$method is not exported"; failures=$((failures + 1)); }
done
count=$(grep -c "^Java_${class}_" <<<"$exported")
[ "$count" -eq 7 ] || { echo "FAIL: $count natives of the host class exported, expected 7"; failures=$((failures + 1)); }
if readelf -d "$library" | grep NEEDED | grep -q libjvm; then
  echo "FAIL: the library links libjvm"; failures=$((failures + 1))
fi
exit "$failures"
