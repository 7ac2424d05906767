#!/bin/sh
# Several games on one data folder, each playing run after run at the same time: the stored coin
# total ends as the sum of what they all report earning, every play says "saved", and no game
# reports a saved total above what the folder finally holds.
#   many_games_on_one_folder.sh HAIRWHIP WORK_DIR
set -eu
game="$1"
work="$2/many-games"
rm -rf "$work"
mkdir -p "$work/data"
games=4
plays=4
i=0
while [ $i -lt $games ]; do
    (
        n=0
        while [ $n -lt $plays ]; do
            "$game" --headless --autoplay --seed $((i * 10 + n + 1)) --data-dir "$work/data" 2>/dev/null >> "$work/game-$i.jsonl"
            n=$((n + 1))
        done
    ) &
    i=$((i + 1))
done
wait
cat "$work"/game-*.jsonl > "$work/all.jsonl"
count=$(grep -c '"outcome"' "$work/all.jsonl")
earned=$(grep -o '"coinsAdded":[0-9-]*,"coinsTotal"' "$work/all.jsonl" | tr -dc '0-9\n' | awk '{s += $1} END {print s + 0}')
highest=$(grep -o '"coinsTotal":[0-9-]*' "$work/all.jsonl" | tr -dc '0-9\n' | sort -n | tail -1)
unsaved=$(grep -c '"saved":false' "$work/all.jsonl" || true)
stored=$(tr -d ' \n' < "$work/data/settings.json" | grep -o '"CoinsCount":[0-9-]*' | tr -dc '0-9')
echo "$count plays earned $earned coins; the folder holds $stored; the highest total reported $highest"
[ "$count" -eq $((games * plays)) ] || { echo "expected $((games * plays)) summaries"; exit 1; }
[ "$unsaved" -eq 0 ] || { echo "$unsaved plays did not save"; exit 1; }
[ "$earned" -gt 0 ] || { echo "no coins earned"; exit 1; }
[ "$stored" -eq "$earned" ] || { echo "coins were lost or counted twice"; exit 1; }
[ "$highest" -le "$stored" ] || { echo "a reported saved total was lowered"; exit 1; }
