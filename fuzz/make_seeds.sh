#!/usr/bin/env bash
# Writes the seed corpus of every fuzz harness, made from the example basins, into
# DIR/<harness>/ (DIR defaults to build-fuzz/seeds). The findings' reproducers are
# kept apart, under fuzz/corpus/<harness>/.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-fuzz/seeds}
ex=examples/snake_river
legacy=examples/snake_river_legacy
rm -rf "$dir"
for h in map_keyword map_legacy responses r2s class_combine subbasin_imp parfile free_form fixed_format; do
  mkdir -p "$dir/$h"
done
cp $ex/snake_river.map "$dir/map_keyword/"
cp $legacy/snake_river_legacy.map "$dir/map_legacy/"
cp $ex/wpp_responses.txt "$dir/responses/keyword"
cp $legacy/wpp_responses.txt "$dir/responses/legacy"
cp $ex/nca.r2s $ex/dem.r2s "$dir/r2s/"
# the first byte chooses the table: even class_combine.csv, odd class_combine.txt
{ printf '\0'; cat $ex/class_combine.csv; } > "$dir/class_combine/csv"
{ printf '\1'; tail -n +3 $ex/class_combine.csv | tr ',' ' ' | cut -d' ' -f3-; } > "$dir/class_combine/txt"
printf 'subbasin  impervious %%\r\n1 40\r\n2 0\r\n3 100\r\n' > "$dir/subbasin_imp/three"
printf 'subbasin  impervious %%\r\n1 12.5\r\n3 60\r\n\r\n' > "$dir/subbasin_imp/two"
cp $ex/snake_river_par.csv "$dir/parfile/"
# the free-form reader: the first byte chooses the variables (0..5)
for k in 0 1 2 3 4 5; do
  { printf "\\$(printf '%03o' $k)"; cat $ex/wpp_responses.txt; } > "$dir/free_form/responses_$k"
  { printf "\\$(printf '%03o' $k)"; sed -n '1,40p' $ex/snake_river.map; } > "$dir/free_form/map_$k"
done
printf '\x041 2 3*4 , ,5 /\r\n7\r\n' > "$dir/free_form/counted"
# the fixed-format reader: the first byte chooses the template (0..7), the second the
# row length
for k in 0 1 2 3 4 5 6 7; do
  { printf "\\$(printf '%03o' $k)\\042"; sed -n '1,60p' $legacy/snake_river_legacy.map; } \
    > "$dir/fixed_format/legacy_$k"
done
