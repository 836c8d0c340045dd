# An organisation's own CA: status, login and serve against an HTTPS API whose certificate a
# test CA signed (made here with openssl, never kept), reached through a CONNECT proxy.
#   ca.sh <ov-mcp> <node>
bin=$1 node=$2
source "$(dirname "$0")/../checks.sh"
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
host=app.varnetis.com

cd "$work" || exit 1
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj "/CN=ov-mcp test CA" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=$host" 2>/dev/null
printf 'subjectAltName=DNS:%s\n' "$host" >ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 \
  -extfile ext 2>/dev/null
mkdir certs && cp ca.pem certs/ && openssl rehash certs 2>/dev/null
: >empty.pem
printf 'not a certificate\n' >junk.pem

coproc API { exec "$node" "$here/tls_api.mjs" server.pem server.key; }
IFS= read -r port <&"${API[0]}"

# ov-mcp with the API's credentials in the environment and the proxy; `run VAR=VALUE... -- ARGS`.
run() {
  local vars=()
  while [ "$1" != "--" ]; do vars+=("$1"); shift; done
  shift
  env -u SSL_CERT_FILE -u SSL_CERT_DIR -u CURL_CA_BUNDLE -u NO_PROXY -u no_proxy \
    OVMCP_CLIENT_ID=tls-client OVMCP_CLIENT_SECRET=tls-secret OVMCP_HOST=$host \
    HTTPS_PROXY="http://127.0.0.1:$port" "${vars[@]}" "$bin" "$@" <"${input:-/dev/null}" >out 2>err
  rc=$?
  out=$(cat out) err=$(cat err)
}

run -- status
expect_eq "status without the CA: exit status" "$rc" 1
expect_match "status without the CA: the failure" "$err" "API request failed|failed to obtain token"
expect_match "status without the CA: a certificate failure" "$err" "tls: failed to verify certificate"
expect_match "status without the CA: the hint names the variables" "$err" \
  "hint: .*SSL_CERT_FILE.*CURL_CA_BUNDLE.*SSL_CERT_DIR"

for var in SSL_CERT_FILE CURL_CA_BUNDLE; do
  run "$var=$work/ca.pem" -- status
  expect_eq "status with $var: exit status" "$rc:$err" "0:"
  expect_match "status with $var: the ping" "$out" "API:       ok \(GET /api/apps/v1 -> 200\)"
done
run "SSL_CERT_DIR=$work/certs" -- status
expect_eq "status with SSL_CERT_DIR" "$rc:$err" "0:"
# CURL_CA_BUNDLE comes first, as with curl.
run "CURL_CA_BUNDLE=$work/ca.pem" "SSL_CERT_FILE=$work/empty.pem" -- status
expect_eq "CURL_CA_BUNDLE before SSL_CERT_FILE" "$rc:$err" "0:"

run "SSL_CERT_FILE=$work/missing.pem" -- status
expect_eq "a missing file: exit status" "$rc" 1
expect_match "a missing file: the error" "$err" "SSL_CERT_FILE names $work/missing.pem, which cannot be read"
run "SSL_CERT_FILE=$work/empty.pem" -- status
expect_match "an empty file" "$err" "SSL_CERT_FILE names $work/empty.pem, which holds no PEM certificate"
run "CURL_CA_BUNDLE=$work/junk.pem" -- status
expect_match "a file without a certificate" "$err" "CURL_CA_BUNDLE names $work/junk.pem, which holds no PEM certificate"
run "SSL_CERT_DIR=$work/ca.pem" -- status
expect_match "a directory that is a file" "$err" "SSL_CERT_DIR names $work/ca.pem, which is not a directory"

printf 'tls-secret\n' >secret
input=secret run -- login --client-id tls-client --client-secret-stdin --host $host
expect_eq "login without the CA: exit status" "$rc" 1
expect_match "login without the CA: the hint" "$err" "could not obtain a token: .*tls: failed to verify certificate.*
hint: .*SSL_CERT_FILE"

printf '%s\n' '{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"ApplicationsList","arguments":{}}}' >calls
input=calls run "SSL_CERT_FILE=$work/ca.pem" -- serve
expect_match "serve with the CA: the page" "$out" '"result":\{"content":\[\{"text":"\{\\"results\\":\[\{\\"id\\":\\"app-1\\"'
input=calls run -- serve
expect_match "serve without the CA" "$out" 'request failed: .*tls: failed to verify certificate'

report_failures
