# Named profiles against the real Secret Service of a private session (run it under
# with_keyring.sh): each profile its own item beside the default one, listed by the Secret
# Service's own search, and serve with a profile under the official MCP SDK client.
#   profiles.sh <ov-mcp> <fake-api> <node> <mcp-client project dir>
bin=$1 fake_api=$2 node=$3
export MCP_CLIENT_DIR=$4
here=$(dirname "$0")
source "$here/lib.sh"

# What the Secret Service holds for one account of ov-mcp ("<none>" when nothing).
entry() {
  if secret-tool lookup service ov-mcp username "$1" >"$work/stored" 2>/dev/null; then
    IFS= read -r -d '' got <"$work/stored"
    printf '%s' "$got"
  else
    printf '<none>'
  fi
}
all_entries() { for a in credentials credentials:eu credentials:us; do printf '%s=%s\n' "$a" "$(entry "$a")"; done; }
record() { printf '{"client_id":"%s","client_secret":"%s","host":"%s","allow_local_http":true}' "$1" "$2" "$origin"; }

printf '%s\n' "$secret" >"$work/in"
input="$work/in" run login --client-id "$client_id" --client-secret-stdin --host "$origin" --allow-local-http
expect_eq "default login" "$rc:$out" "0:Saved credentials for $origin"$'\n'
default_record=$(record "$client_id" "$secret")

# Two logins of different profiles at the same time both land, and neither touches the default.
printf '%s\n' "$secret" | "$bin" login --profile eu --client-id "$client_id" --client-secret-stdin --host "$origin" \
  --allow-local-http >"$work/eu.out" 2>&1 &
eu_pid=$!
printf '%s\n' "us-secret-$secret" | OVMCP_PROFILE=us "$bin" login --client-id us-client --client-secret-stdin \
  --host "$origin" --allow-local-http --no-verify >"$work/us.out" 2>&1 &
us_pid=$!
wait $eu_pid; eu_rc=$?
wait $us_pid; us_rc=$?
cat "$work/eu.out" "$work/us.out" >>"$work/everything"
expect_eq "concurrent login --profile eu" "$eu_rc:$(cat "$work/eu.out")" \
  "0:Verifying credentials against $origin...
Saved credentials for $origin (profile eu)"
expect_eq "concurrent login with OVMCP_PROFILE=us" "$us_rc:$(cat "$work/us.out")" \
  "0:Saved credentials for $origin (profile us)"
expect_eq "every entry after the logins" "$(all_entries)" "credentials=$default_record
credentials:eu=$default_record
credentials:us=$(record us-client "us-secret-$secret")"

# The listing comes from the Secret Service's search; a foreign item of the service is left out.
printf '%s' x | secret-tool store --label=other service ov-mcp username not-a-profile
run profiles --json
expect_eq "profiles --json" "$rc:$out:$err" "0:[{\"client_id\":\"$client_id\",\"host\":\"$origin\",\"name\":\"default\"},{\"client_id\":\"$client_id\",\"host\":\"$origin\",\"name\":\"eu\"},{\"client_id\":\"us-client\",\"host\":\"$origin\",\"name\":\"us\"}]
:"
run profiles
expect_eq "profiles" "$rc:$out" "0:PROFILE  HOST$(printf '%*s' $((${#origin} - 2)) '')CLIENT ID
default  $origin  $client_id
eu       $origin  $client_id
us       $origin  us-client
"
run __complete serve --profile ""
expect_eq "profile names complete from the store" "$out" $'default\neu\nus\n'

run status
expect_match "status names the profiles" "$rc:$out" "^0:Host:      $origin
Client ID: $client_id
Profiles:  default, eu, us
Token:     ok"
run status --profile eu
expect_match "status --profile eu" "$rc:$out" "^0:Profile:   eu
Host:      $origin
Client ID: $client_id
Token:     ok"

# A failed login of a profile leaves every record as it was; so does a refused name.
before=$(all_entries)
printf '%s\n' "wrong-$secret" >"$work/in"
input="$work/in" run login --profile eu --client-id "$client_id" --client-secret-stdin --host "$origin" --allow-local-http
expect_prefix "login --profile eu with a wrong secret" "$rc:$err" "1:Verifying credentials against $origin...
error: credential verification failed"
input="$work/in" run login --profile EU --client-id x --client-secret-stdin --no-verify
expect_eq "a refused profile name" "$rc:$out:$err" "1::error: invalid profile name \"EU\" (--profile): a profile name is 1 to 32 lower-case letters, digits, \"-\" and \"_\", not beginning with \"-\"
"
expect_eq "every entry after the failed logins" "$(all_entries)" "$before"

# serve --profile under the MCP SDK client uses that record.
CALL_TOOL=ApplicationsGet CALL_ARGS='{"appId":"app-eu"}' PASS_ENV=DBUS_SESSION_BUS_ADDRESS \
  "$node" "$here/serve_client.mjs" "$bin" serve --profile eu >"$work/out" 2>"$work/err"
slurp
expect_eq "serve --profile eu" "$out" 'tools=25
isError=false
text={"id":"app-eu","name":"App app-eu"}
stderr=""
'
run serve --profile gone
expect_eq "serve --profile of a missing profile" "$rc:$err" \
  "1:error: no credentials stored for profile gone; run \`ov-mcp login --profile gone\`
"

# logout of one profile removes that one alone.
run logout --profile us
expect_eq "logout --profile us" "$rc:$out" $'0:Credentials removed (profile us)\n'
expect_eq "every entry after logout --profile us" "$(all_entries)" "credentials=$default_record
credentials:eu=$default_record
credentials:us=<none>"
run logout
expect_eq "every entry after logout" "$(all_entries)" "credentials=<none>
credentials:eu=$default_record
credentials:us=<none>"
expect_eq "the foreign item stays" "$(entry not-a-profile)" "x"

finish
