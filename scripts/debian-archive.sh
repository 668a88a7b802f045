# scripts/debian-archive.sh: sourced by host-setup.sh (and its test).
#
# debian_archive_uri [APT_ETC]
#   Prints the archive address of the first Debian main archive entry among
#   the machine's own package sources (APT_ETC defaults to /etc/apt):
#   sources.list and sources.list.d/*.list in the one-line format, then
#   sources.list.d/*.sources in the deb822 format. A main archive entry is of
#   type "deb", names a plain release as its suite ("bookworm", not
#   "bookworm-security" or "bookworm-updates") and has the component "main".
#   Returns 1 when there is none. The repository names no archive itself:
#   whatever mirror the machine uses also serves the other releases.

debian_archive_uri() {
    local etc=${1:-/etc/apt}
    local file uri
    for file in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        uri=$(awk '
            { sub(/#.*/, "") }
            $1 == "deb" {
                line = $0
                sub(/^[ \t]*deb[ \t]+/, "", line)
                if (line ~ /^\[/)
                    sub(/^\[[^]]*\][ \t]*/, "", line)
                n = split(line, field, /[ \t]+/)
                if (n < 3 || field[2] !~ /^[A-Za-z]+$/)
                    next
                for (i = 3; i <= n; i++)
                    if (field[i] == "main") { print field[1]; exit }
            }' "$file")
        if [ -n "$uri" ]; then
            echo "$uri"
            return 0
        fi
    done
    for file in "$etc"/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        uri=$(awk '
            function has(list, word,    n, i, item) {
                n = split(list, item, /[ \t]+/)
                for (i = 1; i <= n; i++)
                    if (item[i] == word)
                        return 1
                return 0
            }
            function plain_suite(list,    n, i, item) {
                n = split(list, item, /[ \t]+/)
                for (i = 1; i <= n; i++)
                    if (item[i] ~ /^[A-Za-z]+$/)
                        return 1
                return 0
            }
            function first(list,    n, i, item) {
                n = split(list, item, /[ \t]+/)
                for (i = 1; i <= n; i++)
                    if (item[i] != "")
                        return item[i]
                return ""
            }
            function stanza_end(    uri) {
                uri = first(f["uris"])
                if (!found && uri != "" && has(f["types"], "deb") && has(f["components"], "main") &&
                    plain_suite(f["suites"]) && tolower(f["enabled"]) != "no") {
                    print uri
                    found = 1
                }
                split("", f)
                key = ""
            }
            /^#/ { next }
            /^[ \t]*$/ { stanza_end(); next }
            /^[ \t]/ {
                if (key != "")
                    f[key] = f[key] " " $0
                next
            }
            {
                colon = index($0, ":")
                if (colon == 0)
                    next
                key = tolower(substr($0, 1, colon - 1))
                f[key] = substr($0, colon + 1)
                gsub(/^[ \t]+|[ \t]+$/, "", f[key])
            }
            END { stanza_end() }' "$file")
        if [ -n "$uri" ]; then
            echo "$uri"
            return 0
        fi
    done
    return 1
}
