#!/usr/bin/env bash
# The batch benchmark: a folder of 60 s DVD files converted with one profile
#   (a) by mora-convert, one file after another (one command for all files),
#   (b) by mora-convert -j 2,
#   (c) by the ffmpeg program, one file after another,
#   (d) by GNU parallel -j 2 over the ffmpeg program,
# the ffmpeg program doing the engine's picture work as the main benchmark has it do
# (mora_bench --batch-setup prints its command). The four take turns, the order turning
# by one each round, and the report gives each one's median wall and processor time and
# the medians of the ratios taken round by round. Not a test; CTest does not run it.
# Usage: bench/batch.sh [--runs N] [--files N] [--profile NAME]     (or scripts/bench --batch)
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MORA_BENCH_BUILD_DIR:-$top/build-bench}
runs=5
files=6
profile="Rizuru ROR High CBR"

usage() {
  echo "usage: bench/batch.sh [--runs N] [--files N] [--profile NAME]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case "$1" in
    --runs) runs=$2 ;;
    --files) files=$2 ;;
    --profile) profile=$2 ;;
    *) usage ;;
  esac
  shift 2
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || usage
[[ "$files" =~ ^[1-9][0-9]*$ ]] || usage

"$top/scripts/install-deps"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# The benchmark program and what the prefix's installation holds.
cmake --build "$build" -j"$(nproc)" --target mora_bench mora_convert Vidmora Sonmora mora_engine \
  mora_profile_editor_program mora_browser_launcher >/dev/null

work=$build/bench-work
batch=$work/batch
mkdir -p "$batch"

# The command as a user has it: in a prefix laid out by the set-up, here one of the
# benchmark's own, so the user's prefix and menu stay as they are.
export XDG_DATA_HOME=$batch/data
"$top/scripts/install-prefix" "$build" >/dev/null
convert="$XDG_DATA_HOME/mora/drive_c/Program Files/Vidmora/mora-convert"
[ -x "$convert" ] || { echo "bench/batch.sh: no mora-convert in the prefix ($convert)" >&2; exit 1; }

mapfile -t setup < <("$build/bench/mora_bench" --work "$work" --batch-setup "$profile")
[ "${#setup[@]}" -gt 2 ] || { echo "bench/batch.sh: mora_bench --batch-setup printed no command" >&2; exit 1; }
dvd=${setup[0]}
ffmpeg_command=("${setup[@]:1}")
profile_file=$work/profiles/$profile.prx

# The folder of DVD files: copies of the benchmark's DVD under names of their own.
inputs=()
mkdir -p "$batch/inputs"
for ((i = 1; i <= files; i++)); do
  copy=$batch/inputs/dvd-$i.vob
  if ! cmp -s "$dvd" "$copy"; then
    cp -- "$dvd" "$copy.part"
    mv -f -- "$copy.part" "$copy"
  fi
  inputs+=("$copy")
done

# The ffmpeg program's command for one file, and for GNU parallel (which takes the
# command as words with -q and puts each file in place of {}).
ffmpeg_for() {
  local input=$1 output=$2 argument
  one_command=()
  for argument in "${ffmpeg_command[@]}"; do
    case "$argument" in
      "{input}") one_command+=("$input") ;;
      "{output}") one_command+=("$output") ;;
      *) one_command+=("$argument") ;;
    esac
  done
}

run_variant() {
  local variant=$1 out=$2 input
  case "$variant" in
    a) "$convert" --profile "$profile_file" -o "$out" "${inputs[@]}" ;;
    b) "$convert" --profile "$profile_file" -j 2 -o "$out" "${inputs[@]}" ;;
    c)
      for input in "${inputs[@]}"; do
        ffmpeg_for "$input" "$out/$(basename "${input%.*}").wmv"
        "${one_command[@]}"
      done ;;
    d)
      ffmpeg_for "{}" "$out/{/.}.wmv"
      parallel --will-cite --halt now,fail=1 -j 2 -q "${one_command[@]}" ::: "${inputs[@]}" ;;
  esac
}

# Seconds of processor time (user + system) of this shell's finished children, from the
# second line of what the builtin times printed into the file. The builtin runs in this
# shell, not in a command substitution, whose children are its own.
children_cpu() {
  awk 'NR == 2 { total = 0
         for (i = 1; i <= NF; i++) { split($i, p, "m"); sub("s", "", p[2]); total += p[1] * 60 + p[2] }
         printf "%.3f\n", total }' "$1"
}

declare -A wall cpu
measure() {
  local variant=$1 out=$batch/out-$1 started finished cpu_before cpu_after count
  rm -rf -- "$out"
  mkdir -p "$out"
  times >"$batch/times-before"
  started=$EPOCHREALTIME
  if ! run_variant "$variant" "$out" >>"$batch/log-$variant.txt" 2>&1; then
    echo "bench/batch.sh: variant ($variant) failed; see $batch/log-$variant.txt" >&2
    exit 1
  fi
  finished=$EPOCHREALTIME
  times >"$batch/times-after"
  cpu_before=$(children_cpu "$batch/times-before")
  cpu_after=$(children_cpu "$batch/times-after")
  count=$(find "$out" -maxdepth 1 -name '*.wmv' -size +0 | wc -l)
  if [ "$count" -ne "$files" ]; then
    echo "bench/batch.sh: variant ($variant) wrote $count of $files files; see $batch/log-$variant.txt" >&2
    exit 1
  fi
  last_wall=$(awk -v a="$started" -v b="$finished" 'BEGIN { printf "%.2f", b - a }')
  last_cpu=$(awk -v a="$cpu_before" -v b="$cpu_after" 'BEGIN { printf "%.2f", b - a }')
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) printf "%.2f", v[(NR + 1) / 2]; else printf "%.2f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

variants=(a b c d)
declare -A title=(
  [a]="(a) mora-convert, one after another"
  [b]="(b) mora-convert -j 2"
  [c]="(c) ffmpeg, one after another"
  [d]="(d) parallel -j 2 ffmpeg"
)
rm -f -- "$batch"/log-?.txt
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "batch: $files x $(basename "$dvd") with \"$profile\"; $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1); $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "warm-up round (not counted)..."
for variant in "${variants[@]}"; do measure "$variant"; done

# The ratio of two variants' wall times in the round just run.
declare -A this_round
ratio() { awk -v a="${this_round[$1]}" -v b="${this_round[$2]}" 'BEGIN { printf "%.3f", a / b }'; }
ratios_bc=()
ratios_bd=()
ratios_ac=()
ratios_dc=()
for ((round = 0; round < runs; round++)); do
  for ((k = 0; k < 4; k++)); do
    variant=${variants[$(((round + k) % 4))]}
    measure "$variant"
    wall[$variant]+="$last_wall "
    cpu[$variant]+="$last_cpu "
    this_round[$variant]=$last_wall
  done
  ratios_bc+=("$(ratio b c)")
  ratios_bd+=("$(ratio b d)")
  ratios_ac+=("$(ratio a c)")
  ratios_dc+=("$(ratio d c)")
  echo "round $((round + 1)) of $runs: a ${this_round[a]} s  b ${this_round[b]} s  c ${this_round[c]} s  d ${this_round[d]} s"
done

echo "$runs rounds, the order turning by one each round (load before $load_before, after $(cut -d' ' -f1-3 /proc/loadavg))"
for variant in "${variants[@]}"; do
  # shellcheck disable=SC2086 # the figures are words
  printf '  %-38s wall %6.2f s [%s]   processor %6.2f s\n' "${title[$variant]}" \
    "$(median ${wall[$variant]})" "${wall[$variant]% }" "$(median ${cpu[$variant]})"
done
echo "  ratios, median of the rounds' own:"
echo "    (b) / (c)  $(median "${ratios_bc[@]}")   [${ratios_bc[*]}]   goal: 0.55 or less"
echo "    (b) / (d)  $(median "${ratios_bd[@]}")   [${ratios_bd[*]}]   goal: 0.85 or less (15 % ahead)"
echo "    (a) / (c)  $(median "${ratios_ac[@]}")   [${ratios_ac[*]}]"
echo "    (d) / (c)  $(median "${ratios_dc[@]}")   [${ratios_dc[*]}]"
