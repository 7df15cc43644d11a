#!/usr/bin/env bash
# A demo set-up step: the first names of the generated people, each with the sex the
# generator drew it for, go into the application database's gender list through the
# developers' gender list import, and the program's sync copies that list into the gender
# file of the data folder, so that the demo's exports predict genders without the model.
# Runs the command harness once (its start makes the program's tables), signed in as the
# user the sign-in provider signs in, who must be listed in DEVELOPER_EMAILS.
#   demo-genders.sh DIR
# DIR receives the name list (genders.csv) and what the harness printed (harness.log). The
# program's settings come from the environment (APP_DATABASE_URL, LEADS_DATABASE_URL, the
# provider's, XDG_DATA_HOME); ZZ_HARNESS names the harness (default build/tests/command-harness).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:?usage: $0 DIR}"
harness="${ZZ_HARNESS:-${ZZ_BUILD_DIR:-$root/build}/tests/command-harness}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
log="$dir/harness.log"
: >"$log"

psql "$LEADS_DATABASE_URL" -X -q -v ON_ERROR_STOP=1 -c "COPY (
  SELECT DISTINCT trim(given_name) AS name, 'US' AS country_code, left(sex, 1) AS gender FROM persons
  WHERE sex IN ('Male', 'Female') AND trim(given_name) <> '' ORDER BY 1, 3
) TO STDOUT WITH (FORMAT csv, HEADER)" >"$dir/genders.csv"

rm -f "$dir/to-harness" "$dir/from-harness"
mkfifo "$dir/to-harness" "$dir/from-harness"
"$harness" <"$dir/to-harness" >"$dir/from-harness" 2>>"$log" &
harness_pid=$!
trap 'kill "$harness_pid" 2>/dev/null || true; rm -f "$dir/to-harness" "$dir/from-harness"' EXIT
exec {to_harness}>"$dir/to-harness" {from_harness}<"$dir/from-harness"

# Sends one invocation and waits for its answer, whose value it leaves in `answer`; the
# harness's other lines (its start-up lines, events) go to the log. Fails on an error answer.
id=0
call() {
  local cmd="$1" args="$2" line
  id=$((id + 1))
  printf '{"id":%d,"cmd":"%s","args":%s}\n' "$id" "$cmd" "$args" >&"$to_harness"
  while IFS= read -r -t 300 line <&"$from_harness"; do
    case "$line" in
      "{\"id\":$id,\"ok\":"*)
        answer="${line#*\"ok\":}"
        answer="${answer%\}}"
        return 0
        ;;
      "{\"id\":$id,\"err\":"*) echo "[demo] $cmd failed: ${line#*\"err\":}" >&2; return 1 ;;
      *) printf '%s\n' "$line" >>"$log" ;;
    esac
  done
  echo "[demo] the command harness gave no answer to $cmd (see $log)" >&2
  return 1
}

call auth_login '{}'
call dev_upload_gender_csv "{\"csvPath\":\"$dir/genders.csv\"}"
call sync_gender_data '{}'
synced="$answer"
call auth_logout '{}'
exec {to_harness}>&-
cat <&"$from_harness" >>"$log"
wait "$harness_pid"
trap - EXIT
rm -f "$dir/to-harness" "$dir/from-harness"
echo "[demo] $synced first names with their gender in the gender list and the gender file"
