# The house ads' loopback site, for the tests that source it after common.bash:
#   house_site SECONDS NAME...   pages "NAME.html" (titled "App NAME") and creatives "NAME.png" in
#                                $site, served for SECONDS by the content server (its request log
#                                in $work/requests.log); sets $base and stops the server at exit.
house_site() {
    local seconds="$1" name
    shift
    site="$work/site"
    mkdir -p "$site"
    for name in "$@"; do
        cp "$source_dir/resources/StreamingAssets/welcome_card.png" "$site/$name.png"
        printf '<html><head><title>App %s</title></head><body><img src="$asset_path_0$"></body></html>' "$name" >"$site/$name.html"
    done
    python3 "$lib/content_server.py" "$site" "$work/port" "$work/requests.log" "$seconds" &
    server=$!
    trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
    for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
    base="http://127.0.0.1:$(cat "$work/port")"
}
