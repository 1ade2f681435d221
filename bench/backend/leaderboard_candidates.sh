#!/usr/bin/env bash
# The two places a leaderboard shared by several services can live, measured at 1,000,000 players on
# this machine: PostgreSQL on the statistics table and its ranking index, and Redis sorted sets. Each
# gets a throw-away server on a free loopback port, pinned to one core (CORE, default 3), with the
# clients on another (CLIENT_CORE, default 4). The rows are bulk-loaded directly (generate_series in
# PostgreSQL, a pipelined ZADD stream into Redis), not through the service.
#
#   bench/backend/leaderboard_candidates.sh [seconds per figure, default 10]
#
# For each of: the write of one score, the top page of 100, and the page of 10 around a random
# player (its rank, then the page), it prints p50 and p99 in ms with one client, and the rate with
# eight.
set -euo pipefail

seconds=${1:-10}
core=${CORE:-3}
client_core=${CLIENT_CORE:-4}
players=1000000
pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
work=$(mktemp -d /tmp/hearts-boards.XXXXXX)
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres: "$work"
  as_pg=(runuser -u postgres --)
fi
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
pg_port=$(free_port)
redis_port=$(free_port)

cleanup() {
  "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/pg" -m immediate -w stop >/dev/null 2>&1 || true
  [ -n "${redis_pid:-}" ] && kill "$redis_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# p50 and p99 in ms of a pgbench per-transaction log (latency in microseconds, third column).
percentiles() { sort -n | awk '{v[NR]=$1} END {printf "p50 %.3f ms, p99 %.3f ms", v[int(NR*0.5)]/1000, v[int(NR*0.99)]/1000}'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# --- PostgreSQL: the service's own table and the index a shared leaderboard would need.
"${as_pg[@]}" "$pg_bin/initdb" -D "$work/pg" -A trust -U postgres -E UTF8 --no-sync >/dev/null
"${as_pg[@]}" taskset -c "$core" "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
  -o "-p $pg_port -k $work -c listen_addresses=127.0.0.1 -c shared_buffers=512MB" start >/dev/null
psql=(psql -q -h 127.0.0.1 -p "$pg_port" -U postgres -v ON_ERROR_STOP=1)
"${psql[@]}" <<SQL
CREATE TABLE statistics(stat_name TEXT NOT NULL, version BIGINT NOT NULL, player_id BIGINT NOT NULL,
  stat_value BIGINT NOT NULL, updated BIGINT NOT NULL, PRIMARY KEY(stat_name, version, player_id));
INSERT INTO statistics SELECT 'HighScoreLeaderboard', 0, n, (random() * 5000)::bigint, 0
  FROM generate_series(1, $players) n;
CREATE INDEX statistics_rank ON statistics(stat_name, version, stat_value DESC, player_id);
VACUUM ANALYZE statistics;
SQL
cat >"$work/write.sql" <<SQL
\set p random(1, $players)
\set v random(0, 5000)
INSERT INTO statistics VALUES('HighScoreLeaderboard', 0, :p, :v, 0) ON CONFLICT(stat_name, version, player_id)
  DO UPDATE SET stat_value = excluded.stat_value, updated = excluded.updated;
SQL
cat >"$work/top.sql" <<SQL
SELECT player_id, stat_value FROM statistics WHERE stat_name = 'HighScoreLeaderboard' AND version = 0
  ORDER BY stat_value DESC, player_id LIMIT 100;
SQL
# The rank is a count of the players ahead, in two index ranges (an OR of them makes PostgreSQL scan
# the table); the page then takes the five ahead and the player with four behind, each from the index.
where="stat_name = 'HighScoreLeaderboard' AND version = 0"
cat >"$work/around.sql" <<SQL
\\set p random(1, $players)
SELECT stat_value AS v FROM statistics WHERE $where AND player_id = :p \\gset
SELECT (SELECT count(*) FROM statistics WHERE $where AND stat_value > :v)
  + (SELECT count(*) FROM statistics WHERE $where AND stat_value = :v AND player_id < :p);
SELECT * FROM ((SELECT player_id, stat_value FROM statistics WHERE $where AND stat_value = :v AND player_id < :p
    ORDER BY player_id DESC LIMIT 5)
  UNION ALL (SELECT player_id, stat_value FROM statistics WHERE $where AND stat_value > :v
    ORDER BY stat_value, player_id DESC LIMIT 5)) ahead ORDER BY stat_value, player_id DESC LIMIT 5;
SELECT * FROM ((SELECT player_id, stat_value FROM statistics WHERE $where AND stat_value = :v AND player_id >= :p
    ORDER BY player_id LIMIT 5)
  UNION ALL (SELECT player_id, stat_value FROM statistics WHERE $where AND stat_value < :v
    ORDER BY stat_value DESC, player_id LIMIT 5)) behind ORDER BY stat_value DESC, player_id LIMIT 5;
SQL
for case in write top around; do
  rm -f "$work"/pgbench_log.*
  (cd "$work" && taskset -c "$client_core" pgbench -n -M prepared -h 127.0.0.1 -p "$pg_port" -U postgres \
    -c 1 -T "$seconds" -f "$work/$case.sql" -l postgres >/dev/null)
  one=$(cat "$work"/pgbench_log.* | awk '{print $3}' | percentiles)
  rate=$(taskset -c "$client_core" pgbench -n -M prepared -h 127.0.0.1 -p "$pg_port" -U postgres -c 8 -j 8 \
    -T "$seconds" -f "$work/$case.sql" postgres | awk '/^tps/ {printf "%.0f/s", $3}')
  echo "postgres $case: $one; 8 clients $rate"
done

# --- Redis: one sorted set; members are the 12-digit numbers redis-benchmark draws.
taskset -c "$core" redis-server --port "$redis_port" --bind 127.0.0.1 --save '' --appendonly no \
  --daemonize no --logfile "$work/redis.log" &
redis_pid=$!
for _ in $(seq 50); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.1; done
awk -v n="$players" 'BEGIN {srand(7); for (i = 0; i < n; i += 1000) { printf "ZADD board"; \
  for (j = i; j < i + 1000 && j < n; ++j) printf " %d %012d", int(rand() * 5001), j; printf "\n" } }' |
  redis-cli -p "$redis_port" >/dev/null
echo "redis members: $(redis-cli -p "$redis_port" zcard board), $(redis-cli -p "$redis_port" info memory | grep -o 'used_memory_human:[^[:space:]]*')"
redis_case() {
  local name=$1
  shift
  local one rate
  one=$(taskset -c "$client_core" redis-benchmark -p "$redis_port" -c 1 -n $((seconds * 2000)) -r "$players" \
    --csv "$@" | tail -1 | tr -d '"' | awk -F, '{printf "p50 %.3f ms, p99 %.3f ms", $5, $7}')
  rate=$(taskset -c "$client_core" redis-benchmark -p "$redis_port" -c 8 -n $((seconds * 20000)) -r "$players" \
    --csv "$@" | tail -1 | tr -d '"' | awk -F, '{printf "%.0f/s", $2}')
  echo "redis $name: $one; 8 clients $rate"
}
redis_case write zadd board __rand_int__ __rand_int__
redis_case top zrevrange board 0 99 withscores
redis_case rank zrevrank board __rand_int__
redis_case "around page" zrevrange board 499995 500004 withscores
echo "(the around page is ZREVRANK then ZREVRANGE from five ahead, here at the middle rank: the two figures add up)"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
