#!/usr/bin/env bash
# Runs the README's test command once and tells how well its tests ran side by side: the sum of
# the tests' own times, ctest's wall time and their ratio (1/N at best with N jobs, 1 when they
# run one after the other), the longest tests and the machine's load.
#   bench/mesure_tests.sh [-j N] [-k] [ctest's own arguments...]
# -j: ctest's jobs (default 8). -k: keeps the cost data of earlier runs, by which ctest orders the
# tests; without it the run starts without them, as on a fresh clone. ORVALINE_BUILD names the
# build folder (default build), already built. The exit status is ctest's.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=8
garde=0
while getopts "j:k" option; do
  case $option in
    j) jobs=$OPTARG ;;
    k) garde=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
construction=${ORVALINE_BUILD:-build}
if [ ! -f "$construction/CTestTestfile.cmake" ]; then
  echo "no tests in $construction: run ./setup first" >&2
  exit 2
fi
couts=$construction/Testing/Temporary/CTestCostData.txt
[ "$garde" -eq 1 ] || rm -f "$couts"
junit=$(mktemp --suffix=.xml)
trap 'rm -f "$junit"' EXIT

charge_avant=$(cut -d' ' -f1-3 /proc/loadavg)
debut=$(date +%s.%N)
statut=0
ctest --test-dir "$construction" --output-on-failure -j "$jobs" --output-junit "$junit" "$@" || statut=$?
fin=$(date +%s.%N)
charge_apres=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$junit" "$debut" "$fin" "$jobs" "$charge_avant" "$charge_apres" "$(nproc)" <<'EOF'
import sys
import xml.etree.ElementTree as ET

junit, debut, fin, jobs, avant, apres, coeurs = sys.argv[1:]
cas = ET.parse(junit).getroot().iter("testcase")
temps = []
echecs = 0
for c in cas:
    temps.append((float(c.get("time", "0")), c.get("name")))
    if c.find("failure") is not None or c.find("error") is not None or c.get("status") == "fail":
        echecs += 1
somme = sum(t for t, _ in temps)
mur = float(fin) - float(debut)
print()
print(f"tests: {len(temps)}, failed: {echecs}")
print(f"sum of the tests' own times: {somme:.1f} s")
print(f"wall time of ctest -j {jobs}: {mur:.1f} s")
print(f"ratio wall / sum: {mur / somme:.3f}" if somme > 0 else "ratio: no time measured")
print(f"load average (1, 5, 15 min) before: {avant}; after: {apres}; {coeurs} cores")
print("longest tests:")
for t, nom in sorted(temps, reverse=True)[:12]:
    print(f"  {t:7.1f} s  {nom}")
EOF
exit "$statut"
